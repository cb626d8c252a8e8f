/*
 * Keeps the list of jobs that a progress thread follows, starts and joins that thread, and hands
 * out copies of the current job record. Initialize picks the library, its level and the service
 * name; AddPMJob then appends jobs and starts a thread when jobsRemaining_ is false.
 * IsJobRemaining trims the list and settles that flag again, while commands wait in pending_ and
 * Destroy ends the thread. One lock guards the shared fields, and it is released before spooler
 * queries, thread joins and window messages, which can take long or lead back here.
 */
#include "monitor/core/progress/progress_meter.h"

#include <process.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/win32/sent_message_wait.h"
#include "monitor/core/progress/kelvor_types.h"
#include "monitor/core/progress/progress_platform.h"
#include "monitor/core/progress/wait_reason.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

using Lock = common::ScopedLock;

}  // namespace

CProgressMeter::CProgressMeter(ProgressPauses pauses) : library_(kDefaultProgressLibrary), pauses_(pauses) {
  // Manual-reset, so once Destroy sets it each Pause returns at once until it is reset. Without
  // the event, Pause falls back to a plain sleep.
  stopEvent_.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

// The thread is given a raw pointer to this object, so it has to be over before the members go.
CProgressMeter::~CProgressMeter() { Destroy(); }

int CProgressMeter::Initialize(const std::wstring& printer, const std::wstring& port) {
  CTraceScope trace(L"CProgressMeter::Initialize");
  if (!lock_.IsInitialized()) return -1;
  // Asked outside the lock: the settings come from the spooler and files.
  const ProgressSettings settings = ProgressSettingsSeam().Active().Read(printer);
  Lock lock(lock_);
  // These two follow each call, even one that answers 0; the library, level, service name and
  // enable flag stay as the first successful call set them.
  printer_ = printer;
  port_ = port;
  if (initialized_) return 0;
  // The driver's library goes before the data file's. Either one means level 2, and the default
  // library means level 1.
  if (!settings.driverLibrary.empty()) {
    library_ = settings.driverLibrary;
    level_ = 2;
    trace.Printf(L"ProgressDllName(from driver key) = %ls\n", library_.c_str());
  } else if (!settings.dataFileLibrary.empty()) {
    library_ = settings.dataFileLibrary;
    level_ = 2;
    trace.Printf(L"ProgressDllName(from vif) = %ls\n", library_.c_str());
  } else {
    library_ = kDefaultProgressLibrary;
    level_ = 1;
    trace.Printf(L"I/F name not found\n");
  }
  trace.Printf(L"I/F level = %d\n", static_cast<int>(level_));
  service_ = settings.serviceName;
  enableProgress_ = settings.enableProgress;
  initialized_ = true;
  return 1;
}

int CProgressMeter::AddPMJob(uint32_t jobId, uint32_t option) {
  CTraceScope trace(L"CProgressMeter::AddPMJob");
  {
    Lock lock(lock_);
    for (const auto& job : jobs_) {
      // The id alone decides: a repeated job is refused even with another option, and the stored
      // option stays.
      if (job.first == jobId) return 0;
    }
    jobs_.emplace_back(jobId, option);
    // A thread that follows jobs takes the new one up on its next pass.
    if (jobsRemaining_) return 1;
  }
  trace.Printf(L"enter : WaitForSingleObject[1]\n");
  // The earlier thread may still be finishing after the flag went false. The lock must be free
  // here, because Notify and SendJobInit take it.
  JoinThread();
  trace.Printf(L"exit : WaitForSingleObject[1]\n");
  Lock lock(lock_);
  // Looked at again because the lock was free during the join: another call may have started a
  // thread, or a stop may be under way. The job stays in the list either way.
  if (jobsRemaining_ || Stopping()) return 1;
  firstJobId_ = jobId;
  jobsRemaining_ = true;
  const uintptr_t thread = ::_beginthreadex(nullptr, 0, &CProgressMeter::ThreadMain, this, 0, nullptr);
  if (thread == 0) {
    // Taken back so that a later AddPMJob can try to start a thread again. The answer 1 says that
    // the job was listed, not that a thread runs.
    jobsRemaining_ = false;
    return 1;
  }
  // _beginthreadex leaves closing the handle to its caller, so thread_ takes ownership.
  thread_.reset(reinterpret_cast<HANDLE>(thread));
  return 1;
}

bool CProgressMeter::IsJobRemaining() {
  CTraceScope trace(L"CProgressMeter::IsJobRemaining");
  std::vector<uint32_t> ids;
  std::wstring printer;
  bool askSpooler = false;
  {
    Lock lock(lock_);
    for (const auto& job : jobs_) ids.push_back(job.first);
    printer = printer_;
    // With progress enabled the spooler is not asked, and this pass removes nothing from the list.
    askSpooler = !enableProgress_;
  }
  // The spooler is asked outside the lock, so the window's reads of the
  // record never wait for it; stale jobs are removed by id afterwards.
  std::vector<uint32_t> stale;
  if (askSpooler && !ids.empty()) {
    const std::vector<SpoolerJobSize> sizes = SpoolerJobsSeam().Active().JobSizes(printer, ids);
    for (size_t i = 0; i < ids.size(); ++i) {
      const SpoolerJobSize size = i < sizes.size() ? sizes[i] : SpoolerJobSize();
      trace.Printf(L"m_JobArray[%d].dwJobId = 0x%x, Needed = %d, dwLastError = %d\n", static_cast<int>(i), ids[i],
                   static_cast<int>(size.needed), static_cast<int>(size.lastError));
      // For ids 7 and 8 with needed sizes 120 and 0 and no error for 7, only 8 is stale; 7 stays
      // and the answer is true.
      if (size.needed == 0 || size.lastError == ERROR_INVALID_PARAMETER) stale.push_back(ids[i]);
    }
  }
  Lock lock(lock_);
  for (uint32_t id : stale) {
    // Matched by id, not by position, since the list may have changed during the query; a job
    // added meanwhile is kept.
    jobs_.erase(std::remove_if(jobs_.begin(), jobs_.end(), [id](const auto& job) { return job.first == id; }),
                jobs_.end());
  }
  // Set under the lock that AddPMJob holds to append. A new job is therefore either counted here
  // or finds the flag false and leads to a new thread; it cannot fall between the two.
  jobsRemaining_ = !jobs_.empty();
  if (!jobsRemaining_) trace.Printf(L"size of m_JobArray = 0\n");
  return jobsRemaining_;
}

int CProgressMeter::SetNotifyInfo(int type, uintptr_t value) {
  Lock lock(lock_);
  switch (type) {
    case 1:
      notice_ = reinterpret_cast<HWND>(value);
      return 0;
    case 2:
      autoClear_ = static_cast<uint32_t>(value);
      return 0;
    default:
      return 1;
  }
}

int CProgressMeter::GetNotifyInfo(int type, uintptr_t* out) {
  Lock lock(lock_);
  switch (type) {
    case 1:
      if (out) *out = reinterpret_cast<uintptr_t>(notice_);
      return 1;
    case 2:
      if (out) *out = autoClear_;
      return 0;
    default:
      return 0;
  }
}

void CProgressMeter::QueueCommand(uint32_t jobId, uint32_t command, uint32_t reason) {
  Lock lock(lock_);
  // There is one slot, so a newer command replaces one not yet taken. The lock keeps target,
  // command and reason from being read as a mix of two commands.
  pending_.target = jobId;
  pending_.command = command;
  pending_.reason = reason;
}

void CProgressMeter::CancelJob(uint32_t jobId, uint32_t reason) {
  CTraceScope trace(L"CProgressMeter::CancelJob");
  trace.Printf(L"dwReason : 0x%08x\n", reason);
  QueueCommand(jobId, NVM_COMMAND_DELETE, reason);
}

void CProgressMeter::PauseJob(uint32_t jobId) { QueueCommand(jobId, NVM_COMMAND_PAUSE, 0); }

void CProgressMeter::ResumeJob(uint32_t jobId) { QueueCommand(jobId, NVM_COMMAND_RESUME, 0); }

int CProgressMeter::GetWaitReason(uint32_t* reason) {
  Lock lock(lock_);
  // Reading leaves the bits in place; they stay until ClearWaitReason removes them.
  const uint32_t picked = PickWaitReason(waitWord_);
  if (reason) *reason = picked;
  return picked != 0 ? 1 : 0;
}

void CProgressMeter::ClearWaitReason(uint32_t bits) {
  CTraceScope trace(L"CProgressMeter::ClearWaitReason");
  Lock lock(lock_);
  // Only the given bits go: clearing 0x4 from 0x5 leaves 0x1.
  waitWord_ &= ~bits;
  trace.Printf(L"dwWaitReason = 0x%08x\n", waitWord_);
}

int CProgressMeter::GetJobStatus(ProgressJobInfo* out) {
  CTraceScope trace(L"CProgressMeter::GetJobStatus");
  Lock lock(lock_);
  // Without a valid record `out` is left untouched, whereas GetJobInfo copies the record whether
  // valid or not.
  if (!recordValid_) {
    trace.Printf(L"Progress Information : Not Found\n");
    return 0;
  }
  trace.Printf(L"Progress Information : Found\n");
  trace.Printf(L" dwJobId      : 0x%08x\n", record_.dwJobId);
  trace.Printf(L" dwParam      : 0x%08x\n", record_.dwParam);
  trace.Printf(L" szDocument[] : %ls\n", record_.szDocument);
  trace.Printf(L" dwJobStatus  : 0x%08x\n", record_.dwJobStatus);
  trace.Printf(L" Job Progress : %d/%d\n", static_cast<int>(record_.progress[0]), static_cast<int>(record_.progress[1]));
  if (out) *out = record_;
  return 1;
}

void CProgressMeter::GetJobInfo(ProgressJobInfo* out) {
  Lock lock(lock_);
  if (out) *out = record_;
}

uint32_t CProgressMeter::GetCurrentJobId() {
  Lock lock(lock_);
  return record_.dwJobId;
}

int CProgressMeter::GetJobHostInfo(void* buffer) {
  if (!buffer) return 0;
  Lock lock(lock_);
  // The buffer carries no size, so the caller must provide at least kJobHostInfoBytes.
  std::memcpy(buffer, record_.hostInfo, kJobHostInfoBytes);
  return 1;
}

int CProgressMeter::GetJobCount() {
  Lock lock(lock_);
  return static_cast<int>(jobs_.size());
}

uint32_t CProgressMeter::GetJobIdAt(int index) {
  Lock lock(lock_);
  // Positions shift when jobs are removed, so an index from FindJob may name another job, or none,
  // by the time of this call.
  if (index < 0 || static_cast<size_t>(index) >= jobs_.size()) return 0;
  return jobs_[static_cast<size_t>(index)].first;
}

int CProgressMeter::FindJob(uint32_t jobId) {
  Lock lock(lock_);
  for (size_t i = 0; i < jobs_.size(); ++i) {
    if (jobs_[i].first == jobId) return static_cast<int>(i);
  }
  return -1;
}

void CProgressMeter::RemoveJob(uint32_t jobId) {
  Lock lock(lock_);
  jobs_.erase(std::remove_if(jobs_.begin(), jobs_.end(), [jobId](const auto& job) { return job.first == jobId; }),
              jobs_.end());
}

void CProgressMeter::DeleteOldestJob() {
  CTraceScope trace(nullptr);
  trace.Printf(L"Delete Oldest Job\n");
  Lock lock(lock_);
  // New jobs are appended at the end, so the first entry is the oldest.
  if (!jobs_.empty()) jobs_.erase(jobs_.begin());
}

int CProgressMeter::Destroy() {
  if (!thread_) return 1;
  CTraceScope trace(L"CProgressMeter::Destroy");
  // The flag goes up before the event, so a thread woken from Pause finds it already true.
  stop_.store(true);
  if (stopEvent_) ::SetEvent(stopEvent_.get());
  trace.Printf(L"enter : WaitForSingleObject[2]\n");
  JoinThread();
  trace.Printf(L"exit : WaitForSingleObject[2]\n");
  // Stopped for good only while the thread lived: the meter can follow
  // jobs again.
  if (stopEvent_) ::ResetEvent(stopEvent_.get());
  stop_.store(false);
  return 1;
}

void CProgressMeter::JoinThread() {
  if (!thread_) return;
  // The progress thread sends this one its WM_PROGRESSIF_JOBINIT while it
  // is waited for.
  common::WaitAnsweringSentMessages(thread_.get(), INFINITE);
  // Given up only after the wait, which needs the handle; an empty thread_ makes a further join
  // return at once.
  thread_.reset();
}

// Ends before `ms` when Destroy sets the event, so a long pause does not hold up the join.
void CProgressMeter::Pause(uint32_t ms) {
  if (stopEvent_) {
    ::WaitForSingleObject(stopEvent_.get(), ms);
  } else {
    ::Sleep(ms);
  }
}

// Posts and does not wait for the window. The handle is copied under the lock and checked, since
// the window may be gone by now.
void CProgressMeter::Notify(UINT message, uint32_t winJobId) {
  HWND window;
  {
    Lock lock(lock_);
    window = notice_;
  }
  if (window && ::IsWindow(window)) ::PostMessageW(window, message, 0, static_cast<LPARAM>(winJobId));
}

// Waits until the window has handled the message, so the lock must be free: a handler that asks
// the meter for anything would otherwise block for good.
void CProgressMeter::SendJobInit() {
  HWND window;
  {
    Lock lock(lock_);
    window = notice_;
  }
  if (window && ::IsWindow(window)) ::SendMessageW(window, WM_PROGRESSIF_JOBINIT, 0, 0);
}

}  // namespace pellark
