// Binds the status-agent control library that a driver names and runs its
// operations (install, start, check, uninstall), at once or on a worker
// thread that posts the result to a window. The library's calls never
// overlap: each runs inside the object's critical section.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/platform/seam.h"
#include "common/win32/critical_section.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/agent_control/agent_control_types.h"

namespace pellark {

// The driver's values that name the library.
class AgentDriverValues {
 public:
  virtual ~AgentDriverValues() = default;
  // "SAgentType"; -1 when missing.
  virtual int32_t AgentType(const std::wstring& driver, const std::wstring& printer) = 0;
  // "SAgentControlDll"; empty when missing.
  virtual std::wstring ControlDll(const std::wstring& driver, const std::wstring& printer) = 0;
};
common::SeamSlot<AgentDriverValues>& AgentDriverValuesSeam();

// The name in the system's 8-bit code page, only when every character
// converts exactly; false (and `out` empty) otherwise.
bool ToExactAnsiText(const std::wstring& text, std::string& out);

enum AgentOperation : int32_t { kAgentInstall = 1, kAgentInstallAndStart = 2, kAgentUninstall = 3 };

class CSAgentControl {
 public:
  CSAgentControl();
  ~CSAgentControl();
  CSAgentControl(const CSAgentControl&) = delete;
  CSAgentControl& operator=(const CSAgentControl&) = delete;

  // 1 ready for this driver, 0 not. The library is looked up every time
  // and loaded again when another driver names another file.
  int Initialize(const std::wstring& driver, const std::wstring& printer);
  // 1 and the library's path when "SAgentType" is 1 and "SAgentControlDll"
  // is a non-empty text that fits `size` characters with its terminator.
  int GetControlDllPath(const std::wstring& driver, const std::wstring& printer, wchar_t* out, size_t size);
  // The module with all four procedures bound, or null (nothing bound).
  HMODULE LoadControlDll(const std::wstring& path);

  // -1 when not ready; otherwise the library's answer.
  int32_t Install();
  int32_t Start(int32_t flag);
  int32_t Check(uint32_t* state);
  int32_t Uninstall();

  // Types 1 install (answers 0), 2 install then start when the check finds
  // state 0, 3 uninstall; others answer 0. Posts (window, message, type,
  // result) when both are given.
  int32_t RunOperation(int32_t type, HWND window, UINT message);
  // -1 not ready; with a window and a message, runs the operation on a
  // worker (after the previous one ended) and answers 0 (-1 when no worker
  // can be started); otherwise runs it at once and answers 1.
  int32_t RunOperationAsync(int32_t type, HWND window, UINT message);

  bool IsReady() const { return ready_; }

 private:
  static unsigned __stdcall WorkerMain(void* self);
  bool WorkerRunning() const;
  void JoinWorker();
  void FreeLibraryLocked();

  std::wstring driver_;
  std::string driverAnsi_;
  bool ready_ = false;
  common::CriticalSection lock_;
  int32_t pendingType_ = 0;
  HWND pendingWindow_ = nullptr;
  UINT pendingMessage_ = 0;
  std::wstring loadedPath_;
  common::UniqueModule module_;
  InstallSAgentProc install_ = nullptr;
  StartSAgentProc start_ = nullptr;
  CheckSAgentProc check_ = nullptr;
  UninstallSAgentProc uninstall_ = nullptr;
  common::UniqueHandle worker_;  // last: joined before what it uses goes
};

}  // namespace pellark
