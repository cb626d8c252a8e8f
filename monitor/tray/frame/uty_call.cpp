/*
 * Runs a maintenance entry of the utility library on a worker thread, with a named semaphore of
 * count one as the gate. StartUtyCall takes the semaphore, stores the call's data in members and
 * starts the thread; UtyCallMain loads the library, calls the entry, gives the semaphore back and
 * posts the caller's message. The members are written only while the semaphore is held, which is
 * why the thread reads them without a lock. CheckUtyCall learns whether a call runs by taking the
 * semaphore and returning it.
 */
#include "monitor/tray/frame/uty_call.h"

#include <process.h>

#include "common/win32/library_loader.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/names/kernel_object_name.h"
#include "monitor/tray/frame/utility_api.h"
#include "monitor/tray/frame/uty_call_model.h"
#include "monitor/tray/log/tray_log.h"

namespace quillon {

CUtyCall::CUtyCall() = default;

CUtyCall::~CUtyCall() {
  if (m_hThread) ::WaitForSingleObject(m_hThread.get(), INFINITE);
}

int CUtyCall::IsUtyCallMenu(const std::wstring& driver, const std::wstring& printer, const std::wstring& model,
                            const std::wstring& param) {
  if (driver.empty() || printer.empty() || model.empty() || param.empty()) return 0;
  const std::wstring profile =
      pellark::CDatReader().GetPrivateRegString(printer, pellark::DriverKeyPath(driver), L"Profile");
  TrayLogStr(L"CUtyCall::IsUtyCallMenu : csDatName", profile.c_str());
  if (profile.empty()) return 0;
  const std::wstring utility = pellark::ReadProfileText(profile, model.c_str(), L"UTILITY");
  // The empty test comes first because an empty string is found in every text. The comparison is
  // case-sensitive.
  return !utility.empty() && param.find(utility) != std::wstring::npos ? 1 : 0;
}

void CUtyCall::StartUtyCall(const std::wstring& printer, const std::wstring& param, HWND notify, UINT doneMessage) {
  const std::wstring name = pellark::KernelObjectName(kUtyCallSemaphorePrefix, printer);
  TrayLogStr(L"Semaphore name", name.c_str());
  // Made at the first call and kept. A semaphore rather than a mutex, because the thread that
  // gives it back is not the one that took it.
  if (!m_hSemaphore) {
    m_hSemaphore.reset(::CreateSemaphoreW(nullptr, 1, 1, name.c_str()));
    if (!m_hSemaphore) return;
  }
  // A zero wait keeps the caller from blocking; a start that finds a call running is dropped, not
  // queued.
  if (::WaitForSingleObject(m_hSemaphore.get(), 0) != WAIT_OBJECT_0) {
    TrayLog(L"Utility executing");
    return;
  }
  std::wstring library;
  int32_t id = 0;
  // From here on each early exit must give the semaphore back, or no later call could start. A
  // printer name may have at most MAX_PATH - 1 characters, which leaves room for the terminating
  // null.
  if (printer.size() >= MAX_PATH || !ParseUtilityParam(param, library, id) || library.size() >= MAX_PATH) {
    ReleaseSemaphore();
    return;
  }
  printer.copy(m_szPrinterName, printer.size());
  m_szPrinterName[printer.size()] = L'\0';
  m_szLibraryPath = library;
  m_nUtilityId = id;
  m_hNotify = notify;
  m_uDoneMessage = doneMessage;
  // The previous thread has ended (the semaphore was free): its handle goes.
  if (m_hThread) ::WaitForSingleObject(m_hThread.get(), INFINITE);
  m_hThread.reset(reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, 0, UtyCallThreadProc, this, 0, nullptr)));
  // Without a thread nobody else would release the semaphore.
  if (!m_hThread) ReleaseSemaphore();
}

void CUtyCall::ReleaseSemaphore() { ::ReleaseSemaphore(m_hSemaphore.get(), 1, nullptr); }

void CUtyCall::UtyCallMain() {
  TrayLog(L"CUtyCall::UtyCallMain");
  {
    common::UniqueModule library = common::LoadOutsideModule(m_szLibraryPath);
    if (!library) {
      TrayLog(L"Error LoadLibrary");
    } else {
      const UtilityExport* entry = FindUtilityExport(m_nUtilityId);
      FARPROC address = entry ? ::GetProcAddress(library.get(), entry->name) : nullptr;
      // An id outside the table, or one the agent does not call, is logged as "default"; a
      // callable entry the library does not export is passed over without a line.
      if (entry && entry->called) {
        if (address) {
          TrayLog(entry->enterText);
          reinterpret_cast<UtilityEntryW>(reinterpret_cast<void*>(address))(m_szPrinterName, m_szText1, m_szText2,
                                                                            m_szText3);
          TrayLog(entry->exitText);
        }
      } else {
        TrayLog(L"default");
      }
    }
  }
  // Copied before the release: once the semaphore is free, StartUtyCall may overwrite both
  // members.
  const HWND notify = m_hNotify;
  const UINT doneMessage = m_uDoneMessage;
  // Released before the message is posted, so that a receiver probing with CheckUtyCall does not
  // find this call still running.
  ReleaseSemaphore();
  TrayLog(L"Exit CUtyCall::UtyCallMain");
  if (notify) ::PostMessageW(notify, doneMessage, 0, 0);
}

int CUtyCall::CheckUtyCall(int mode) {
  // No semaphore yet means this object has not started a call.
  if (!m_hSemaphore) return 1;
  if (mode == kUtyCallWait) {
    // Given back at once: the clean-up that follows the wait asks again
    // whether a utility runs, and must hear that none does.
    if (::WaitForSingleObject(m_hSemaphore.get(), INFINITE) == WAIT_OBJECT_0) ReleaseSemaphore();
    return 1;
  }
  if (::WaitForSingleObject(m_hSemaphore.get(), 0) != WAIT_OBJECT_0) {
    TrayLog(L"Utility executing");
    return 0;
  }
  ReleaseSemaphore();
  TrayLog(L"Utility not executing");
  return 1;
}

unsigned __stdcall UtyCallThreadProc(void* object) {
  static_cast<CUtyCall*>(object)->UtyCallMain();
  ::_endthreadex(0);
  return 0;
}

}  // namespace quillon
