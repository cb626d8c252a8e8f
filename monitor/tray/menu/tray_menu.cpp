// The tray menu: menu 801 of the resource library with the printer's item
// first, then the extra items the driver's Menu values describe, drawn by the
// agent (bitmap, text and, for the driver update, the shield).
#include <windows.h>

#include <vector>

#include "monitor/core/datafile/dat_file.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/registry/redir_reg_key.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/tray/app/log/tray_log.h"
#include "monitor/tray/icon/main_frame.h"
#include "monitor/tray/menu/menu_rules.h"

namespace quillon {

namespace {

constexpr wchar_t kSeparatorsValue[] = L"Separators";

std::wstring MenuKey(const std::wstring& driver) { return pellark::DriverKeyPath(driver) + L"\\Menu"; }

// The Menu values of the driver, read from one load of the status data file.
class MenuValues {
 public:
  MenuValues(const std::wstring& printer, const std::wstring& driver) : key_(MenuKey(driver)) {
    // Without a printer or driver name, or when the load fails, Get answers empty text for every
    // name, and AddExMenu then adds no items.
    loaded_ = !printer.empty() && !driver.empty() && file_.Load(printer) == 1;
  }
  std::wstring Get(const std::wstring& name) const {
    std::wstring text;
    if (loaded_) file_.FindString(key_, name, text);
    return text;
  }

