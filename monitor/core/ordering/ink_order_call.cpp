/*
 * Runs the ink-order popup for one printer, and starts the host program again for the printers of
 * one driver. CallInkOrder2 works in a fixed order: record key, mutex, order type, address, tank
 * type, resource library, then the dialog; the first step that fails ends the call. The mutex
 * object stays in scope until the function returns, so it covers the whole modal dialog.
 * ExecuteInkOrderWithSameDrivers takes no mutex and opens no dialog itself; it builds and runs one
 * command line per matching printer.
 */
#include "monitor/core/ordering/ink_order_call.h"

#include "common/win32/library_loader.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/helpers/export_helpers.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/res_path.h"
#include "monitor/core/ordering/ordering_rules.h"
#include "monitor/core/ordering/ordering_urls.h"
#include "monitor/core/spooler/printer_records.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/core/tray_install/tray_install.h"

namespace pellark {
namespace {

constexpr size_t kRecordKeyChars = 260;

std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // On truncation the call returns the full buffer size, so only n below the size proves a whole
    // path. The buffer doubles from 260 to 520 and so on up to 33280; if that is still too small,
    // the path counts as unknown and comes back empty.
    const DWORD n = ::GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (n == 0) return std::wstring();
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    if (path.size() >= 32768) return std::wstring();
    path.resize(path.size() * 2);
  }
}

std::wstring FileNameOf(const std::wstring& path) {
  const size_t slash = path.rfind(L'\\');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// An empty key counts as a failure even when the lookup succeeds, because the key is what tells
// printers apart in the mutex name.
bool RecordKey(const std::wstring& printer, std::wstring& key) {
  wchar_t buffer[kRecordKeyChars] = {};
  if (!GetTargetPrinterKey(printer, buffer, kRecordKeyChars)) return false;
  key = buffer;
  return !key.empty();
}

}  // namespace

// Key "K" and program "a.exe" give "/P K/M a.exe". Two different programs get different names, so
// they do not block each other's popup for the same printer.
std::wstring InkOrderMutexName(const std::wstring& recordKey, const std::wstring& programFile) {
  return L"/P " + recordKey + L"/M " + programFile;
}

