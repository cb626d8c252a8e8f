/*
 * Gives the progress tests two routes to a scripted queue behind one interface. The in-process
 * route only publishes the scenario. The other also runs a child process, tied to this one by two
 * named events: one reports that the child is ready, the other asks it to end. Its constructor
 * sets the OS version and job datatype the client will see.
 */
#include "monitor/core/progress/tests/progress_transport.h"

#include <windows.h>

#include "common/win32/unique_handle.h"
#include "monitor/core/datafile/os_version.h"

namespace pellark_test {
namespace {

constexpr wchar_t kPrinter[] = L"Progress Test Printer";

class LibraryTransport : public ProgressTransport {
 public:
  std::wstring Printer() const override { return kPrinter; }
  bool Start(const sim::Scenario& scenario, ProgressSession& session) override {
    session.Use(scenario);
    return true;
  }
};

// The stand-in service beside the tests, started on each scenario. The
// client picks RPC because the printer is a connection to this computer,
// the first job is an EMF job and the system counts despooling as on.
class ServiceTransport : public ProgressTransport {
 public:
  explicit ServiceTransport(FakeSpoolerJobs& spooler)
      : versionOverride_(pellark::OsVersionSeam(), version_) {
    spooler.datatype = L"NT EMF 1.008";
  }
  ~ServiceTransport() override { Stop(); }

  std::wstring Printer() const override { return L"\\\\" + ThisComputer() + L"\\" + kPrinter; }

  bool Start(const sim::Scenario& scenario, ProgressSession& session) override {
    // A running service must end before stop_ is replaced below, or the event it was given could
    // no longer be signalled from here.
    Stop();
    // The child inherits this process's environment at creation, so the scenario path has to be
    // set before CreateProcessW.
    session.Use(scenario);
    const std::wstring readyName = UniqueName(L"ProgressServiceReady");
    const std::wstring stopName = UniqueName(L"ProgressServiceStop");
    common::UniqueHandle ready(::CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
    stop_.reset(::CreateEventW(nullptr, TRUE, FALSE, stopName.c_str()));
    std::wstring command = L"progress_service.exe " + readyName + L" " + stopName;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
      return false;
    }
    ::CloseHandle(info.hThread);
    process_.reset(info.hProcess);
    HANDLE waits[] = {ready.get(), process_.get()};
    // Waiting on the process too makes a child that exits early fail at once, with WAIT_OBJECT_0 +
    // 1, not after 20 seconds. A child that times out stays in process_ for the next Stop.
    return ::WaitForMultipleObjects(2, waits, FALSE, 20000) == WAIT_OBJECT_0;
  }

  void Kill() override {
    if (!process_) return;
    ::TerminateProcess(process_.get(), 9);
    ::WaitForSingleObject(process_.get(), 10000);
    process_.reset();
  }

 private:
  void Stop() {
    if (!process_) return;
    ::SetEvent(stop_.get());
    if (::WaitForSingleObject(process_.get(), 10000) != WAIT_OBJECT_0) ::TerminateProcess(process_.get(), 9);
    process_.reset();
    stop_.reset();
  }

  // Declared before versionOverride_, which refers to it, so it is built first and destroyed last.
  pellark::FixedOsVersion version_{{pellark::kPlatformNt, 5, 1, 2600, true}};
  common::SeamSlot<pellark::OsVersionSource>::Override versionOverride_;
  common::UniqueHandle stop_;
  common::UniqueHandle process_;
};

}  // namespace

std::unique_ptr<ProgressTransport> MakeTransport(Transport transport, FakeSpoolerJobs& spooler) {
  if (transport == Transport::kService) return std::make_unique<ServiceTransport>(spooler);
  return std::make_unique<LibraryTransport>();
}

std::vector<Transport> AvailableTransports() { return {Transport::kLibrary, Transport::kService}; }

}  // namespace pellark_test
