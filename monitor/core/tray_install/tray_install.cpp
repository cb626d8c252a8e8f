/*
 * Sets up the tray agent for the local printers of one driver, or for a single one of them.
 * InstallTrayIcons lets one installer run at a time and hands over to StartCallingIcon, which
 * settles target and model and then walks the printers. For each match it writes the default
 * record, reads the tray preference back, registers the start-up entry, waits for the ordering key
 * and starts the agent. The steps share their state through the printer records under
 * HKEY_CURRENT_USER, so the record must be written before the preference is read, and a missing
 * preference ends the walk.
 */
#include "monitor/core/tray_install/tray_install.h"

#include <winspool.h>

#include <algorithm>
#include <vector>

#include "common/platform/clock.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/context/redirection_binding.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/helpers/export_helpers.h"
#include "monitor/core/helpers/printer_names.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/launch/launch_params.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/launch/temp_file.h"
#include "monitor/core/monitoring/monitoring_registration.h"
#include "monitor/core/registry/redir_library.h"
#include "monitor/core/registry/redir_reg_key.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/spooler/printer_records.h"
#include "monitor/core/targets/target_records.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/core/tray_install/startup_entry.h"

namespace pellark {
namespace {

std::vector<PrinterEntry> EnumLocalPrinters(CTraceScope& trace) {
  PrinterList list = pellark::EnumLocalPrinters();
  trace.Printf(L"EnumPrinters dwNeeded = %d\n", static_cast<int>(list.needed));
  trace.Printf(L"EnumPrinters dwReturned = %d\n", static_cast<int>(list.returned));
  // A member of a local object is not moved by a plain return, so std::move spares a copy of the
  // whole printer list.
  return std::move(list.printers);
}

std::wstring DriverValue(const std::wstring& driver, const std::wstring& printer, const wchar_t* name) {
  const std::wstring keyPath = DriverKeyPath(driver);
  // A driver name that makes the path too long is answered like a missing value: callers see an
  // empty string in both cases.
  if (!FitsPathBuffer(keyPath)) return std::wstring();
  // Without a printer (the installer's walk over all of them) the files are
  // found through the driver.
  if (printer.empty()) return CDatReader().GetPrivateRegStringByDriver(driver, keyPath, name);
  return CDatReader().GetPrivateRegString(printer, keyPath, name);
}

// One driver value the installer needs, with the lines its trace shows.
struct InstallerValue {
  const wchar_t* scope;
  const wchar_t* name;
  const wchar_t* missing;
  const wchar_t* found;
};

// Gives 1 and the value, or 0 with out emptied: out is overwritten even on failure, so a caller
// cannot keep an earlier text in it.
int ReadInstallerValue(const InstallerValue& value, const std::wstring& driver, std::wstring& out,
                       const std::wstring& printer) {
  CTraceScope trace(value.scope);
  out = DriverValue(driver, printer, value.name);
  // The message is passed as an argument and not as the format, so a percent sign in it would be
  // printed as it stands.
  trace.Printf(L"%ls", out.empty() ? value.missing : value.found);
  return out.empty() ? 0 : 1;
}

}  // namespace

int InstallTrayIcons(const std::wstring& printerOption, const std::wstring& driver, const std::wstring& modelOption) {
  // Owned, so that a second installer waits until this one is done.
  common::UniqueHandle mutex(::CreateMutexW(nullptr, TRUE, kIconInstallMutex));
  // CreateMutexW grants the requested ownership only to the call that creates the mutex. A later
  // installer gets a handle with ERROR_ALREADY_EXISTS and has to wait for ownership. The error
  // code is read before any other system call here can replace it. A mutex abandoned by an ended
  // process also counts as owned, since that wait does not return WAIT_FAILED.
  const bool owned = mutex && (::GetLastError() != ERROR_ALREADY_EXISTS ||
                               ::WaitForSingleObject(mutex.get(), INFINITE) != WAIT_FAILED);
  // Runs even if the mutex could not be made or waited for, and its result is dropped: the caller
  // gets 1 also when the walk stopped early.
  StartCallingIcon(printerOption, driver, modelOption);
  // Only the owning thread may release a mutex, hence the flag. The handle itself is closed when
  // the function returns.
  if (owned) ::ReleaseMutex(mutex.get());
  return 1;
}

int StartCallingIcon(const std::wstring& printerOption, const std::wstring& driver, const std::wstring& modelOption) {
  CTraceScope trace(L"StartCallingIcon() : start");
  std::wstring target;
  if (!printerOption.empty()) {
    trace.Printf(L"option printer name is \"%ls\"\n", printerOption.c_str());
    // The option may carry a port after the name: "Test Printer G ,USB001" leads to the printer
    // "Test Printer G". Without an option, target stays empty, which below means every printer of
    // the driver.
    const std::wstring split = SplitFriendlyName(printerOption);
    target = GetRealFriendlyName(split.c_str(), split);
    trace.Printf(L"target printer name is \"%ls\"\n", target.c_str());
  }
  std::wstring model = modelOption;
  // The driver's own model is looked up only when the option gives none. Failing here happens
  // before the walk, so no record, Run value or agent has been touched.
  if (model.empty() && !GetModelID(driver, model, target)) {
    trace.Printf(L"invalid /M parameter.\n");
    return 0;
  }
  const std::vector<PrinterEntry> printers = EnumLocalPrinters(trace);
  for (size_t i = 0; i < printers.size(); ++i) {
    const PrinterEntry& p = printers[i];
    trace.Printf(L"\nPrinter Info No.%d\n", static_cast<int>(i));
    trace.Printf(L"enum printer name is \"%ls\"\n", p.name.c_str());
    // SameText ignores case. Printers of other drivers are passed over before anything is written
    // for them.
    if (!SameText(p.driver, driver)) {
      trace.Printf(L"invalid my target driver. (drvname:%ls)\n", p.driver.c_str());
      continue;
    }
    if (!IsMyTargetPrinter(p.name, kTargetNameIsPrinter)) {
      trace.Printf(L"invalid my target printer. (drvname:%ls)\n", p.driver.c_str());
      continue;
    }
    const bool execute = target.empty() || SameText(target, p.name);
    trace.Printf(L"Execute is %d\n", execute ? 1 : 0);
    if (!execute) continue;
    // The result is not tested here: what counts is whether the record now holds TrayIconEnable,
    // which the next call reads back.
    CreateDefaultRegistry(p.name, driver, model, p.port);
    DWORD enable = 0;
    if (!GetTrayIconInfo(p.name, &enable)) {
      // The defaults could not be written (no profile, no record): the
      // installation stops here, and the printers after this one are left
      // to the next installation.
      trace.Printf(L"faild get trayicon info. \n");
      return 0;
    }
    RegisterInstalledStartup(p.name, driver, p.port, model);
    CheckInkOrderReg(driver);
    // A preference of 0 does not prevent the start, it only adds /R to the agent's command file. A
    // failed start is not checked, and the walk goes on to the next printer.
    ExecuteIcon(p.name, driver, model, enable, 1);
  }
  return 1;
}

// Searches the records for the printer's name, ignoring case, and takes the first that also holds
// a TrayIconEnable value. Returns 1 when found, otherwise 0 with *enable left as it was. A null
// enable is allowed and only asks whether the preference exists.
int GetTrayIconInfo(const std::wstring& printer, DWORD* enable) {
  CTraceScope trace(L"GetTrayIconInfo() : start");
  CRegistryKey base(HKEY_CURRENT_USER, kPrinterTargetsKey, false, KEY_READ);
  if (!base.IsOpen()) {
    trace.Printf(L"can't open registry. (HKEY_CURRENT_USER\\LPRINTER_KEY)\n");
    return 0;
  }
  int found = 0;
  for (DWORD index = 0;; ++index) {
    const std::wstring record = base.EnumKey(index);
    // An empty name marks the end of the enumeration. A record that cannot be opened is merely
    // skipped, so it does not hide those after it.
    if (record.empty()) break;
    CRegistryKey key(HKEY_CURRENT_USER, (std::wstring(kPrinterTargetsKey) + L"\\" + record).c_str(), false, KEY_READ);
    if (!key.IsOpen()) {
      trace.Printf(L"can't match printer (%ls).\n", record.c_str());
      continue;
    }
    if (!SameText(key.QueryString(L"Name", L"", 0), printer)) {
      trace.Printf(L"can't match printer (V_NAME).\n");
      continue;
    }
    // The size tells a missing value from a stored 0. QueryDword with its default of 0 would give
    // the same answer for both.
    if (key.QueryValueSize(L"TrayIconEnable") == 0) {
      trace.Printf(L"can't read TrayIconEnable.\n");
      continue;
    }
    if (enable) *enable = key.QueryDword(L"TrayIconEnable", 0);
    found = 1;
    break;
  }
  trace.Printf(L"GetTrayIconInfo() : result = %ls\n", found ? L"TRUE" : L"FALSE");
  return found;
}

int CreateDefaultRegistry(const std::wstring& printer, const std::wstring& driver, const std::wstring& model,
                          const std::wstring& port) {
  CTraceScope trace(L"CreateDefaultRegistry() : start");
  CleanupMonitoringRecords();
  std::wstring path;
  // Success is the length of the path and failure is -1, so the test is for a negative number and
  // not for zero.
  if (CreateMonitoringReg(printer, path, kPathBufferChars) < 0) {
    trace.Printf(L"failed CreateMonitoringReg().\n");
    return 0;
  }
  trace.Printf(L"CreateMonitoringReg(). - %ls\n", path.c_str());
  std::wstring profile;
  // Without a profile the record made above stays, with its Setting and Timer but without the
  // model's defaults. On a new record GetTrayIconInfo then finds no TrayIconEnable, and the
  // installation stops.
  if (!GetProfilePath(profile, driver, model, printer)) return 0;
  RegisterDefaultValues(printer, driver, port, model, profile);
  trace.Printf(L"CreateDefaultRegistry() : end\n");
  return 1;
}

// Finds or creates the printer's record and returns the length of its path without the closing
// zero, or -1 with path empty. bufferChars is the size of the caller's buffer, closing zero
// included.
int CreateMonitoringReg(const std::wstring& printer, std::wstring& path, size_t bufferChars) {
  CTraceScope trace(L"CreateMonitoringReg() : start");
  trace.Printf(L"lpPrinterName = %ls, dwRegBuffSize = %d\n", printer.c_str(), static_cast<int>(bufferChars));
  path.clear();
  if (printer.empty()) return -1;
  std::wstring found;
  // A record of this printer anywhere (even behind a free number) is its record.
  if (GetTargetPrnKey(printer, kTargetByPrinter, found) != 0 &&
      CreateMonitoringTargetKey(printer, kTargetByPrinter, found) != 0) {
    trace.Printf(L"return -1\n");
    return -1;
  }
  CRegistryKey record(HKEY_CURRENT_USER, found.c_str(), false, KEY_ALL_ACCESS);
  // Written to a found record as well as to a new one: reinstalling sets Setting back to 0 and
  // Timer to 10, while the record's other values are not touched here.
  if (!record.IsOpen() || !record.SetString(L"Name", printer.c_str()) || !record.SetDword(L"Setting", 0) ||
      !record.SetDword(L"Timer", 10)) {
    return -1;
  }
  trace.Printf(L"szRegKey 2 = %ls\n", found.c_str());
  // A path of 40 characters needs a bufferChars of at least 41. The check comes after the writing,
  // so a record exists even when this returns -1.
  if (found.size() + 1 > bufferChars) return -1;
  path = found;
  return static_cast<int>(path.size());
}

// Turns the 0 for success of CleanMonitoringTargets into 1, and any other result into -1.
int CleanupMonitoringRecords() { return CleanMonitoringTargets() == 0 ? 1 : -1; }

int InvalidateMonitoringRecord(const std::wstring& recordPath) {
  {
    // The inner block closes this handle before the tree is deleted, so the function does not hold
    // open the key it is removing.
    CRegistryKey record(HKEY_CURRENT_USER, recordPath.c_str(), false, KEY_ALL_ACCESS);
    if (!record.IsOpen()) return -1;
    // Set before the deletion, whose result is not checked: if the key cannot be removed, the
    // record left behind still carries this mark.
    record.SetDword(L"Setting", 255);
  }
  DeleteRegistryTree(recordPath);
  return 0;
}

int DeleteRegistryTree(const std::wstring& keyPath) {
  // Splits the path at the last backslash: "Targets\3" becomes the parent "Targets" and the subkey
  // "3". A path without a backslash, or ending in one, gives -1, as no parent or no subkey could
  // be named.
  const size_t slash = keyPath.rfind(L'\\');
  if (slash == std::wstring::npos || slash + 1 == keyPath.size()) return -1;
  return DeleteTargetTree(keyPath.substr(0, slash), keyPath.substr(slash + 1));
}

// Returns nothing, so the caller goes on whether the key turned up or not. The walk calls it for
// each printer it handles: with two printers and no key the waiting adds up to six seconds.
void CheckInkOrderReg(const std::wstring& driver) {
  CTraceScope trace(L"CheckInkOrderReg() : start");
  const std::wstring keyPath = L"software\\NAVIR\\" + driver + L" IO_URL";
  trace.Printf(L"Check key name : %ls\n", keyPath.c_str());
  // The installer may have written the key where the user's redirection
  // puts it: a key found either way is there.
  auto found = [&] {
    // The plain registry is asked first and the redirected one only if that fails. Both keys are
    // opened anew at each call, so a key created during the wait is noticed.
    return CRegistryKey(HKEY_LOCAL_MACHINE, keyPath.c_str(), false, KEY_READ).IsOpen() ||
           CRedirRegKey(HKEY_LOCAL_MACHINE, keyPath.c_str(), false, KEY_READ).IsOpen();
  };
  if (found()) {
    trace.Printf(L"Key is found.\n");
    trace.Printf(L"CheckInkOrderReg() : end\n");
    return;
  }
  trace.Printf(L"Key is not found.\n");
  // Looks again after each sleep, so a key that appears during the second second ends the wait
  // after 2000 ms instead of 3000.
  for (int i = 1; i <= 3; ++i) {
    trace.Printf(L"Wait 1000ms x %d.\n", i);
    common::SystemClock().Sleep(1000);
    if (found()) {
      trace.Printf(L"Key is found.\n");
      break;
    }
  }
  trace.Printf(L"CheckInkOrderReg() : end2\n");
}

int ExecuteIcon(const std::wstring& printer, const std::wstring& driver, const std::wstring& model, DWORD iconInfo,
                int install) {
  CTraceScope trace(L"ExecuteIcon() : start");
  trace.Printf(L"lpPrinter : %ls\n", printer.c_str());
  trace.Printf(L"lpDriver : %ls\n", driver.c_str());
  trace.Printf(L"lpModelID : %ls\n", model.c_str());
  trace.Printf(L"dwIconInfo : %d\n", static_cast<int>(iconInfo));
  trace.Printf(L"bInstall : %d\n", install);
  // The number after /P and /M is the length of the text between the quotes: "Test Printer G" with
  // model "RKV-T100" gives /P14 "Test Printer G" and /M8 "RKV-T100", each on its own line.
  std::wstring text = L"/P" + std::to_wstring(printer.size()) + L" \"" + printer + L"\"\n/M" +
                      std::to_wstring(model.size()) + L" \"" + model + L"\"\n";
  if (iconInfo == 0) text += L"/R\n";
  if (install) text += L"/I\n";
  std::wstring agent;
  // Looked up before the temporary file is made, so a driver without an agent leaves no file
  // behind.
  if (!GetIconPath(driver, agent, printer)) {
    trace.Printf(L"can't get icon path.\n");
    return 0;
  }
  const std::vector<uint8_t> bytes = LaunchFileBytes(text);
  TempFile file;
  DWORD written = 0;
  if (!file.Write(bytes.data(), static_cast<DWORD>(bytes.size()), &written)) return 0;
  std::wstring commandLine;
  // The file is deleted only if no agent was started. After a successful start it has to stay,
  // because the new process reads its parameters from it after this function has returned.
  if (!BuildLaunchCommandLine(agent, file.FileName(), commandLine) || !Execute(commandLine)) {
    file.Delete();
    return 0;
  }
  return 1;
}

int GetIconPath(const std::wstring& driver, std::wstring& out, const std::wstring& printer) {
  return ReadInstallerValue({L"GetIconPath() : start", driver_value::kIconExe, L"invalid V_ICON (GetIconPath)\n",
                             L"GetIconPath() : end\n"},
                            driver, out, printer);
}

// An empty printer is allowed: the value is then looked up through the driver alone, which is the
// case when no printer option was given.
int GetModelID(const std::wstring& driver, std::wstring& out, const std::wstring& printer) {
  return ReadInstallerValue({L"GetModelID() : start", driver_value::kModelId, L"can't open registry. (V_MODELID)\n",
                             L"GetModelID() : end\n"},
                            driver, out, printer);
}

}  // namespace pellark