 private:
  std::wstring key_;
  pellark::DatFile file_;
  bool loaded_ = false;
};

std::wstring ResourceText(HMODULE module, int id) {
  wchar_t text[MAX_PATH] = {};
  // A missing string gives length 0 and so empty text, which AddExMenu takes as "no such item".
  const int length = ::LoadStringW(module, static_cast<UINT>(id), text, MAX_PATH);
  return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

std::wstring MenuItemText(HMENU menu, UINT id) {
  MENUITEMINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  // The first call passes no buffer and only learns the text's length; the second fetches the
  // text.
  if (!::GetMenuItemInfoW(menu, id, FALSE, &info)) return std::wstring();
  std::vector<wchar_t> text(static_cast<size_t>(info.cch) + 1, L'\0');
  info.dwTypeData = text.data();
  // On input cch is the buffer's size with the terminator, so a four-letter text needs 5 here;
  // leaving the length of 4 would cut the last letter.
  info.cch = static_cast<UINT>(text.size());
  if (!::GetMenuItemInfoW(menu, id, FALSE, &info)) return std::wstring();
  return std::wstring(text.data());
}

}  // namespace

std::wstring CMainFrame::MenuValue(int id) const {
  return pellark::CDatReader().GetPrivateRegString(m_szPrinterName, MenuKey(m_szDriverName), std::to_wstring(id));
}

int CMainFrame::IsRtlOS(HMENU menu) {
  // The reading direction is judged by the text of the loaded preferences item, not by a system
  // setting, so the menu must be loaded first.
  const std::wstring text = MenuItemText(menu, IDM_TRAY_PREFERENCES);
  const int rtl = pellark::ContainsRtlText(text.c_str());
  TrayLogStr(L"RtlReading", rtl ? L"TRUE" : L"FALSE");
  return rtl;
}

int CMainFrame::LoadTrayMenu() {
  TrayLog(L"CMainFrame::LoadTrayMenu : start");
  // Destroying the menu also destroys its popup, so the old popup handle is dropped at once and
  // stays null if loading fails.
  if (m_hMenu) ::DestroyMenu(m_hMenu);
  m_hPopup = nullptr;
  m_hMenu = ::LoadMenuW(m_hResModule.get(), MAKEINTRESOURCEW(IDR_TRAY_MENU));
  if (!m_hMenu) return 0;
  m_hPopup = ::GetSubMenu(m_hMenu, 0);
  if (!m_hPopup) return 0;
  m_fRtl = IsRtlOS(m_hPopup) != 0;
  const UINT rtlType = m_fRtl ? (MFT_RIGHTJUSTIFY | MFT_RIGHTORDER) : 0;

  // The item at position 0 is given the status window's id here; the lookups by id below depend on
  // that.
  std::wstring name = TableName();
  ::ModifyMenuW(m_hPopup, 0, MF_BYPOSITION | MF_STRING, IDM_TRAY_STATUS_WINDOW, name.c_str());
  MENUITEMINFOW item = {};
  item.cbSize = sizeof item;
  item.fMask = MIIM_TYPE | MIIM_STATE;
  if (::GetMenuItemInfoW(m_hPopup, IDM_TRAY_STATUS_WINDOW, FALSE, &item)) {
    // Replaces the whole state, so the item becomes the default one and any other state flag it
    // had is gone.
    item.fState = MFS_DEFAULT;
    item.fType = MFT_STRING | rtlType;
    item.dwTypeData = &name[0];
    item.cch = static_cast<UINT>(name.size());
    ::SetMenuItemInfoW(m_hPopup, IDM_TRAY_STATUS_WINDOW, FALSE, &item);
    if (m_fRtl) {
      // MIIM_TYPE sets type and text together. The text is read beforehand and handed back, or the
      // change of type would not keep it.
      std::wstring preferences = MenuItemText(m_hPopup, IDM_TRAY_PREFERENCES);
      MENUITEMINFOW second = {};
      second.cbSize = sizeof second;
      second.fMask = MIIM_TYPE;
      if (::GetMenuItemInfoW(m_hPopup, IDM_TRAY_PREFERENCES, FALSE, &second)) {
        second.fType |= rtlType;
        second.dwTypeData = &preferences[0];
        second.cch = static_cast<UINT>(preferences.size());
        ::SetMenuItemInfoW(m_hPopup, IDM_TRAY_PREFERENCES, FALSE, &second);
      }
    }
  }
  AddExMenu(m_hPopup);

  if (!m_szProfilePath.empty()) {
    TrayIconEndTime = ::GetPrivateProfileIntW(m_szModelID.c_str(), L"TrayIconEndTime", 0, m_szProfilePath.c_str());
    TrayLogInt(L"TrayIconEndTime", static_cast<int>(TrayIconEndTime));
    // 0, also the answer for a missing entry, means no timer. Setting a timer again under the same
    // id replaces the old one, so reloading the menu does not pile up timers.
    if (TrayIconEndTime != 0) ::SetTimer(m_hWnd, kPrinterCheckTimer, TrayIconEndTime, nullptr);
  }
  ::SetTimer(m_hWnd, kMonitoringCheckTimer, kMonitoringCheckPeriodMs, nullptr);
  return 1;
}

int CMainFrame::AddExMenu(HMENU menu) {
  TrayLog(L"CMainFrame::AddExMenu : start");
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  const MenuValues values(m_szPrinterName, m_szDriverName);

  std::wstring depName;
  GetDepExeName(depName);
  const bool inkOrderOffered = IsEnableInkOrder() != 0;
  int inkOrderId = 0;
  // An empty program name names no item.
  for (int id = kFirstExtraId; !depName.empty() && id <= kLastExtraId; ++id) {
    // The first matching id wins; inkOrderId stays 0 when none does.
    if (IsInkOrderMenu(id, depName)) {
      inkOrderId = id;
      break;
    }
  }
  TrayLogInt(L"InkOrderId", inkOrderId);

  SeparatorCursor separators(ParseSeparatorPositions(values.Get(kSeparatorsValue)));
  HMODULE bitmaps = m_hBmpModule ? m_hBmpModule.get() : m_hResModule.get();
  int32_t count = 0;
  for (int id = kFirstExtraId; id <= kLastExtraId; ++id) {
    if (values.Get(std::to_wstring(id)).empty()) continue;
    std::wstring text = ResourceText(m_hResModule.get(), id);
    if (id == inkOrderId && !inkOrderOffered) text.clear();
    if (text.empty()) continue;
    // Counts only items that are really shown, and separator positions refer to this count, not to
    // ids. If the second of three ids is skipped, position 2 puts its separator before the third.
    ++count;
    if (separators.Before(count)) ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    auto record = std::make_unique<ExMenuItem>();
    // A failure here ends the whole pass; items appended so far stay in the menu.
    if (!record->Set(id, ::LoadBitmapW(bitmaps, MAKEINTRESOURCEW(id)), text)) return 0;
    ::AppendMenuW(menu, MF_OWNERDRAW, static_cast<UINT_PTR>(id), reinterpret_cast<const wchar_t*>(record->Text()));
    // The menu item holds the pointer taken from the record, so the record is kept in the member
    // table. Moving the unique_ptr does not move the record itself.
    m_ExMenu[static_cast<size_t>(id - kFirstExtraId)] = std::move(record);
  }
  return 1;
}

int CMainFrame::GetDepExeName(std::wstring& name) const {
  name.clear();
  const std::wstring value = pellark::CDatReader().GetPrivateRegString(
      m_szPrinterName, pellark::DriverKeyPath(m_szDriverName), pellark::driver_value::kDepExe);
  if (value.empty()) return 0;
  // The result is 1 even when the value has no backslash and the name comes out empty, which is
  // why AddExMenu tests the name and not the result.
  name = FileNameAfterLastBackslash(value);
  return 1;
}

int CMainFrame::IsInkOrderMenu(int id, const std::wstring& name) const {
  std::wstring value;
  pellark::CRegistryKey machine(HKEY_LOCAL_MACHINE, MenuKey(m_szDriverName).c_str(), false, KEY_READ);
  if (machine.IsOpen()) {
    // Once the machine key opens, its answer is final: a value missing there is not looked up in
    // the status data.
    value = machine.QueryString(std::to_wstring(id).c_str(), L"");
  } else {
    value = MenuValue(id);
  }
  // The program name arrives in upper case, so the value is raised too. "C:\Tools\Order.exe menu"
  // then matches ORDER.EXE, and the word MENU must also be present.
  value = UpperText(value);
  return ContainsName(value, name) && value.find(L"MENU") != std::wstring::npos ? 1 : 0;
}

int CMainFrame::IsEnableInkOrder() const {
  if (m_szDriverName.empty()) return 0;
  // Only the key's existence counts, none of its values is read; either of the two ways of opening
  // it is enough.
  const std::wstring key = L"Software\\NAVIR\\" + m_szDriverName + L" IO_URL";
  if (pellark::CRegistryKey(HKEY_LOCAL_MACHINE, key.c_str(), false, KEY_READ).IsOpen()) return 1;
  return pellark::CRedirRegKey(HKEY_LOCAL_MACHINE, key.c_str(), false, KEY_READ).IsOpen() ? 1 : 0;
}

int CMainFrame::GetDriverUpdateExeName(std::wstring& name, std::wstring* folder) const {
  name.clear();
  if (folder) folder->clear();
  const std::wstring value = pellark::CDatReader().GetPrivateRegString(
      m_szPrinterName, pellark::DriverKeyPath(m_szDriverName), L"DriverUpdateName");
  if (value.empty()) return 0;
  wchar_t drive[_MAX_DRIVE] = {};
  wchar_t dir[_MAX_DIR] = {};
  wchar_t file[_MAX_FNAME] = {};
  wchar_t ext[_MAX_EXT] = {};
  // A path of 260 characters or more is not split: name and folder stay empty and the result is
  // still 1. IsDriverUpdateMenu then matches nothing.
  if (value.size() < MAX_PATH) {
    ::_wsplitpath_s(value.c_str(), drive, _MAX_DRIVE, dir, _MAX_DIR, file, _MAX_FNAME, ext, _MAX_EXT);
  }
  name = UpperText(std::wstring(file) + ext);
  if (folder) *folder = std::wstring(drive) + dir;
  return 1;
}

int CMainFrame::IsDriverUpdateMenu(int id, const std::wstring& name) const {
  // Unlike IsInkOrderMenu, this reads the status data only and does not ask the machine's registry
  // key.
  return ContainsName(UpperText(MenuValue(id)), name) ? 1 : 0;
}

int CMainFrame::IsDriverUpdateItem(int id) const {
  std::wstring name;
  return GetDriverUpdateExeName(name, nullptr) && IsDriverUpdateMenu(id, name) ? 1 : 0;
}

}  // namespace quillon