void CallInkOrder2(const InkOrderCall& call, InkOrderDialogPort& dialog) {
  CTraceScope trace(L"CallInkOrder2() : start");
  // Mode, ink left and the two codes are not required here; an empty mode ends the call later, at
  // the order type.
  if (call.printer.empty() || call.model.empty() || call.driver.empty() || call.port.empty()) return;
  if (!IsMyTargetPrinter(call.printer, kTargetNameIsPrinter)) return;
  const std::wstring program = FileNameOf(ProgramPath());
  std::wstring key;
  if (!RecordKey(call.printer, key)) {
    trace.Printf(L"GetTargetPrinterKey : error\n");
    trace.Printf(L"Printer = %ls\n", call.printer.c_str());
    if (CreateDefaultRegistry(call.printer, call.driver, call.model, call.port) != 1) {
      trace.Printf(L"CreateDefaultRegistry : error\n");
      return;
    }
    // The record made just now has a key of its own: without it every new
    // printer would share one mutex.
    if (!RecordKey(call.printer, key)) {
      trace.Printf(L"GetTargetPrinterKey : error\n");
      return;
    }
  }
  const std::wstring mutexName = InkOrderMutexName(key, program);
  trace.Printf(L"mutex name : %ls\n", mutexName.c_str());
  // Created and tested in one step, so two popups cannot both pass.
  common::UniqueHandle mutex(::CreateMutexW(nullptr, FALSE, mutexName.c_str()));
  // Must be read before the trace call below, which could change the last error. For an existing
  // name CreateMutexW still returns a valid handle, so this code is the only sign of another
  // popup. Nobody waits on the mutex or owns it; the existence of its name is the lock.
  const DWORD created = ::GetLastError();
  trace.Printf(L"hMutex = %#x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(mutex.get())));
  if (!mutex || created == ERROR_ALREADY_EXISTS) return;

  trace.Printf(L"sMode = %ls\n", call.mode.c_str());
  const int orderType = OrderTypeFromMode(call.mode);
  if (orderType == 0) return;
  // A menu order drops the caller's ink-left text, whatever it holds; the AUTO modes pass it on.
  const std::wstring inkLeft = orderType == kOrderTypeMenu ? std::wstring() : call.inkLeft;
  trace.Printf(L"Printer = %ls, Driver = %ls, Port = %ls, Model = %ls\n", call.printer.c_str(), call.driver.c_str(),
               call.port.c_str(), call.model.c_str());
  trace.Printf(L"iOderFlag = %d\n", orderType);
  trace.Printf(L"InkLeft = %ls\n", inkLeft.c_str());
  std::wstring url;
  if (!GetNewInkOrderURL(L"INK_OrderURL", call.driver, kOrderNameIsDriver, url)) return;
  trace.Printf(L"URL = %ls\n", url.c_str());
  std::wstring tankType;
  if (!GetInkTankType(driver_value::kInkTankType, call.printer, kOrderNameIsPrinter, tankType)) {
    trace.Printf(L"After GetInkTankType\n");
    return;
  }
  trace.Printf(L"sInkTankType = %ls, length = %d\n", tankType.c_str(), static_cast<int>(tankType.size()));
  std::wstring resource;
  if (!GetResPath(resource, call.driver, call.model, call.printer)) return;
  trace.Printf(L"Resource path:%ls\n", resource.c_str());
  // A missing colour code travels as the word "empty", so the dialog does not get an empty notify
  // code. The ink code below is passed as it is.
  const std::wstring colorCode = call.colorCode.empty() ? std::wstring(L"empty") : call.colorCode;
  trace.Printf(L"Color notify code:%ls\n", colorCode.c_str());
  // The record holds bare pointers into `call` and the locals above. They stay valid because
  // DoModal returns before those strings go away; a dialog must not keep them for later.
  InkOrderExpInfo record = {};
  record.printerName = call.printer.c_str();
  record.driverName = call.driver.c_str();
  record.portName = call.port.c_str();
  record.modelId = call.model.c_str();
  record.orderType = orderType;
  record.inkRemain = inkLeft.c_str();
  record.orderUrl = url.c_str();
  record.inkTankType = tankType.c_str();
  record.notifyCode = colorCode.c_str();
  record.inkCode = call.inkCode.c_str();
  CInkOrderDlgCall(dialog).DoModal(resource, record);
}

int CInkOrderDlgCall::DoModal(const std::wstring& resourcePath, const InkOrderExpInfo& record) {
  CTraceScope trace(L"CInkOrderDlgCall::DoModal() : start");
  if (resourcePath.empty()) return 2;
  common::UniqueModule library = common::LoadOutsideModule(resourcePath);
  if (!library) return 2;
  trace.Printf(L"Before InkOrder DoModal\n");
  // The library has to stay loaded while the dialog runs on its handle. The dialog's own result is
  // passed through.
  const int result = dialog_.DoModal(library.get(), &record);
  trace.Printf(L"After InkOrder DoModal\n");
  return result;
}

int ExecuteInkOrderWithSameDrivers(const std::wstring& driver, const std::wstring& model, const std::wstring& mode) {
  CTraceScope trace(L"ExecuteInkOrderWithSameDrivers() : start");
  trace.Printf(L"DriverName = \"%ls\"\n", driver.c_str());
  trace.Printf(L"ModelID = \"%ls\"\n", model.c_str());
  trace.Printf(L"Mode = \"%ls\"\n", mode.c_str());
  // An exact comparison, unlike OrderTypeFromMode: "menu" gives 0 here and starts nothing.
  if (mode != L"MENU") return 0;
  const std::wstring path = ProgramPath();
  trace.Printf(L"Myself Path = \"%ls\"\n", path.c_str());
  const std::wstring library =
      CDatReader().GetPrivateRegStringByDriver(driver, DriverKeyPath(driver), driver_value::kOrderingLibrary);
  trace.Printf(L"dll name = %ls\n", library.c_str());
  // The smart switch needs an ordering library that is both named and present on disk. It depends
  // on the driver alone, so one answer serves the whole loop.
  const bool smart = !library.empty() && FileExists(library);
  const PrinterList list = EnumLocalPrinters();
  if (list.printers.empty()) return 0;
  // A failure sets 0 but does not stop the loop: if the second of three printers fails, the third
  // is still tried and the result is 0. When printers exist but none uses this driver, the result
  // stays 1.
  int result = 1;
  for (const PrinterEntry& printer : list.printers) {
    if (printer.driver != driver) continue;
    std::wstring commandLine;
    const SameDriversTarget target{mode, printer.name, printer.port, driver, model};
    if (!BuildSameDriversCommandLine(path, smart, target, commandLine)) {
      trace.Printf(L"refused : a name holds a double quote\n");
      result = 0;
      continue;
    }
    if (!Execute(commandLine)) result = 0;
  }
  return result;
}

}  // namespace pellark
