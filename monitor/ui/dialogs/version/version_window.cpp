// The version dialog's message switch and the reads that fill its lines.
#include <vector>

#include "common/win32/library_loader.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/version/version_dialog.h"
#include "monitor/ui/dialogs/version/version_model.h"

namespace pellark {
namespace {

constexpr wchar_t kBidiInfoKey[] = L"Software\\NAVIR\\DUOAPIInfo";

// GetModuleFileNameW returns the full buffer size when it had to cut the path, so a result equal
// to the size means another try with twice the room, 260 and then 520 characters. A result of 0 is
// a failure and gives an empty path.
std::wstring OwnModuleFile() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(OwnModule(), path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::wstring();
    if (n < path.size()) return std::wstring(path.data(), n);
    path.resize(path.size() * 2);
  }
}

}  // namespace

CVersionDlg::CVersionDlg(HWND parent) : CBaseLoopDlg(IDD_VERSION, parent) {}

// The nine controls must have consecutive ids starting at IDC_VERSION_PROFILE. The other methods
// find a control by subtracting that id from its own, so a renumbered resource or a reordered
// array would put versions on the wrong lines.
void CVersionDlg::AttachControls(HWND hwnd) {
  for (int i = 0; i < 9; ++i) items_[i].hWnd = ::GetDlgItem(hwnd, IDC_VERSION_PROFILE + i);
}

// An empty version leaves the control as it is, so callers can pass on the result of a failed read
// without testing it.
void CVersionDlg::SetVersion(CBaseWnd& item, const std::wstring& version) {
  if (!version.empty()) item.SetWindowText(VersionLineText(version));
}

