/*
 * Asks whether the agent's printer still exists and removes the per-user traces of one that is
 * gone. The spooler's answer comes through a replaceable seam, and the decisions drawn from it are
 * left to the functions of the check model. CleanUp works through the Run key, the target record
 * and the ordering library; a step that finds nothing to do does not stop the next.
 */
#include "monitor/tray/frame/printer_check.h"

#include <windows.h>

#include "common/win32/library_loader.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/monitoring_target.h"
#include "monitor/core/targets/target_records.h"
#include "monitor/tray/entry/command_file.h"
#include "monitor/tray/frame/ordering_library_api.h"
#include "monitor/tray/frame/printer_check_model.h"
#include "monitor/tray/log/tray_log.h"

namespace quillon {

namespace {

void DeleteRecord(const std::wstring& name, int kind) {
  std::wstring path;
  if (pellark::GetTargetPrnKey(name, kind, path) != 0) return;
  RecordKeyPath record;
  if (!SplitRecordPath(path, record)) return;
  pellark::CRegistryKey list(HKEY_CURRENT_USER, record.list.c_str(), false, KEY_ALL_ACCESS);
  if (!list.IsOpen()) return;
  // A record that still holds a subkey stays.
  TrayLogInt(L"RegDeleteKey", static_cast<int>(::RegDeleteKeyW(list.Handle(), record.name.c_str())));
}

void CloseOrdering(const std::wstring& driver, const std::wstring& printer) {
  const std::wstring file = pellark::CDatReader().GetPrivateRegStringByDriver(driver, pellark::DriverKeyPath(driver),
                                                                              pellark::driver_value::kOrderingLibrary);
  if (file.empty()) return;
  common::UniqueModule library = common::LoadOutsideModule(file);
  if (!library) return;
  const auto close =
      reinterpret_cast<OrderingCloseExW>(reinterpret_cast<void*>(::GetProcAddress(library.get(), kOrderingCloseEntry)));
  // The module stays loaded until library goes out of scope, after the call has returned. With no
  // printer name the entry is not called.
  if (close && !printer.empty()) TrayLogInt(L"FY07DurvanCloseExW", close(printer.c_str()));
}

}  // namespace

pellark::PrinterPresence CPrinterCheck::Presence() const {
  if (!AsksSpooler(printer_)) return pellark::PrinterPresence::kPresent;
  return pellark::PrinterPresenceSeam().Active().Query(printer_);
}

bool CPrinterCheck::Gone() const {
  const pellark::PrinterPresence presence = Presence();
  if (presence == pellark::PrinterPresence::kUnknown) TrayLog(L"Printer not reachable, kept");
  return PrinterGone(presence);
}

bool CPrinterCheck::MonitoringEnds() const {
  const pellark::PrinterPresence presence = Presence();
  // The order matters: IsRkvInvalid is asked only about a printer that is present, so an unknown
  // or gone one never reaches it.
  const bool switchedOff = AsksMonitoringSwitch(presence) && pellark::IsRkvInvalid(printer_) != 0;
  return quillon::MonitoringEnds(presence, switchedOff);
}

void CPrinterCheck::CleanUp() {
  const std::wstring& name = AgentName(printer_, port_);
  // The command file is handled while the Run value still stands, since the call gets only that
  // value's key and name to go by.
  DeleteRunValueCommandFile(HKEY_CURRENT_USER, kRunKeyPath, name.c_str());
  {
    pellark::CRegistryKey run(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_ALL_ACCESS);
    if (run.IsOpen()) run.DeleteValue(name.c_str());
  }
  DeleteRecord(name, RecordKind(printer_));
  CloseOrdering(driver_, printer_);
  // Set here but not tested here: a caller that wants the clean-up done once has to look at
  // CleanedUp first.
  cleanedUp_ = true;
}

}  // namespace quillon
