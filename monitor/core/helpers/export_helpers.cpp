/*
 * Answers small questions about printers, the user and the process from the spooler, the registry,
 * the bidirectional library and the system, and turns failures into plain return values. The
 * functions mostly stand alone and keep no state of their own. GetTimerNum and CheckIniFlagIC_JP
 * depend on the shared monitor context, which must already hold the resource module and the user's
 * key path. CheckIniFlagIC_JP is also the one that changes the registry; the others here only read
 * it.
 */
#include "monitor/core/helpers/export_helpers.h"

#include <winspool.h>

#include <vector>

#include "common/win32/resource_string.h"
#include "monitor/core/bidi/duo_api.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/helpers/decimal_text.h"
#include "monitor/core/helpers/printer_names.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/printer_info.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/spooler/printer_records.h"
#include "monitor/core/targets/target_records.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

constexpr int kDefaultTimer = 10;
constexpr int kMinTimer = 2;
constexpr int kMaxTimer = 60;

// The spooler's name of the printer; empty when it is not read.
std::wstring SpoolerName(const std::wstring& printer, PrinterAccess access, CTraceScope& trace) {
  std::vector<unsigned char> buffer;
  const SpoolerRead read = ReadPrinterInfo2(printer, access, buffer);
  if (read == SpoolerRead::kNotOpened) {
    trace.Printf(L"Error OpenPrinter, LastError = %d\n", static_cast<int>(::GetLastError()));
    return std::wstring();
  }
  if (read != SpoolerRead::kRead) {
    trace.Printf(L"Error GetPrinter, LastError = %d\n", static_cast<int>(::GetLastError()));
    return std::wstring();
  }
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  // The structure's strings lie in the same buffer, so the name is copied out before the buffer is
  // freed.
  return info->pPrinterName ? std::wstring(info->pPrinterName) : std::wstring();
}

}  // namespace

int GetTimerNum() {
  CTraceScope trace(L"GetTimerNum()");
  int32_t timer = 0;
  if (!ParseDecimal(common::ResourceString(GetMonitorContext().GetResourceModule(), IDS_MONITOR_TIMER), timer)) timer = 0;
  trace.Printf(L"nTimer = %d\n", static_cast<int>(timer));
  // A number outside the range is replaced, not moved to the nearer limit: 61 gives 10, not 60. A
  // text that is no number was set to 0 above and so ends here too.
  return timer < kMinTimer || timer > kMaxTimer ? kDefaultTimer : timer;
}

int CheckModelID(const std::wstring& printer, const std::wstring& model) {
  CTraceScope trace(L"CheckModelID");
  CDuoApi duo;
  if (!duo.IsEnable()) {
    trace.Printf(L"Error : duoapi is disable\n");
    return -1;
  }
  trace.Printf(L"Name = %ls\n", printer.c_str());
  if (printer.empty()) return -1;
  const std::wstring deviceId = duo.GetDeviceID(kDuoNameIsPrinter, printer.c_str());
  // The result belongs to the GetDeviceID call just before, on the same object, so it has to be
  // read after that call and before another one.
  const int32_t result = duo.GetDeviceIDResult();
  trace.Printf(L"DUOAPI last error = %d\n", static_cast<int>(result));
  if (result < 0) return result;
  trace.Printf(L"DeviceID : %ls\n", deviceId.c_str());
  return MatchDeviceModel(deviceId, model) == ModelMatch::kSame ? 1 : -1;
}

int GetNationCode() {
  int32_t code = 0;
  CRegistryKey debug(HKEY_CURRENT_USER, L"Software\\Navir\\RKV3\\Debug", false, KEY_READ);
  const std::wstring forced = debug.QueryString(L"Debug_Nation", L"", 0);
  // Once the debug value is set it decides alone: if it is not a number, the result is -1 and the
  // system's value is not consulted.
  if (!forced.empty()) return ParseDecimal(forced, code) ? code : -1;
  CRegistryKey geo(HKEY_CURRENT_USER, L"Control Panel\\International\\Geo", false, KEY_READ);
  const std::wstring nation = geo.QueryString(L"Nation", L"", 0);
  if (nation.empty() || !ParseDecimal(nation, code)) return -1;
  return code;
}

