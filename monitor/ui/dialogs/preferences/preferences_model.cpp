/*
 * Turns plain values into decisions for the preferences, with no state kept between calls and no
 * window, registry or service touched. The dialog code gathers the facts, such as stored numbers,
 * text widths or the service's state, passes them in and carries out the answer itself. Planning
 * functions therefore return an action or a route instead of performing it. Stored numbers pass
 * through KeptFlag and KeptPicture first, so later steps can rely on their ranges.
 */
#include "monitor/ui/dialogs/preferences/preferences_model.h"

#include <algorithm>
#include <cwchar>

#include "monitor/resources/resource_ids.h"

namespace pellark {

uint32_t KeptFlag(uint32_t value) { return value == 1 ? 1 : 0; }
uint32_t KeptPicture(uint32_t value) { return value <= 2 ? value : 0; }

int TrayPreviewBitmap(bool trayShown, uint32_t picture) {
  if (!trayShown) return IDB_TRAY_PREVIEW_HIDDEN;
  // Counts up from the first preview, so the three bitmap ids must stay consecutive. A picture of
  // 7 is narrowed to 0 and cannot lead past them.
  return IDB_TRAY_PREVIEW_0 + static_cast<int>(KeptPicture(picture));
}

std::wstring NotifyValueName(int item) {
  wchar_t name[16];
  // Item 7 gives "007". Numbers above 999 simply get longer, and 16 characters hold any int.
  std::swprintf(name, 16, L"%03d", item);
  return name;
}

std::wstring NotifyProfileKey(int item) { return L"ITEM" + NotifyValueName(item); }

std::wstring PreferencesCaption(const std::wstring& title, const std::wstring& printer, const std::wstring& port) {
  return title + L" : " + (printer.empty() ? port : printer);
}

NotifyColumns NotifyColumnWidths(const NotifyColumnFacts& f) {
  // The widest of the two state texts and their header, plus "HH" as padding.
  const int second = std::max({f.stateOn, f.stateOff, f.headerState}) + f.hh;
  int first = f.headerItem;
  for (int w : f.textWidths) first = std::max(first, w);
  NotifyColumns c;
  // Both branches add up to the client width. With first 150, hh 20 and second 60 the need is 230.
  // A client width of 200 is too narrow: the state column keeps its 60 and the item column is cut
  // to 140.
  if (f.clientWidth < first + f.hh + second) {
    c.first = f.clientWidth - second;
    c.second = second;
  } else {
    // A client width of 300 leaves 70 spare: the item column gets 150 + 20 + 35 = 205, the state
    // column the remaining 95. An odd spare pixel goes to the second column.
    const int spare = f.clientWidth - (first + f.hh + second);
    c.first = first + f.hh + spare / 2;
    c.second = f.clientWidth - c.first;
  }
  return c;
}

std::vector<TrayPicturePlace> TrayPictureLayout(int width, int height, int count, int iconWidth, int iconHeight) {
  std::vector<TrayPicturePlace> places;
  if (count <= 0) return places;
  // There is one more gap than there are icons, for both ends. Width 200 with three icons of 32
  // gives (200 - 96) / 4 = 26 and the places 26, 84 and 142.
  const int gap = (width - count * iconWidth) / (count + 1);
  for (int k = 0; k < count; ++k) places.push_back({gap + k * (gap + iconWidth), (height - iconHeight) / 2});
  return places;
}

uint32_t AverageColour(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    // Each channel is averaged apart, so no carry reaches its neighbour: 0x00FF0010 and 0x00000020
    // give 0x007F0018. The top byte stays 0.
    const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= ((ca + cb) / 2) << shift;
  }
  return out;
}

uint32_t HelpTopicFor(int id, bool inkOrderForm) {
  switch (id) {
    case IDD_PREFERENCES:
    case IDD_PREFERENCES_INK_ORDER:
      return 0x3000;
    case IDC_PREF_NOTIFY_FRAME:
    case IDC_PREF_NOTIFY_LIST:
    case IDC_PREF_SOUND_ICON:
    case IDC_PREF_SOUND:
    case IDC_PREF_RESTORE:
      return 0x3005;
    case IDC_PREF_TRAY_FRAME:
    case IDC_PREF_TRAY_ICON:
    case IDC_PREF_TRAY_SHOW:
    case IDC_PREF_TRAY_PICTURES:
    case IDC_PREF_TRAY_PREVIEW:
    case IDC_AGENT_WAIT_TEXT:
    case IDC_PREF_TRAY_CAPTION:
      return 0x3010;
    case IDC_PREF_SHARED:
      return 0x3015;
    case IDC_PREF_IO_POPUP:
    case IDC_PREF_PACKAGE_CHECK:
      // The plain form answers 0 for these ids, which the routes below take as having no topic.
      return inkOrderForm ? 0x3020 : 0;
    case IDC_PREF_BANNER:
      return inkOrderForm ? 0x3025 : 0;
    default:
      return 0;
  }
}

