/*
 * Answers which agent library a driver names, loads it and passes the driver's name to its
 * procedures. Initialize comes first: it reads the path through the replaceable values source,
 * binds the library and stores the name in 8-bit form, and until it succeeds the operations answer
 * -1. RunOperation strings the single calls together, and RunOperationAsync hands it to a worker
 * through the pending fields. One lock guards the library and the name, and is taken again by
 * nested calls on the same thread, so it must be re-entrant.
 */
#include "monitor/core/agent_control/agent_control.h"

#include <process.h>

#include <cwchar>
#include <limits>

#include "common/win32/library_loader.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/install/driver_values.h"

namespace pellark {
namespace {

using Lock = common::ScopedLock;

// Through the printer when one is named, else through the driver.
class DatFileAgentDriverValues : public AgentDriverValues {
 public:
  // The driver is needed in both cases because it forms the key path; the printer only decides
  // which lookup is used.
  int32_t AgentType(const std::wstring& driver, const std::wstring& printer) override {
    CDatReader reader;
    return printer.empty() ? reader.GetPrivateRegDwordByDriver(driver, DriverKeyPath(driver), driver_value::kAgentType)
                           : reader.GetPrivateRegDword(printer, DriverKeyPath(driver), driver_value::kAgentType);
  }
  std::wstring ControlDll(const std::wstring& driver, const std::wstring& printer) override {
    CDatReader reader;
    return printer.empty()
               ? reader.GetPrivateRegStringByDriver(driver, DriverKeyPath(driver), driver_value::kAgentControlDll)
               : reader.GetPrivateRegString(printer, DriverKeyPath(driver), driver_value::kAgentControlDll);
  }
};

}  // namespace

common::SeamSlot<AgentDriverValues>& AgentDriverValuesSeam() {
  // Built before the slot that refers to it, and so destroyed after it.
  static DatFileAgentDriverValues platform;
  static common::SeamSlot<AgentDriverValues> slot(platform);
  return slot;
}

bool ToExactAnsiText(const std::wstring& text, std::string& out) {
  out.clear();
  if (text.empty()) return true;
  // Keeps the length within the int that the conversion takes, with room for several bytes per
  // character.
  if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max() / 4)) return false;
  const int length = static_cast<int>(text.size());
  BOOL lossy = FALSE;
  // The first pass only measures. Without best-fit mapping, a character missing from the code page
  // becomes the default one and sets `lossy`: under code page 1252 "é" passes as one byte, while a
  // Japanese character makes the name fail.
  const int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, nullptr, &lossy);
  if (n <= 0 || lossy) return false;
  std::string converted(static_cast<size_t>(n), '\0');
  if (::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, &converted[0], n, nullptr, &lossy) !=
          n ||
      lossy) {
    return false;
  }
  out = std::move(converted);
  return true;
}

CSAgentControl::CSAgentControl() = default;

CSAgentControl::~CSAgentControl() {
  // Joined before the lock is taken: the worker needs that lock to finish, so waiting while
  // holding it would deadlock.
  JoinWorker();
  Lock lock(lock_);
  FreeLibraryLocked();
}

bool CSAgentControl::WorkerRunning() const {
  // A zero wait only polls; a timeout means the thread has not ended yet.
  return worker_ && ::WaitForSingleObject(worker_.get(), 0) == WAIT_TIMEOUT;
}

void CSAgentControl::JoinWorker() {
  if (!worker_) return;
  ::WaitForSingleObject(worker_.get(), INFINITE);
  worker_.reset();
}

// The caller holds lock_. The pointers lead into the module, so they are cleared before it is
// released.
void CSAgentControl::FreeLibraryLocked() {
  install_ = nullptr;
  start_ = nullptr;
  check_ = nullptr;
  uninstall_ = nullptr;
  module_.reset();
  loadedPath_.clear();
}

int CSAgentControl::Initialize(const std::wstring& driver, const std::wstring& printer) {
  Lock lock(lock_);
  driver_.clear();
  driverAnsi_.clear();
  // Cleared up front, so every early return below leaves the object not ready.
  ready_ = false;
  std::string ansi;
  // The agent is told the driver's exact name, never an approximation.
  if (driver.empty() || !FitsPathBuffer(driver) || !ToExactAnsiText(driver, ansi)) return 0;
  wchar_t path[kPathBufferChars] = {};
  if (!GetControlDllPath(driver, printer, path, kPathBufferChars)) return 0;
  // The same path keeps the loaded library, and only the driver's name changes.
  if (!module_ || loadedPath_ != path) {
    // Another driver's library: swapped only while no worker uses it.
    if (module_ && WorkerRunning()) return 0;
    FreeLibraryLocked();
    if (!LoadControlDll(path)) return 0;
  }
  driver_ = driver;
  driverAnsi_ = std::move(ansi);
  ready_ = true;
  return 1;
}