int CheckIniFlagIC_JP(const std::wstring& model, int* envCheck) {
  CTraceScope trace(L"CheckIniFlagIC_JP");
  const std::wstring userKey = GetMonitorContext().BaseInfo().CurrentUserKey;
  if (userKey.empty() || model.empty()) return -1;  // no printer described: no key of the user to copy into
  const std::wstring userPath = userKey + L"\\IC_JP";
  {
    CRegistryKey user(HKEY_CURRENT_USER, userPath.c_str(), false, KEY_READ);
    if (user.IsOpen()) {
      trace.Printf(L"HKCU IC_JP already exist\n");
      // A user's key without "EnvCheck" counts as 1, the value a fresh copy gets.
      if (envCheck) *envCheck = static_cast<int>(user.QueryDword(L"EnvCheck", 1));
      return 1;
    }
  }
  const std::wstring machinePath = L"software\\NAVIR\\" + model + L" IC_JP";
  CRegistryKey machine(HKEY_LOCAL_MACHINE, machinePath.c_str(), false, KEY_READ);
  // Tested before the user's key is created. An empty user's key left behind here would make the
  // next call return 1 and skip the copy.
  if (!machine.IsOpen()) {
    trace.Printf(L"Open error : HKLM IC_JP\n");
    return -1;
  }
  const DWORD initialize = machine.QueryDword(L"Initialize", 0);
  const DWORD disable = machine.QueryDword(L"Disable", 0);
  CRegistryKey user(HKEY_CURRENT_USER, userPath.c_str(), true, KEY_ALL_ACCESS);
  if (!user.IsOpen()) {
    trace.Printf(L"Open error : HKCU IC_JP\n");
    return -1;
  }
  user.SetDword(L"Initialize", initialize);
  user.SetDword(L"Disable", disable);
  user.SetDword(L"EnvCheck", 1);
  if (envCheck) *envCheck = 1;
  // A nonzero "Initialize" asks for the user's subkeys to be removed. It is done right after the
  // copy, the only time this point is reached while the user's key exists, and the user's flag is
  // then set back to 0; the machine's stays.
  if (user.QueryDword(L"Initialize", 0) != 0) {
    for (;;) {
      // Index 0 each time, because deleting a key moves the rest down and a rising index would
      // skip some. A failed deletion must end the loop, or the same child would come back forever.
      const std::wstring child = user.EnumKey(0);
      if (child.empty() || user.RecurseDeleteKey(child.c_str()) != 1) break;
    }
    user.SetDword(L"Initialize", 0);
  }
  return 0;
}