std::wstring HelpTopicPath(const std::wstring& helpFile, uint32_t topic, const std::wstring& windowType) {
  wchar_t page[32];
  // Topic 0x3010 gives "::HTML\0X3010.htm>"; HTML Help reads what follows the ">" as the window
  // type.
  std::swprintf(page, 32, L"::HTML\\0X%04X.htm>", static_cast<unsigned>(topic));
  return helpFile + page + windowType;
}

HelpRoute HelpButtonRoute(bool helpFile) { return helpFile ? HelpRoute::kTopic : HelpRoute::kNone; }

HelpRoute ContextMenuRoute(const HelpRequest& r) {
  if (!r.helpFile) return HelpRoute::kNone;
  // The older engine gets topics and buttons alike through its pop-up.
  if (!r.html) return r.topic || r.button ? HelpRoute::kPopup : HelpRoute::kNone;
  // Tested before the topic because HelpTopicFor has no topic for the buttons.
  if (r.button) return HelpRoute::kPopup;
  return r.topic ? HelpRoute::kWhatsThis : HelpRoute::kNone;
}

HelpRoute KeyHelpRoute(const HelpRequest& r) {
  if (!r.helpFile) return HelpRoute::kNone;
  // Unlike a right click, F1 on a control without a topic still goes on to the engine's pop-up.
  if (r.html && r.topic && !r.button) return HelpRoute::kContextTopic;
  return HelpRoute::kPopup;
}

SharedCheckPlan PlanSharedCheck(const SharedCheckFacts& f) {
  SharedCheckPlan plan;
  // Here the check box is greyed and the service is left as it is, whatever its state.
  if (!f.shareEnabled || (f.smart && !f.enableSharedCheck)) {
    plan.disable = true;
    return plan;
  }
  if (!f.nt) return plan;
  plan.disable = !f.administrator;
  // Administrator rights decide only about the check box, not the action. States -2 and 0 match
  // neither branch and ask for nothing.
  if (f.serviceState == -1 && f.agentAllowed) {
    plan.action = ServiceAction::kInstall;
  } else if (f.serviceState == 1 || f.serviceState == 2) {
    plan.action = f.agentAllowed ? ServiceAction::kUpdate : ServiceAction::kRemove;
  }
  return plan;
}

ServiceAction PlanServiceAfterOk(int serviceState, bool agentAllowedAfter, bool switchRan, bool switchedOn) {
  if (serviceState == -1) {
    return (switchRan && switchedOn) || agentAllowedAfter ? ServiceAction::kInstall : ServiceAction::kNone;
  }
  // Reached for every state but -1. A running service is removed, for example, when the switch ran
  // and turned the agent off, even if the agent still reads as allowed.
  return !agentAllowedAfter || (switchRan && !switchedOn) ? ServiceAction::kRemove : ServiceAction::kNone;
}

std::wstring ServiceDestinationFolder(const std::wstring& serviceName, const std::wstring& commonAppData,
                                      const std::wstring& systemFolder) {
  if (!serviceName.empty() && !commonAppData.empty()) return commonAppData + L"\\NAVIR\\NVW!3 SSRP";
  return systemFolder;
}

std::wstring ServiceDestinationPath(const std::wstring& folder, const std::wstring& source) {
  const size_t slash = source.find_last_of(L'\\');
  // "C:\drv\svc.exe" gives "svc.exe"; a source without a backslash is taken whole.
  const std::wstring name = slash == std::wstring::npos ? source : source.substr(slash + 1);
  return folder + L"\\" + name;
}

std::wstring ServiceCommandLine(const std::wstring& program, bool install) {
  // The quotes keep a program path with spaces together as one argument.
  return L"\"" + program + L"\"" + (install ? L" /IS" : L" /R");
}

bool ServiceFileNewer(bool destinationExists, uint64_t sourceWrite, uint64_t destinationWrite) {
  // Equal times count as up to date.
  return !destinationExists || sourceWrite > destinationWrite;
}

CompanionAction PlanPromotionCompanion(bool bannerOn, bool present, uint32_t value) {
  // An absent companion is not created, and a 1 is kept whether the banner is on or off.
  if (!present || value == 1) return CompanionAction::kNone;
  return bannerOn ? CompanionAction::kSetZero : CompanionAction::kDelete;
}

bool UsesInkOrderPreferences(const std::wstring& promotionLibrary, bool libraryExists,
                             const std::wstring& siteNumber) {
  // A named library settles the question alone; the site number counts only when no library is
  // named.
  if (!promotionLibrary.empty()) return libraryExists;
  return !siteNumber.empty();
}

}  // namespace pellark