// TRUE marks a message as handled, and FALSE leaves it to the dialog manager's default handling.
// The OK button ends the loop with IDOK; Esc and the close box both end it with IDCANCEL.
INT_PTR CVersionDlg::DlgProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        EndLoopDialog(IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {  // Esc: as the close box
        EndLoopDialog(IDCANCEL);
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      EndLoopDialog(IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

// Fills the lines from separate sources: the profile, the program files, the registry and the
// bidirectional library. One missing source leaves its own line without a version and does not
// stop the rest. The library file name has to be read before the later lines, because it decides
// which of them are visible.
BOOL CVersionDlg::OnInitDialog() {
  const CBaseInfo info = GetMonitorContext().BaseInfo();
  CBaseWnd& profile = items_[IDC_VERSION_PROFILE - IDC_VERSION_PROFILE];
  CBaseWnd& statusProgram = items_[IDC_VERSION_STATUS_PROGRAM - IDC_VERSION_PROFILE];
  CBaseWnd& library = items_[IDC_VERSION_LIBRARY - IDC_VERSION_PROFILE];
  CBaseWnd& driverProgram = items_[IDC_VERSION_DRIVER_PROGRAM - IDC_VERSION_PROFILE];

  std::wstring profilePath;
  GetProfilePath(profilePath, info.DriverName, info.ModelID, info.PrinterName);
  // The array has one element more than the size passed to the read and starts zeroed, so the text
  // is terminated in any case.
  wchar_t profileVersion[MAX_PATH + 1] = {};
  ::GetPrivateProfileStringW(info.ModelID.c_str(), L"NVWVER", L"N/A", profileVersion, MAX_PATH,
                             profilePath.c_str());
  // "N/A" is the default handed to the profile read, so getting it back means that the key or its
  // section is missing, and the control is left alone.
  if (std::wstring(profileVersion) != L"N/A") SetVersion(profile, profileVersion);

  std::wstring path;
  if (GetEnvExePath(path, info.DriverName, info.ModelID, info.PrinterName)) {
    SetVersion(statusProgram, FileProductVersion(path));
  }
  // This is the version of the module that holds this code, which need not be the program that
  // started the process.
  SetVersion(library, FileProductVersion(OwnModuleFile()));

  CRegistryKey driverKey(HKEY_LOCAL_MACHINE, DriverKeyPath(info.DriverName).c_str(), false);
  const std::wstring libraryFile =
      BidiLibraryFile(driverKey.IsOpen(), driverKey.QueryString(L"DUOAPI32", L""));
  ShowBidiLine(info.DriverName, libraryFile);

  if (ShowsDriverProgramLine(libraryFile)) {
    if (GetDriverFilePath(path, L"K_SRCV", L"", info.DriverName, info.ModelID, info.PrinterName)) {
      SetVersion(driverProgram, FileProductVersion(path));
    }
  } else {
    // The label goes together with its value; hiding one alone would leave half a line in the
    // dialog.
    driverProgram.ShowWindow(SW_HIDE);
    items_[IDC_VERSION_DRIVER_LABEL - IDC_VERSION_PROFILE].ShowWindow(SW_HIDE);
  }

  bool pair = false;
  {
    // The library is loaded just to see whether it loads and has the export; no function in it is
    // called here. The test of `bidi` before GetProcAddress keeps the lookup from running on a
    // null module.
    common::UniqueModule bidi = common::LoadOutsideModule(libraryFile);
    pair = ShowsLibraryPair(libraryFile, static_cast<bool>(bidi),
                            bidi && ::GetProcAddress(bidi.get(), "DUOGetEnvInfo") != nullptr);
  }  // the library is freed here, whatever it answered
  // Both controls are set either way, so their visibility does not depend on how the template
  // defines them.
  const int pairCommand = pair ? SW_SHOW : SW_HIDE;
  items_[IDC_VERSION_PAIR_FIRST - IDC_VERSION_PROFILE].ShowWindow(pairCommand);
  items_[IDC_VERSION_PAIR_SECOND - IDC_VERSION_PROFILE].ShowWindow(pairCommand);

  ::ShowWindow(hWnd, SW_SHOW);
  return TRUE;
}

// Gathers the facts and leaves the decision to PlanBidiVersionLine. A hidden line and a line
// without a version are different results: the first hides value and label, the second leaves both
// visible with the value's text unchanged.
void CVersionDlg::ShowBidiLine(const std::wstring& driver, const std::wstring& libraryFile) {
  BidiVersionFacts facts;
  facts.generation = GetDuoapiVersion(driver.c_str(), nullptr);
  facts.libraryFile = libraryFile;
  CRegistryKey driverKey(HKEY_LOCAL_MACHINE, DriverKeyPath(driver).c_str(), false);
  facts.driverKeyOpened = driverKey.IsOpen();
  facts.agentType = driverKey.QueryDword(L"SAgentType", 0);
  facts.networkAddOn = !driverKey.QueryString(L"ADDNETWORK_NAME", L"").empty();
  CRegistryKey infoKey(HKEY_LOCAL_MACHINE, kBidiInfoKey, false);
  facts.infoKeyOpened = infoKey.IsOpen();
  facts.baseVersion = infoKey.QueryString(L"DUOAPIVersion", L"");
  // "Version" is a fallback, read when "DUOAPIVersion" is missing or empty; the two are not
  // combined.
  if (facts.baseVersion.empty()) facts.baseVersion = infoKey.QueryString(L"Version", L"");
  facts.version4 = infoKey.QueryString(L"DUOAPI4Version", L"");
  facts.version2 = infoKey.QueryString(L"DUOAPI2Version", L"");

  const BidiVersionLine line = PlanBidiVersionLine(facts);
  CBaseWnd& item = items_[IDC_VERSION_BIDI - IDC_VERSION_PROFILE];
  if (!line.shown) {
    item.ShowWindow(SW_HIDE);
    items_[IDC_VERSION_BIDI_LABEL - IDC_VERSION_PROFILE].ShowWindow(SW_HIDE);
    return;
  }
  SetVersion(item, line.version);
}

}  // namespace pellark
