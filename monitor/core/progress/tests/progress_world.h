// What the progress meter's wine tests stand on: the scripted stand-in
// queue (scenario file and call log in a temporary folder, named in the
// environment), the meter's settings and the spooler's jobs as the test
// says, and a notice window on the test's thread that records what the
// progress thread posts and sends.
#pragma once

#include <windows.h>

#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "monitor/core/progress/progress_platform.h"
#include "monitor/core/progress/progress_types.h"
#include "testing/doubles/duoapi/sim_scenario.h"
#include "testing/harness/pellark/call_log.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark_test {

class FakeProgressSettings : public pellark::ProgressSettingsSource {
 public:
  pellark::ProgressSettings settings;
  pellark::ProgressSettings Read(const std::wstring&) override { return settings; }
};

// Jobs the spooler knows, with the size it reports; unknown jobs report
// no size and ERROR_INVALID_PARAMETER.
class FakeSpoolerJobs : public pellark::SpoolerJobs {
 public:
  std::vector<pellark::SpoolerJobSize> JobSizes(const std::wstring&, const std::vector<uint32_t>& ids) override {
    std::lock_guard<std::mutex> guard(lock);
    std::vector<pellark::SpoolerJobSize> sizes;
    for (uint32_t id : ids) {
      auto known = jobs.find(id);
      sizes.push_back(known != jobs.end() ? known->second
                                          : pellark::SpoolerJobSize{0, ERROR_INVALID_PARAMETER});
    }
    return sizes;
  }
  std::wstring JobDatatype(const std::wstring&, uint32_t) override {
    std::lock_guard<std::mutex> guard(lock);
    return datatype;
  }
  // The queue in the order the spooler lists it: the jobs known, by id.
  std::vector<uint32_t> FirstJobIds(const std::wstring&, uint32_t count) override {
    std::lock_guard<std::mutex> guard(lock);
    std::vector<uint32_t> ids;
    for (const auto& job : jobs) {
      if (ids.size() == count) break;
      ids.push_back(job.first);
    }
    return ids;
  }
  bool CancelJob(const std::wstring&, uint32_t id) override {
    std::lock_guard<std::mutex> guard(lock);
    cancelled.push_back(id);
    return jobs.erase(id) != 0;
  }
  void Know(uint32_t id, pellark::SpoolerJobSize size = {400, 0}) {
    std::lock_guard<std::mutex> guard(lock);
    jobs[id] = size;
  }
  std::vector<uint32_t> Cancelled() {
    std::lock_guard<std::mutex> guard(lock);
    return cancelled;
  }
  void Forget(uint32_t id) {
    std::lock_guard<std::mutex> guard(lock);
    jobs.erase(id);
  }

  std::mutex lock;
  std::map<uint32_t, pellark::SpoolerJobSize> jobs;
  std::vector<uint32_t> cancelled;
  std::wstring datatype = L"RAW";
};

// The scripted queue of one test.
class ProgressSession {
 public:
  ProgressSession() { ::SetEnvironmentVariableW(L"STANDIN_LOG", log_.path().c_str()); }
  ~ProgressSession() {
    ::SetEnvironmentVariableW(L"KELVOR10_SCENARIO", nullptr);
    ::SetEnvironmentVariableW(L"STANDIN_LOG", nullptr);
  }
  void Use(const sim::Scenario& scenario) {
    const std::wstring path = folder_.File(L"scenario.txt");
    std::ofstream(Narrow(path), std::ios::binary) << scenario.Format();
    ::SetEnvironmentVariableW(L"KELVOR10_SCENARIO", path.c_str());
  }
  std::vector<std::string> Lines() const { return log_.Lines(); }
  size_t Count(const std::string& fragment) const { return log_.Count(fragment); }
  bool Has(const std::string& fragment) const { return log_.Has(fragment); }
  bool WaitFor(const std::string& fragment, DWORD ms, size_t times = 1) const {
    return log_.WaitFor(fragment, ms, times);
  }
  const TempFolder& folder() const { return folder_; }

 private:
  TempFolder folder_;
  CallLog log_{folder_.File(L"calls.log")};
};

// The world a meter's job runs in: the spooler's jobs and the meter's
// settings faked and put in place for the test's life, and the session.
struct JobWorld {
  FakeSpoolerJobs spooler;
  FakeProgressSettings settings;
  common::SeamSlot<pellark::ProgressSettingsSource>::Override settingsOverride{pellark::ProgressSettingsSeam(),
                                                                               settings};
  common::SeamSlot<pellark::SpoolerJobs>::Override spoolerOverride{pellark::SpoolerJobsSeam(), spooler};
  ProgressSession session;
};

struct ProgressNotice {
  UINT message;
  LPARAM lParam;
};

// A message-only window on the creating thread. `onNotice` runs inside the
// window procedure, as the status window's handlers would.
class NoticeWindow {
 public:
  NoticeWindow() {
    static const wchar_t kClass[] = L"ProgressNoticeTestWindow";
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &NoticeWindow::Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    ::RegisterClassW(&wc);
    window_ = ::CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~NoticeWindow() { ::DestroyWindow(window_); }
  HWND hwnd() const { return window_; }

  std::function<void(const ProgressNotice&)> onNotice;

  std::vector<ProgressNotice> notices() const { return notices_; }
  size_t Count(UINT message) const {
    size_t n = 0;
    for (const ProgressNotice& notice : notices_) n += notice.message == message ? 1 : 0;
    return n;
  }
  // Pumps this thread's messages until `done` or `ms` passed.
  bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
    const ULONGLONG end = ::GetTickCount64() + ms;
    for (;;) {
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
      if (done()) return true;
      if (::GetTickCount64() > end) return false;
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<NoticeWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && message >= pellark::WM_PROGRESSIF_STATUS && message <= pellark::WM_PROGRESSIF_JOBINIT) {
      const ProgressNotice notice{message, l};
      self->notices_.push_back(notice);
      if (self->onNotice) self->onNotice(notice);
      return 0;
    }
    return ::DefWindowProcW(hwnd, message, w, l);
  }

  HWND window_ = nullptr;
  std::vector<ProgressNotice> notices_;
};

// Starts `meter` for `printer` on a queue of one job `jobId` (document
// `doc`) that waits with `reason` from its first step, the meter's notices
// going to `notices`; true once the meter reports that reason. For the
// dialogs that take over a held job.
template <typename Meter>
bool StartHeldJob(Meter& meter, ProgressSession& session, FakeSpoolerJobs& spooler, NoticeWindow& notices,
                  const wchar_t* printer, uint32_t jobId, const char* doc, uint32_t reason) {
  spooler.Know(jobId);
  sim::Scenario queue;
  queue.Set("jobs", "1:" + std::to_string(jobId)).Set("steps", 100000).Set("doc.1", doc);
  queue.Set("wait.1.1", reason);
  session.Use(queue);
  if (meter.Initialize(printer, L"LPT1:") != 1) return false;
  meter.SetNotifyInfo(1, reinterpret_cast<uintptr_t>(notices.hwnd()));
  if (meter.AddPMJob(jobId, 1) != 1) return false;
  uint32_t pending = 0;
  return notices.PumpUntil([&] { return meter.GetWaitReason(&pending) && pending == reason; }, 20000);
}

inline std::wstring ThisComputer() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  ::GetComputerNameW(name, &size);
  return std::wstring(name, size);
}

}  // namespace pellark_test
