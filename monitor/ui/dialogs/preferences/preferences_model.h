// The monitoring preferences' rules without a window: registry values as
// kept, the tray preview, the notification rows and their column widths,
// the picture selector's layout, help topics, the shared check box and the
// monitoring service, and the ordering service's banner values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pellark {

// A 0/1 value as kept: anything else reads as 0.
uint32_t KeptFlag(uint32_t value);
// The tray picture 0..2: anything else reads as 0.
uint32_t KeptPicture(uint32_t value);

// The preview bitmap: 501..503 for pictures 0..2 while the tray icon is
// shown, else 500.
int TrayPreviewBitmap(bool trayShown, uint32_t picture);

// "%03d" of the item number, and the profile key "ITEM" + that.
std::wstring NotifyValueName(int item);
std::wstring NotifyProfileKey(int item);

// Caption text + " : " + the printer name (the port name without one).
std::wstring PreferencesCaption(const std::wstring& title, const std::wstring& printer, const std::wstring& port);

// One notification row.
struct NotifyRow {
  std::wstring text;
  uint32_t state = 0;  // 0 off, 1 on
  int item = 0;
};

// The notification list's two column widths. `textWidths[i]` is row i's
// text width plus its icon rectangle's width.
struct NotifyColumnFacts {
  int clientWidth = 0;
  int headerItem = 0;   // width of header 1120
  int headerState = 0;  // width of header 1121
  int stateOn = 0;      // width of text 1122
  int stateOff = 0;     // width of text 1123
  int hh = 0;           // width of "HH"
  std::vector<int> textWidths;
};
struct NotifyColumns {
  int first = 0;
  int second = 0;
};
NotifyColumns NotifyColumnWidths(const NotifyColumnFacts& facts);

// Item k's place on the tray-picture selector's one line.
struct TrayPicturePlace {
  int x = 0;
  int y = 0;
};
std::vector<TrayPicturePlace> TrayPictureLayout(int width, int height, int count, int iconWidth, int iconHeight);

// The empty selector's background: per channel the average of the two
// colours (0x00BBGGRR).
uint32_t AverageColour(uint32_t a, uint32_t b);

// Help topics by control (the dialog's id gives the dialog's topic); 0 for
// a control without one. The ink-order form adds its three check boxes.
uint32_t HelpTopicFor(int controlId, bool inkOrderForm);

// "<file>::HTML\0X<topic>.htm><window type>".
std::wstring HelpTopicPath(const std::wstring& helpFile, uint32_t topic, const std::wstring& windowType);

// Where a help request of the preferences goes. Without a help file
// nothing goes to the help engines: asked for a file of no name, they put
// up a system box of their own that outlives the dialog.
enum class HelpRoute {
  kNone,
  kTopic,         // the dialog's topic (the Help button)
  kPopup,         // the engine's pop-up with the help table
  kWhatsThis,     // the one-item menu, then the control's topic
  kContextTopic,  // the control's topic at once (HTML Help)
};
struct HelpRequest {
  bool helpFile = false;  // a help file was found
  bool html = false;      // it is an HTML Help file
  uint32_t topic = 0;     // the control's topic (HelpTopicFor), 0 for none
  bool button = false;    // the control is OK, Cancel or Help
};
// The Help button (which is greyed without a help file).
HelpRoute HelpButtonRoute(bool helpFile);
// The context menu (right click) on a control or the dialog.
HelpRoute ContextMenuRoute(const HelpRequest& request);
// F1 on a control.
HelpRoute KeyHelpRoute(const HelpRequest& request);

// What the monitoring service needs.
enum class ServiceAction { kNone, kInstall, kUpdate, kRemove };

// The state ChkSRP reports: -2 no service manager, -1 no service, 0 status
// unknown, 1 present, 2 running.
struct SharedCheckFacts {
  bool nt = true;
  bool administrator = false;
  bool shareEnabled = false;       // CCheckBid::IsShareEnabled
  bool smart = false;              // "NVWTYPE" is "SMART"
  bool enableSharedCheck = true;   // IsEnableSharedCheck
  bool agentAllowed = false;       // CCheckBid::IsAgentMonitoringAllowed
  int serviceState = -1;
};
struct SharedCheckPlan {
  bool disable = false;
  ServiceAction action = ServiceAction::kNone;
};
// InitSharedCheck on the NT platform (the other platform's NetWare rule is
// the window's).
SharedCheckPlan PlanSharedCheck(const SharedCheckFacts& facts);

// After OK on the NT platform: with the service missing, install it when
// (the switch ran and turned the agent on) or the agent is allowed; else
// remove it when the agent is not allowed or (the switch ran and turned it
// off).
ServiceAction PlanServiceAfterOk(int serviceState, bool agentAllowedAfter, bool switchRan, bool switchedOn);

// The monitoring service's destination folder: the common application-data
// folder + "\NAVIR\NVW!3 SSRP" when the service has a name and that folder
// is known, else the system folder.
std::wstring ServiceDestinationFolder(const std::wstring& serviceName, const std::wstring& commonAppData,
                                      const std::wstring& systemFolder);
// The folder + the source's file name (after its last backslash).
std::wstring ServiceDestinationPath(const std::wstring& folder, const std::wstring& source);
// " /IS" to install, " /R" to remove, after the quoted program.
std::wstring ServiceCommandLine(const std::wstring& program, bool install);

// Whether the destination must be replaced: missing, or older than the
// source by last-write time (FILETIME ticks).
bool ServiceFileNewer(bool destinationExists, uint64_t sourceWrite, uint64_t destinationWrite);

// The ordering service's companion value when the banner check is saved.
enum class CompanionAction { kNone, kSetZero, kDelete };
CompanionAction PlanPromotionCompanion(bool bannerOn, bool present, uint32_t value);

// Which preferences the export opens: the form with the ink-order settings
// when the driver names a promotion library ("SMRT_DURVAN") that exists, or
// names none and the model has an ink-order site number; else the plain one.
bool UsesInkOrderPreferences(const std::wstring& promotionLibrary, bool libraryExists,
                             const std::wstring& siteNumber);

}  // namespace pellark