int CSAgentControl::GetControlDllPath(const std::wstring& driver, const std::wstring& printer, wchar_t* out,
                                      size_t size) {
  if (!out || size == 0) return 0;
  out[0] = 0;
  AgentDriverValues& values = AgentDriverValuesSeam().Active();
  if (values.AgentType(driver, printer) != 1) return 0;
  const std::wstring path = values.ControlDll(driver, printer);
  // The terminator needs a place too: a size of 10 takes a path of at most 9 characters.
  if (path.empty() || path.size() >= size) return 0;
  std::wmemcpy(out, path.c_str(), path.size() + 1);
  return 1;
}

HMODULE CSAgentControl::LoadControlDll(const std::wstring& path) {
  Lock lock(lock_);
  FreeLibraryLocked();
  // A full path as named; a bare name only from the system folder.
  common::UniqueModule module = common::LoadOutsideModule(path);
  if (!module) return nullptr;
  auto install = reinterpret_cast<InstallSAgentProc>(::GetProcAddress(module.get(), kInstallSAgent));
  auto start = reinterpret_cast<StartSAgentProc>(::GetProcAddress(module.get(), kStartSAgent));
  auto check = reinterpret_cast<CheckSAgentProc>(::GetProcAddress(module.get(), kCheckSAgent));
  auto uninstall = reinterpret_cast<UninstallSAgentProc>(::GetProcAddress(module.get(), kUninstallSAgent));
  // The members are set only once all four are found, so a partial library leaves nothing bound.
  if (!install || !start || !check || !uninstall) return nullptr;  // freed with `module`
  install_ = install;
  start_ = start;
  check_ = check;
  uninstall_ = uninstall;
  module_ = std::move(module);
  loadedPath_ = path;
  return module_.get();
}

int32_t CSAgentControl::Install() {
  Lock lock(lock_);
  // The pointer is tested besides ready_, because LoadControlDll can clear it without changing
  // ready_.
  if (!ready_ || !install_) return -1;
  return install_(driverAnsi_.c_str());
}

int32_t CSAgentControl::Start(int32_t flag) {
  Lock lock(lock_);
  if (!ready_ || !start_) return -1;
  return start_(driverAnsi_.c_str(), flag);
}

int32_t CSAgentControl::Check(uint32_t* state) {
  Lock lock(lock_);
  if (!ready_ || !check_) return -1;
  return check_(driverAnsi_.c_str(), state);
}

int32_t CSAgentControl::Uninstall() {
  Lock lock(lock_);
  if (!ready_ || !uninstall_) return -1;
  return uninstall_(driverAnsi_.c_str());
}

int32_t CSAgentControl::RunOperation(int32_t type, HWND window, UINT message) {
  int32_t result = 0;
  switch (type) {
    case kAgentInstall:
      Install();
      break;
    case kAgentInstallAndStart: {
      Install();
      // Starts as a nonzero value, so a check that succeeds without writing a state does not lead
      // to a start.
      uint32_t state = 0xFFFFFFFF;
      if (Check(&state) == 0 && state == 0) result = Start(1);
      break;
    }
    case kAgentUninstall:
      result = Uninstall();
      break;
    default:
      break;
  }
  if (window && message) {
    ::PostMessageW(window, message, static_cast<WPARAM>(type), static_cast<LPARAM>(result));
  }
  return result;
}

int32_t CSAgentControl::RunOperationAsync(int32_t type, HWND window, UINT message) {
  if (!ready_) return -1;
  if (!window || !message) {
    RunOperation(type, nullptr, 0);
    return 1;
  }
  // Waits for the previous worker, which may still be reading the pending fields written next.
  JoinWorker();
  pendingType_ = type;
  pendingWindow_ = window;
  pendingMessage_ = message;
  const uintptr_t thread = ::_beginthreadex(nullptr, 0, &CSAgentControl::WorkerMain, this, 0, nullptr);
  if (thread == 0) return -1;
  // The handle from _beginthreadex is the caller's to close, so worker_ takes it over.
  worker_.reset(reinterpret_cast<HANDLE>(thread));
  return 0;
}

unsigned __stdcall CSAgentControl::WorkerMain(void* self) {
  auto* control = static_cast<CSAgentControl*>(self);
  control->RunOperation(control->pendingType_, control->pendingWindow_, control->pendingMessage_);
  return 0;
}

}  // namespace pellark
