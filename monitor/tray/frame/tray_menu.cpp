#include "monitor/tray/frame/tray_menu.h"

#include <vector>

#include "monitor/core/launch/process_start.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/tray/frame/tray_menu_model.h"
#include "monitor/tray/log/tray_log.h"

namespace quillon {

namespace {

constexpr wchar_t kSeparatorsValue[] = L"Separators";

std::wstring ResourceText(HMODULE module, int id) {
  wchar_t text[MAX_PATH] = {};
  const int length = ::LoadStringW(module, static_cast<UINT>(id), text, MAX_PATH);
  return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

std::wstring MenuItemText(HMENU menu, UINT id) {
  MENUITEMINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  if (!::GetMenuItemInfoW(menu, id, FALSE, &info)) return std::wstring();
  std::vector<wchar_t> text(static_cast<size_t>(info.cch) + 1, L'\0');
  info.dwTypeData = text.data();
  info.cch = static_cast<UINT>(text.size());
  if (!::GetMenuItemInfoW(menu, id, FALSE, &info)) return std::wstring();
  return std::wstring(text.data());
}

}  // namespace

CTrayMenu::~CTrayMenu() { Destroy(); }

void CTrayMenu::Destroy() {
  if (m_hMenu) ::DestroyMenu(m_hMenu);
  m_hMenu = nullptr;
  m_hPopup = nullptr;
}

const ExMenuItem* CTrayMenu::ExItem(int id) const {
  const int index = id - kFirstExtraId;
  return index >= 0 && index < kExtraItemCount ? m_ExMenu[static_cast<size_t>(index)].get() : nullptr;
}

int CTrayMenu::IsRtlOS(HMENU menu) {
  const std::wstring text = MenuItemText(menu, IDM_TRAY_PREFERENCES);
  const int rtl = pellark::ContainsRtlText(text.c_str());
  TrayLogStr(L"RtlReading", rtl ? L"TRUE" : L"FALSE");
  return rtl;
}

int CTrayMenu::Load(HMODULE resources, HMODULE bitmaps, const std::wstring& name) {
  Destroy();
  m_hMenu = ::LoadMenuW(resources, MAKEINTRESOURCEW(IDR_TRAY_MENU));
  if (!m_hMenu) return 0;
  m_hPopup = ::GetSubMenu(m_hMenu, 0);
  if (!m_hPopup) return 0;
  m_fRtl = IsRtlOS(m_hPopup) != 0;
  const UINT rtlType = m_fRtl ? (MFT_RIGHTJUSTIFY | MFT_RIGHTORDER) : 0;

  std::wstring text = name;
  ::ModifyMenuW(m_hPopup, 0, MF_BYPOSITION | MF_STRING, IDM_TRAY_STATUS_WINDOW, text.c_str());
  MENUITEMINFOW item = {};
  item.cbSize = sizeof item;
  item.fMask = MIIM_TYPE | MIIM_STATE;
  if (::GetMenuItemInfoW(m_hPopup, IDM_TRAY_STATUS_WINDOW, FALSE, &item)) {
    item.fState = MFS_DEFAULT;
    item.fType = MFT_STRING | rtlType;
    item.dwTypeData = &text[0];
    item.cch = static_cast<UINT>(text.size());
    ::SetMenuItemInfoW(m_hPopup, IDM_TRAY_STATUS_WINDOW, FALSE, &item);
    if (m_fRtl) {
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
  AddExMenu(m_hPopup, resources, bitmaps);
  return 1;
}

int CTrayMenu::AddExMenu(HMENU menu, HMODULE resources, HMODULE bitmaps) {
  TrayLog(L"CMainFrame::AddExMenu : start");
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  const CMenuValues::Snapshot values(values_);
  const bool inkOrderOffered = values_.IsEnableInkOrder() != 0;
  const int inkOrderId = values_.InkOrderId();

  std::vector<ExtraItemSource> sources;
  for (int id = kFirstExtraId; id <= kLastExtraId; ++id) {
    ExtraItemSource source;
    source.id = id;
    source.hasValue = !values.Get(std::to_wstring(id)).empty();
    if (source.hasValue) source.text = ResourceText(resources, id);
    sources.push_back(std::move(source));
  }
  for (const ExtraMenuLine& line : PlanExtraItems(sources, inkOrderId, inkOrderOffered, values.Get(kSeparatorsValue))) {
    if (line.separator) {
      ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    auto record = std::make_unique<ExMenuItem>();
    if (!record->Set(line.id, ::LoadBitmapW(bitmaps, MAKEINTRESOURCEW(line.id)), line.text)) return 0;
    ::AppendMenuW(menu, MF_OWNERDRAW, static_cast<UINT_PTR>(line.id), reinterpret_cast<const wchar_t*>(record->Text()));
    m_ExMenu[static_cast<size_t>(line.id - kFirstExtraId)] = std::move(record);
  }
  return 1;
}

}  // namespace quillon
