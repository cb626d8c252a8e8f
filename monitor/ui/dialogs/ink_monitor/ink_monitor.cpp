// The ink-monitor popup over the registry, the launch file and the process
// start.
#include "monitor/ui/dialogs/ink_monitor/ink_monitor.h"

#include <windows.h>

#include "common/win32/unique_handle.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

constexpr wchar_t kInitialize[] = L"Initialize";
constexpr wchar_t kDisable[] = L"Disable";

InkSlotRecord ReadSlot(const CRegistryKey& key) {
  InkSlotRecord record;
  record.color = key.QueryString(L"Color", L"");
  record.inkRemain = key.QueryDword(L"InkRemain", 0);
  record.popup = key.QueryDword(L"Popup", 0);
  record.isPopup = key.QueryDword(L"IsPopup", 0);
  return record;
}

// Another cartridge writes the whole record (a new key has no values yet);
// otherwise only what changed.
void WriteSlot(CRegistryKey& key, const InkSlotRecord& before, const InkSlotRecord& after) {
  const bool fresh = after.color != before.color;
  if (fresh || after.popup != before.popup) key.SetDword(L"Popup", after.popup);
  if (fresh || after.inkRemain != before.inkRemain) key.SetDword(L"InkRemain", after.inkRemain);
  if (fresh || after.isPopup != before.isPopup) key.SetDword(L"IsPopup", after.isPopup);
  if (fresh) key.SetString(L"Color", after.color.c_str());
}

// Deletes every subkey of the user's key, the first one each time; a key
// that will not go (or comes back) ends it rather than trying forever.
void ForgetSlots(CRegistryKey& userKey) {
  std::wstring last;
  for (;;) {
    const std::wstring first = userKey.EnumKey(0);
    if (first.empty() || first == last) return;
    if (userKey.RecurseDeleteKey(first.c_str()) != 1) return;
    last = first;
  }
}

}  // namespace

std::wstring InkMonitorMachineKey(const std::wstring& driver) { return L"software\\NAVIR\\" + driver + L" IC_JP"; }

void PopupInkMonitor(const InkMonitorTarget& target, const StatusBuff* status) {
  CTraceScope trace(L"CDetail::PopupInkMonitor");
  if (target.names.driver.empty() || target.printerKey.empty()) return;

  DWORD initialize = 0;
  DWORD disable = 0;
  const std::wstring machinePath = InkMonitorMachineKey(target.names.driver);
  CRegistryKey machine(HKEY_LOCAL_MACHINE, machinePath.c_str(), false, KEY_READ);
  if (machine.IsOpen()) {
    initialize = machine.QueryDword(kInitialize, 0);
    disable = machine.QueryDword(kDisable, 0);
  }
  CRegistryKey user(HKEY_CURRENT_USER, (target.printerKey + L"\\IC_JP").c_str(), true);
  if (!user.IsOpen()) return;
  user.SetDword(kInitialize, initialize);
  user.SetDword(kDisable, disable);
  if (initialize != 0) {
    ForgetSlots(user);
    user.SetDword(kInitialize, 0);
    // Only an administrator may clear the machine's switch; a user who may
    // not still reads it, and forgets the slots each time.
    CRegistryKey(HKEY_LOCAL_MACHINE, machinePath.c_str(), false, KEY_SET_VALUE).SetDword(kInitialize, 0);
  }
  if (disable == 1) {
    trace.Printf(L"InkMonitorPopup Disable    = %d\n", static_cast<int>(disable));
    return;
  }
  if (!status) {
    trace.Printf(L"Don't Get Status\n");
    return;
  }

  const size_t slots = InkMonitorSlotCount(target.inkCount);
  for (size_t i = 0; i < slots; ++i) {
    CRegistryKey slotKey(HKEY_CURRENT_USER, InkSlotKeyPath(target.printerKey, static_cast<uint32_t>(i)).c_str(), true);
    if (!slotKey.IsOpen()) return;
    const wchar_t* letters = InkLettersOf(status->wInkCode[i]);
    if (!letters) return;  // a cartridge this check does not know ends it
    const InkSlotRecord before = ReadSlot(slotKey);
    WriteSlot(slotKey, before, UpdateInkSlot(before, letters, status->byInkRemain[i]));
  }
  trace.Printf(L"InkStatus Write Registry Complete\n");

  CInkMonitor monitor;
  for (const InkMonitorRequest& request : PlanInkMonitorRequests(*status, slots)) {
    monitor.InkMonitorExec(target.names, target.printerKey, request.kind, request.slot);
  }
}

bool CInkMonitor::InkMonitorExec(const InkMonitorNames& names, const std::wstring& printerKey,
                                 const std::wstring& kind, uint32_t slot) {
  CTraceScope trace(L"CInkMonitor::InkMonitorExec");
  slot_ = slot;
  {
    // The monitor program holds this mutex while it shows this ink.
    common::UniqueHandle shown(::OpenMutexW(SYNCHRONIZE, FALSE, InkMonitorMutexName(names.printer, slot).c_str()));
    if (shown) {
      trace.Printf(L"Mutex Find\n");
      return false;
    }
  }
  const std::wstring slotPath = InkSlotKeyPath(printerKey, slot);
  {
    CRegistryKey slotKey(HKEY_CURRENT_USER, slotPath.c_str(), false, KEY_READ);
    if (!slotKey.IsOpen() || !InkPopupAllowed(ReadSlot(slotKey), kind)) {
      trace.Printf(L"PopupCheck FALSE\n");
      return false;
    }
  }

  CDatReader data;
  const std::wstring program = data.GetPrivateRegString(names.printer, DriverKeyPath(names.driver), L"INKMONITOR_NAME");
  std::wstring text;
  std::wstring missing;
  if (!InkMonitorLaunchText(names, kind, slot, text, missing)) {
    if (!missing.empty()) trace.Printf(L"%ls\n", missing.c_str());
    return false;
  }
  text.push_back(L'\0');  // the file holds the terminating zero too
  std::wstring commandLine;
  if (!StartWithLaunchFile(program, text, commandLine)) return false;
  CRegistryKey slotKey(HKEY_CURRENT_USER, slotPath.c_str(), false, KEY_READ | KEY_SET_VALUE);
  slotKey.SetDword(L"Popup", InkPopupAfter(kind));
  return true;
}

}  // namespace pellark
