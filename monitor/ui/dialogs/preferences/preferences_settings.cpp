// The preferences' settings in the printer's record, the notification
// rows, the shared check box and the monitoring service.
#include <shlobj.h>

#include "common/win32/library_loader.h"
#include "monitor/core/agent_control/agent_control.h"
#include "monitor/core/bidi/check_bid.h"
#include "monitor/core/datafile/os_version.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/monitoring/printing_status.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/monitoring_target.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/agent_wait/agent_wait_dialog.h"
#include "monitor/ui/dialogs/preferences/preferences_dialog.h"
#include "monitor/ui/dialogs/preferences/preferences_platform.h"

namespace pellark {
namespace {

// Stands in when serviceName_ is empty. ServiceDestinationFolder still gets the empty name then
// and chooses the system folder.
constexpr wchar_t kDefaultServiceName[] = L"GFEWW_QR_OCNU1_28";

// Joins the two halves so that times compare as one number: high 1 and low 0 give 4294967296.
uint64_t Ticks(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// A value of the record, seeded from the profile when absent.
uint32_t SeededValue(CRegistryKey& key, const wchar_t* name, uint32_t profileValue) {
  const int32_t value = key.QueryDwordOr(name);
  if (value != -1) return static_cast<uint32_t>(value);
  // The profile's number is stored and returned as it is; the callers narrow it to the allowed
  // range afterwards.
  key.SetDword(name, profileValue);
  return profileValue;
}

std::wstring CommonAppDataFolder() {
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) {
    // An empty folder makes ServiceDestinationFolder fall back to the system folder.
    return std::wstring();
  }
  return folder;
}

}  // namespace

int CRkvEnvDlg::GetFromReg() {
  // A record made without its defaults (no per-model library) still holds
  // the preferences: only a record that does not open fails.
  int kind = 0;
  // Fills keyPath_, on which the rest of this class's registry work depends, so it comes before
  // the key is opened.
  EnsureMonitoringTarget(PrinterName, PortName, ModelID, kind, keyPath_, nullptr);
  CRegistryKey key(HKEY_CURRENT_USER, keyPath_.c_str(), false, KEY_ALL_ACCESS);
  if (keyPath_.empty() || !key.IsOpen()) return 0;
  // With noSound_ set the stored value is neither read nor seeded.
  sound_ = noSound_ ? 0 : KeptFlag(SeededValue(key, L"SoundNotifyEnable", ProfileNumber(L"SoundNotifyEnable")));
  trayShown_ = KeptFlag(SeededValue(key, L"TrayIconEnable", ProfileNumber(L"TrayIconEnable"))) == 1;
  picture_ = KeptPicture(SeededValue(key, L"TrayIconSelected", ProfileNumber(L"TrayIconSelected")));
  key.Close();
  CCheckBid bid(DriverName, PrinterName);
  generation_ = bid.Generation();
  // Keeps the starting state beside the current one; OnOK switches the agent only when the two
  // differ.
  agentAllowed_ = agentAllowedStart_ = bid.IsAgentMonitoringAllowed() == 1;
  // A virtual call: in the ink-order form it fills that form's check boxes too.
  UpdateData(false);
  return 1;
}

int CRkvEnvDlg::SetToReg() {
  CRegistryKey key(HKEY_CURRENT_USER, keyPath_.c_str(), false, KEY_ALL_ACCESS);
  if (keyPath_.empty() || !key.IsOpen()) return 0;
  // Brings the fields up to date from the controls before anything is written.
  UpdateData(true);
  key.SetDword(L"SoundNotifyEnable", noSound_ ? 0 : sound_);
  key.SetDword(L"TrayIconEnable", trayShown_ ? 1 : 0);
  key.SetDword(L"TrayIconSelected", picture_);
  CRegistryKey notify(HKEY_CURRENT_USER, (keyPath_ + L"\\Notify").c_str(), true, KEY_ALL_ACCESS);
  // The sound and tray values are already stored when this fails; only the notification states are
  // lost.
  if (!notify.IsOpen()) return 0;
  for (int i = 0; i < list_.RowCount(); ++i) {
    const NotifyRow row = list_.Row(i);
    for (NotifyRow& record : records_) {
      // Rows and records are matched by item number, so the order of the list does not matter. The
      // record is updated along with the registry.
      if (record.item != row.item) continue;
      record.state = row.state;
      notify.SetDword(NotifyValueName(record.item).c_str(), record.state);
    }
  }
  return 1;
}

// The rows keep the order of the item list.
int CRkvEnvDlg::CreateNtfyList() {
  CTraceScope trace(L"CRkvEnvDlg::CreateNtfyList");
  // Runs before the values are read, so that the loop below finds the seeded ones.
  SeedNotifyItemValues(keyPath_, ModelID, ProfilePath);
  const std::wstring subKey = keyPath_ + L"\\Notify";
  trace.Printf(L"strNtfySubKey = %ls\n", subKey.c_str());
  CRegistryKey notify(HKEY_CURRENT_USER, subKey.c_str(), true, KEY_ALL_ACCESS);
  records_.clear();
  // GetNotifyItem receives the index by address, and the loop ends at its first result other than
  // 0.
  int index = 0;
  std::wstring text;
  int item = 0;
  while (GetNotifyItem(Resources(), &index, text, &item) == 0) records_.push_back({text, 0, item});
  for (NotifyRow& record : records_) {
    const std::wstring name = NotifyValueName(record.item);
    const int32_t value = notify.QueryDwordOr(name.c_str());
    trace.Printf(L"lRet = %d, Status = %d\n", value == -1 ? 2 : 0, value);
    uint32_t state = static_cast<uint32_t>(value);
    // An item still without a value takes its profile number: item 7 reads "ITEM007" and is stored
    // under "007". Only the state shown is narrowed to 0 or 1.
    if (value == -1) {
      state = ProfileNumber(NotifyProfileKey(record.item).c_str());
      notify.SetDword(name.c_str(), state);
    }
    record.state = KeptFlag(state);
    list_.AddRow(record);
  }
  // Comes after the last row because the widest text sets the column width.
  list_.FitColumns();
  return 1;
}

bool CRkvEnvDlg::IsEnableSharedCheck() {
  CTraceScope trace(L"CRkvEnvDlg::IsEnableSharedCheck");
  const int32_t type = AgentDriverValuesSeam().Active().AgentType(DriverName, PrinterName);
  if (type == 0) trace.Printf(L"0 == SAgentType\n");
  // Only type 0 speaks against the shared check box; a negative type passes.
  return type != 0;
}

bool CRkvEnvDlg::IsAdministrator() { return AdministratorSeam().Active().IsAdministrator(); }

bool CRkvEnvDlg::IsNwLink() {
  // Later generations are answered without a look at the registry. For the others it is enough
  // that the key opens; no value is read.
  if (generation_ >= 2) return false;
  return CRegistryKey(HKEY_LOCAL_MACHINE, L"Enum\\Network\\NWLINK", false).IsOpen();
}

int CRkvEnvDlg::ChkSRP() {
  CTraceScope trace(L"CRkvEnvDlg::ChkSRP");
  const std::wstring name = serviceName_.empty() ? std::wstring(kDefaultServiceName) : serviceName_;
  trace.Printf(L"ServiceName : %ls\n", name.c_str());
  return ServiceStateSeam().Active().State(name);
}

int CRkvEnvDlg::IsServiceFileNewer(const std::wstring& source, std::wstring& destination) {
  const std::wstring folder = ServiceDestinationFolder(serviceName_, CommonAppDataFolder(), common::SystemFolderW());
  if (folder.empty()) return -1;
  // Set before the source is opened, so the caller has the path even when the result is -3.
  destination = ServiceDestinationPath(folder, source);
  common::UniqueFile in(::CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!in) return -3;
  FILETIME sourceWrite{};
  ::GetFileTime(in.get(), nullptr, nullptr, &sourceWrite);
  // A destination that cannot be opened counts as missing, which gives 1 whatever its date.
  common::UniqueFile out(
      ::CreateFileW(destination.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  FILETIME destinationWrite{};
  if (out) ::GetFileTime(out.get(), nullptr, nullptr, &destinationWrite);
  return ServiceFileNewer(static_cast<bool>(out), Ticks(sourceWrite), Ticks(destinationWrite)) ? 1 : 0;
}

// Installing copies the program into its folder first (made when missing);
// a failed copy starts nothing.
int CRkvEnvDlg::SetSRP(bool install) {
  CTraceScope trace(L"CRkvEnvDlg::SetSRP");
  std::wstring source;
  GetRkvServiceExePath(source, DriverName, ModelID, PrinterName);
  // Returns -1 without a source or folder, -2 when the source cannot be read or copied, and 1 once
  // the command has been handed over. That 1 does not say the service is already installed or
  // gone.
  if (source.empty()) return -1;
  trace.Printf(L"Source ServiceName : %ls\n", source.c_str());
  {
    // Only tests that the source can be read; the block closes the handle before the copy.
    common::UniqueFile in(
        ::CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!in) return -2;
  }
  const std::wstring folder = ServiceDestinationFolder(serviceName_, CommonAppDataFolder(), common::SystemFolderW());
  if (folder.empty()) return -1;
  const std::wstring destination = ServiceDestinationPath(folder, source);
  trace.Printf(L"Destination ServiceName : %ls\n", destination.c_str());
  if (install) {
    ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    // FALSE lets the copy replace an existing file. Windows refuses that while the program is
    // running, which is why UpdateService removes the service first.
    if (!::CopyFileW(source.c_str(), destination.c_str(), FALSE)) return -2;
  }
  // Removal also runs the copy in the destination folder, not the source.
  RunCommandLine(ServiceCommandLine(destination, install));
  return 1;
}

int CRkvEnvDlg::UpdateService() {
  std::wstring source;
  GetRkvServiceExePath(source, DriverName, ModelID, PrinterName);
  if (source.empty()) return -1;
  std::wstring destination;
  const int newer = IsServiceFileNewer(source, destination);
  // Passes on 0 for an up-to-date copy and the negative codes, with the service left alone.
  if (newer != 1) return newer;
  SetSRP(false);
  // Removal runs in a process of its own, so the service is polled until it is gone, for at most
  // 20 x 500 ms = 10 seconds. The install is tried after that in either case.
  for (int i = 0; i < 20 && ChkSRP() >= 0; ++i) ::Sleep(500);
  return SetSRP(true);
}

void CRkvEnvDlg::InitSharedCheck() {
  if (!sharedApplicable_) return;
  CCheckBid bid(DriverName, PrinterName);
  SharedCheckFacts facts;
  facts.nt = platformId_ == kPlatformNt;
  facts.shareEnabled = bid.IsShareEnabled() == 1;
  facts.smart = smart_;
  if (facts.shareEnabled) facts.enableSharedCheck = IsEnableSharedCheck();
  // The same test as at the top of PlanSharedCheck. When it fails the plan ignores the remaining
  // facts, so the questions about rights, agent and service are not asked.
  const bool goesOn = facts.shareEnabled && !(facts.smart && !facts.enableSharedCheck);
  if (facts.nt && goesOn) {
    facts.administrator = IsAdministrator();
    facts.agentAllowed = bid.IsAgentMonitoringAllowed() == 1;
    facts.serviceState = ChkSRP();
  }
  const SharedCheckPlan plan = PlanSharedCheck(facts);
  if (plan.disable) {
    ::EnableWindow(::GetDlgItem(hWnd, IDC_PREF_SHARED), FALSE);
    // Marks only a check box that does not apply to this printer. One greyed for lack of
    // administrator rights leaves the flag alone.
    if (!goesOn) sharedDisabled_ = true;
  }
  switch (plan.action) {
    case ServiceAction::kInstall:
      SetSRP(true);
      break;
    case ServiceAction::kUpdate:
      UpdateService();
      break;
    case ServiceAction::kRemove:
      SetSRP(false);
      break;
    case ServiceAction::kNone:
      break;
  }
  if (!facts.nt && goesOn && agentAllowed_ && IsNwLink()) {
    ShowNetwareNotice();
    StartSetupProgram(nullptr, false);
    // Both are cleared together so that OnOK sees no change and does not start the switch.
    agentAllowed_ = agentAllowedStart_ = false;
  }
}

void CRkvEnvDlg::OnOK() {
  UpdateData(true);
  // A virtual call, so the ink-order form saves its own values here as well. The result is not
  // used, and the dialog closes even when the record could not be opened.
  SetToReg();
  if (agentAllowed_ != agentAllowedStart_) {
    CWaitDlg wait(DriverName, PrinterName, ResourcePath, hWnd);
    // Result 0 means the switch did not run; PlanServiceAfterOk receives that as switchRan.
    const int result = wait.DoModal(agentAllowed_ ? 1 : 0);
    if (platformId_ == kPlatformNt) {
      // Asked anew, because the switch may have changed the answer that GetFromReg stored.
      const bool allowed = CCheckBid(DriverName, PrinterName).IsAgentMonitoringAllowed() == 1;
      // With the service missing (-1) and the switch run to turn the agent on, the plan is to
      // install; with it present and the agent not allowed, to remove.
      const ServiceAction action = PlanServiceAfterOk(ChkSRP(), allowed, result != 0, agentAllowed_);
      if (action == ServiceAction::kInstall) SetSRP(true);
      if (action == ServiceAction::kRemove) SetSRP(false);
    }
  }
  ::EndDialog(hWnd, IDOK);
}

}  // namespace pellark
