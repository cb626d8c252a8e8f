// What the tray agent reads and changes about its printer's icon: whether
// the printer wants one, which of the three it shows, and the libraries its
// menu, icons and texts come from.
#include <windows.h>

#include "common/win32/library_loader.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/install/res_path.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/monitoring_target.h"
#include "monitor/core/targets/target_records.h"
#include "monitor/tray/frame/main_frame.h"
#include "monitor/tray/log/tray_log.h"

namespace quillon {

namespace {

constexpr wchar_t kIconSelectedValue[] = L"TrayIconSelected";
constexpr wchar_t kIconEnableValue[] = L"TrayIconEnable";
// GetPrivateProfileIntW's answer for a missing key: no profile of that model
// answers with it.
constexpr INT kProfileMissing = -0x7ffffffe;

// A 4-byte value of the key; false when it is missing or of another size.
bool ReadDword(const pellark::CRegistryKey& key, const wchar_t* name, int32_t& value) {
  DWORD data = 0;
  DWORD size = sizeof data;
  if (::RegQueryValueExW(key.Handle(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size) !=
          ERROR_SUCCESS ||
      size != sizeof data) {
    return false;
  }
  value = static_cast<int32_t>(data);
  return true;
}

}  // namespace

int CMainFrame::LoadRegSet() {
  TrayLog(L"CMainFrame::LoadRegSet : start");
  int kind = 0;
  std::wstring record;
  pellark::EnsureMonitoringTarget(m_szPrinterName, m_szPortName, m_szModelID, kind, record, nullptr);
  if (!pellark::FitsPathBuffer(record)) return 0;
  m_szSettingsKey = record;
  TrayLogStr(L"SettingsKey", m_szSettingsKey.c_str());

  // The record decides; where it (or one of its values) is missing, the
  // model's profile does. Only an explicit 0 switches the icon off: a record
  // that cannot be read now is no reason to drop the printer's start-up.
  bool enableKnown = false;
  int32_t enable = 0;
  bool selectedKnown = false;
  int32_t selected = 0;
  if (!m_szSettingsKey.empty()) {
    pellark::CRegistryKey key(HKEY_CURRENT_USER, m_szSettingsKey.c_str(), false, KEY_READ);
    if (key.IsOpen()) {
      selectedKnown = ReadDword(key, kIconSelectedValue, selected);
      enableKnown = ReadDword(key, kIconEnableValue, enable);
    }
  }
  if (!enableKnown || !selectedKnown) {
    if (m_szProfilePath.empty()) return 0;
    const wchar_t* section = m_szModelID.c_str();
    if (!enableKnown) {
      const INT fromProfile = static_cast<INT>(
          ::GetPrivateProfileIntW(section, kIconEnableValue, kProfileMissing, m_szProfilePath.c_str()));
      if (fromProfile == kProfileMissing) {
        TrayLog(L"TrayIconEnable missing");
        return 0;
      }
      enable = fromProfile;
    }
    if (!selectedKnown) {
      selected = static_cast<int32_t>(::GetPrivateProfileIntW(section, kIconSelectedValue, 0, m_szProfilePath.c_str()));
    }
  }
  TrayLogInt(L"TrayIconEnable", enable);
  TrayLogInt(L"TrayIconSelected", selected);
  if (enable == 0) return -1;
  TrayIconSelected = selected;
  pellark::GetResPath(m_szResPath, m_szDriverName, m_szModelID, m_szPrinterName,
                      pellark::ResPathLookup::kProfileOnly);
  TrayLogStr(L"ResPath", m_szResPath.c_str());
  return 1;
}

int CMainFrame::LoadResDll(const std::wstring& path) {
  TrayLog(L"CMainFrame::LoadResDll : start");
  FreeResourceModules();
  m_hResModule = common::LoadOutsideModule(path);
  if (!m_hResModule) {
    pellark::MessageBoxRtl(m_hWnd, m_szTexts[kTextFileNotFound].c_str(), m_szTexts[kTextCaption].c_str(), MB_OK);
    return 0;
  }
  std::wstring bitmaps;
  if (pellark::GetBmpDllPath(bitmaps, m_szDriverName, m_szModelID, m_szPrinterName)) {
    m_hBmpModule = common::LoadOutsideModule(bitmaps);
  }
  return 1;
}

int CMainFrame::DisableIconReg() {
  TrayLog(L"CMainFrame::DisableIconReg : start");
  std::wstring record;
  const int kind = m_szPrinterName.empty() ? pellark::kTargetByPort : pellark::kTargetByPrinter;
  if (pellark::GetTargetPrnKey(TableName(), kind, record) != 0) return 0;
  pellark::CRegistryKey key(HKEY_CURRENT_USER, record.c_str(), false, KEY_ALL_ACCESS);
  return key.IsOpen() && key.SetDword(kIconEnableValue, 0) ? 1 : 0;
}

}  // namespace quillon
