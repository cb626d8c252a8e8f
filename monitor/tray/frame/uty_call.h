// The tray agent's maintenance calls into the maker's utility library: one
// call at a time per printer (a named semaphore, shared by every agent of the
// printer), each on a thread of its own because the utility shows its own
// windows and takes its time.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/win32/unique_handle.h"

namespace quillon {

constexpr wchar_t kUtyCallSemaphorePrefix[] = L"RKV_UtyCall_OBJ_";
constexpr int kUtyCallWait = 1;
constexpr int kUtyCallProbe = 0;

class CUtyCall {
 public:
  CUtyCall();
  // Waits for a utility thread still running: it uses this object.
  ~CUtyCall();
  CUtyCall(const CUtyCall&) = delete;
  CUtyCall& operator=(const CUtyCall&) = delete;

  // 1 when the item's parameter names the model's utility library (the
  // profile's "UTILITY" of the model section).
  static int IsUtyCallMenu(const std::wstring& driver, const std::wstring& printer, const std::wstring& model,
                           const std::wstring& param);
  // Starts the utility thread unless a call runs. `notify` (may be null)
  // receives `doneMessage` when the thread has released the semaphore.
  void StartUtyCall(const std::wstring& printer, const std::wstring& param, HWND notify = nullptr,
                    UINT doneMessage = 0);
  // Mode 1: waits until no call runs, then 1.
  // Other modes: 1 when no call runs, 0 while one does.
  int CheckUtyCall(int mode);

  // Runs on the utility thread.
  void UtyCallMain();

 private:
  void ReleaseSemaphore();

  // Passed to the utility: writable and empty.
  wchar_t m_szText1[MAX_PATH] = {};
  wchar_t m_szText2[MAX_PATH] = {};
  wchar_t m_szText3[MAX_PATH] = {};
  wchar_t m_szPrinterName[MAX_PATH] = {};
  std::wstring m_szLibraryPath;
  int32_t m_nUtilityId = 0;
  HWND m_hNotify = nullptr;
  UINT m_uDoneMessage = 0;
  common::UniqueHandle m_hSemaphore;
  // Declared last: the thread it owns reads the members above.
  common::UniqueHandle m_hThread;
};

unsigned __stdcall UtyCallThreadProc(void* object);

}  // namespace quillon