void CenterWindowOnScreen(HWND window) {
  RECT rect = {};
  if (!::GetWindowRect(window, &rect)) return;
  // The same as (screen width - window width) / 2. A window from 100 to 500 on a screen 1920 wide
  // gives (100 + 1920 - 500) / 2 = 760.
  const int left = (rect.left + ::GetSystemMetrics(SM_CXSCREEN) - rect.right) / 2;
  const int top = (rect.top + ::GetSystemMetrics(SM_CYSCREEN) - rect.bottom) / 2;
  ::SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int IsWow64() {
  CTraceScope trace(L"IsWow64() : start");
  using IsWow64ProcessProc = BOOL(WINAPI*)(HANDLE, PBOOL);
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32");
  // Looked up at run time, so the library still loads where kernel32 does not export the function.
  auto proc = kernel ? reinterpret_cast<IsWow64ProcessProc>(
                           reinterpret_cast<void*>(::GetProcAddress(kernel, "IsWow64Process")))
                     : nullptr;
  if (!proc) {
    trace.Printf(L"IsWow64() IsWow64Process is disable\n");
    return 0;
  }
  trace.Printf(L"IsWow64() IsWow64Process is enable\n");
  BOOL wow64 = FALSE;
  if (!proc(::GetCurrentProcess(), &wow64)) {
    trace.Printf(L"IsWow64() IsWow64Process is failed\n");
    wow64 = FALSE;
  }
  trace.Printf(wow64 ? L"IsWow64() OS is 64bit edition\n" : L"IsWow64() OS is 32bit edition\n");
  // A native 64-bit process gets 0 as well, so 0 does not prove a 32-bit system.
  return wow64 ? 1 : 0;
}

int Execute(const std::wstring& commandLine) {
  CTraceScope trace(L"Execute() : start");
  trace.Printf(L"Execute - %ls\n", commandLine.c_str());
  const int started = RunCommandLine(commandLine);
  if (started) trace.Printf(L"success execute.\n");
  return started;
}

// Asks the spooler for the name as given, then for the part after the last backslash:
// \\server\queue is tried again as queue. A name without a backslash is also tried twice, the
// second time with other access rights. Null and empty names end in the fallback without asking
// the spooler.
std::wstring GetRealFriendlyName(const wchar_t* printer, const std::wstring& fallback) {
  CTraceScope trace(L"GetRealFriendlyName");
  if (!printer) return fallback;
  const std::wstring name(printer);
  std::wstring found = name.empty() ? std::wstring() : SpoolerName(name, PrinterAccess::kSpoolerDefault, trace);
  if (found.empty()) {
    const size_t slash = name.rfind(L'\\');
    const std::wstring queue = slash == std::wstring::npos ? name : name.substr(slash + 1);
    trace.Printf(L"strPrinter = %ls\n", queue.c_str());
    if (!queue.empty()) found = SpoolerName(queue, PrinterAccess::kUse, trace);
  }
  return found.empty() ? fallback : found;
}

int GetDriverNameOfPrinter(const std::wstring& printer, wchar_t* buffer, size_t chars) {
  if (!buffer || chars == 0) return 0;
  buffer[0] = L'\0';
  std::wstring driver;
  // The terminator needs room too: a name of 10 characters takes a buffer of 11. A longer name is
  // refused, not cut, and leaves the empty string set above.
  if (printer.empty() || !GetPrinterDriverName(printer, driver) || driver.size() >= chars) return 0;
  driver.copy(buffer, driver.size());
  buffer[driver.size()] = L'\0';
  return 1;
}

int IsMyTargetPrinter(const std::wstring& name, int kind) {
  CTraceScope trace(L"IsMyTargetPrinter() : start");
  trace.Printf(L"lpTarget = %ls\n", name.c_str());
  std::wstring driver;
  CDatReader reader;
  std::wstring host;
  if (kind == kTargetNameIsDriver) {
    trace.Printf(L"PARAM_TYPE_DRIVERNAME\n");
    driver = name;
    // A driver name locates the data files through the driver itself.
    host = reader.GetPrivateRegStringByDriver(driver, DriverKeyPath(driver), driver_value::kDepExe);
  } else {
    trace.Printf(L"PARAM_TYPE_PRINTERNAME\n");
    if (name.empty() || !GetPrinterDriverName(name, driver)) return 0;
    // The host program is looked up through the printer here, but DriverKeyPath still needs the
    // driver's name, so a printer whose driver is not found cannot match.
    host = reader.GetPrivateRegString(name, DriverKeyPath(driver), driver_value::kDepExe);
  }
  trace.Printf(L"strDepexeName = %ls\n", host.c_str());
  if (host.empty()) {
    trace.Printf(L"can't open resigtry. (V_RUN)\n");
    return 0;
  }
  std::vector<wchar_t> module(32768, L'\0');
  // A null module means the executable of the process, not this library.
  const DWORD n = ::GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
  // A return equal to the buffer size means the path was cut, and a cut path must not be compared.
  if (n == 0 || n >= module.size()) {
    trace.Printf(L"can't get module name.\n");
    return 0;
  }
  // The full path is compared, so a bare file name in the driver's value does not match.
  if (!SameText(std::wstring(module.data(), n), host)) {
    trace.Printf(L"can't match module name.\n");
    return 0;
  }
  trace.Printf(L"IsMyTargetPrinter() : end\n");
  return 1;
}

int GetTargetPrinterKey(const std::wstring& printer, wchar_t* buffer, size_t chars) {
  if (!buffer || chars == 0) return 0;
  buffer[0] = L'\0';
  std::wstring path;
  if (GetTargetPrnKey(printer, kTargetByPrinter, path) != 0) return 0;
  // The record's name is the last part of the path. Without a backslash, rfind gives npos, npos +
  // 1 wraps to 0 and the whole path is taken.
  const std::wstring record = path.substr(path.rfind(L'\\') + 1);
  if (record.size() >= chars) return 0;
  record.copy(buffer, record.size());
  buffer[record.size()] = L'\0';
  return 1;
}

}  // namespace pellark
