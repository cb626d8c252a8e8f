// The status window's rules that need no window: which window type a status
// and the job state lead to, which status number a failed read shows, which
// buttons each type offers, the captions, where the window opens, when a
// sound plays, and the bounded comparisons of outside records. The window
// (detail_window.cpp routes, detail_effects.cpp carries out) and its view
// container carry out what these decide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "monitor/resources/resource_ids.h"

namespace pellark {

// Window types; the view container holds the current one.
enum : int {
  RKV_DLGTYPE_NONE = -1,  // no rule matched: shown like detail
  RKV_DLGTYPE_CLOSE = 0,
  RKV_DLGTYPE_POPUP = 1,
  RKV_DLGTYPE_DETAIL = 2,
  RKV_DLGTYPE_PROGRESS = 3,
  RKV_DLGTYPE_HIDEPROGRESS = 4,
};

// The state word: status class OR job state, and the rules' extra flags.
constexpr uint32_t kStateNormal = 0x1;
constexpr uint32_t kStateError = 0x2;
constexpr uint32_t kJobReady = 0x100;
constexpr uint32_t kJobPrinting = 0x200;
constexpr uint32_t kJobWaiting = 0x400;
constexpr uint32_t kRuleDismissed = 0x10000;
constexpr uint32_t kRuleSameStatus = 0x20000;
constexpr uint32_t kRuleHelpWindow = 0x100000;
constexpr uint32_t kWaitRemainPaper = 0x2000;

struct ConditionRow {
  int currentType;  // -1: any
  uint32_t flags;   // low 16 bits: the state word; above: kRule*
  int newType;
};
constexpr size_t kConditionRows = 14;
extern const ConditionRow ConditionTable[kConditionRows + 1];  // ends with a zero row

struct DialogConditionInput {
  int currentType = RKV_DLGTYPE_DETAIL;
  bool errorStatus = false;   // the notification state asks for a popup
  bool copyHoldsJob = false;  // the progress copy holds a job
  bool meterHoldsJob = false;
  uint32_t waitReason = 0;
  int32_t statusNo = 0;
  int32_t previousStatusNo = -1;  // of the previous decision
  bool dismissed = false;
  bool helpWindow = false;
};

struct DialogCondition {
  uint32_t stateWord = 0;
  int rowReached = 0;  // index of the matching row, or of the end row
  int newType = RKV_DLGTYPE_NONE;
  bool popupOverride = false;
};

DialogCondition DecideDialogType(const DialogConditionInput& in);

// What follows a decision (DecideDialogType) besides the type itself.
struct ConditionFollowInput {
  int currentType = RKV_DLGTYPE_DETAIL;
  int newType = RKV_DLGTYPE_DETAIL;  // the decision's type
  bool waitDialog = false;           // a wait dialog is registered
  bool errorStatus = false;          // IsErrorStatusRule of the status
  uint32_t waitReason = 0;
  bool windowHidden = false;
  int32_t statusNo = 0;
};
struct ConditionFollow {
  bool sendWaitDialogError = false;  // WM_WAITDLG_ERROR to the wait dialog
  bool postProgressWait = false;     // WM_PROGRESSIF_WAIT for the meter's job
  bool close = false;                // the window ends; the ink-order disable state is cleared
  bool changeType = false;
  bool showFirst = false;  // show the hidden window before the change
  bool stopGrace = false;  // kill the grace timer, set the grace-over flag
};
ConditionFollow FollowCondition(const ConditionFollowInput& in);

// How a second status window of the printer reaches the first.
struct SecondWindowAction {
  bool sendPopup = false;       // WM_USERPOPUP, then to the foreground
  bool postDetail = false;      // to the foreground, then WM_USERDETAIL
  uint32_t copyDataBytes = 0;   // WM_COPYDATA of this many bytes of the job data
  bool copyData = false;
};
SecondWindowAction ReachFirstWindow(int requestedType, const uint8_t* jobData, size_t jobDataSize);

// The system menu after WM_SIZE: SC_RESTORE enabled, SC_MINIMIZE grayed.
struct SizeMenu {
  bool restoreEnabled;
  bool minimizeGrayed;
  bool renewTitle;
};
SizeMenu MenuAfterSize(bool minimized, int type);

// The brush of a static control: the window's white, its yellow (the
// ink-order button, IDC_INK_ORDER), or the views' choice.
enum class StaticBrush { kWhite, kYellow, kViews };
StaticBrush BrushForStatic(int controlId);

// The status a failed or stalled read shows. `reason` 1 to 4 as the update's
// reason; `value` the printing-side state (reason 1), the check result
// (2, 3) or the read error (4).
struct FallbackStatus {
  int32_t number = 0;
  bool channelZero = false;  // on channel 0 instead of the status channel's
};
FallbackStatus CommErrorStatus(int reason, int32_t value, bool spoolerOffline, bool enableGetStatusErr,
                               bool graceRunning);
constexpr int32_t kStatusSearching = 1000;

// The paper-near-end status a paper-remaining wait shows for a status
// number: 82 to 84 become 85 to 87; 0 for any other number (the wait is
// then cleared).
int32_t PaperNearEndNumber(int32_t number);

// An error status for the wait dialogs: a status whose notification state
// asks for a popup, unless it only says the printer cannot be reached or is
// busy (20, 21, 32).
bool IsErrorStatusRule(bool hasStatus, bool popupAsked, int32_t number);

// The buttons the button view shows for a status in types 1 and 2; false
// for the other types (the button view is hidden there).
struct ShownButtons {
  int32_t buttons = IDS_CLOSE_ONLY;
  int32_t extra = 0;
  bool operator==(const ShownButtons& o) const { return buttons == o.buttons && extra == o.extra; }
  bool operator!=(const ShownButtons& o) const { return !(*this == o); }
};
bool ButtonsForType(int type, int32_t buttons, int32_t extra, bool resetAvailable, ShownButtons* out);
constexpr int32_t kButtonsCloseOnly = IDS_CLOSE_ONLY;

// Esc (the dialog manager's IDCANCEL) is the close button's own press while
// that button reads "Close" (the close-only set) and is open (shown and
// enabled), as in any dialog; while it stops, cancels or resets, or is
// greyed, Esc does nothing.
bool EscapePressesClose(int32_t shownButtons, bool closeOpen);

// Whether a control of the window takes the keyboard's focus when the one
// that held it went and no button of the button view is open: a tab stop
// (by its style) that is shown and enabled.
bool TakesFocus(uint32_t style, bool visible, bool enabled);

// Caption texts. `prefix` is the resource caption prefix.
std::wstring MakeTitle(int type, const std::wstring& printer, const std::wstring& port, const std::wstring& prefix);
// "(%d%%) " of a minimized progress window; empty when nothing is counted.
std::wstring ProgressCaptionPrefix(uint32_t done, uint32_t total);

// Where a window that remembers its position opens.
struct ScreenMetrics {
  int32_t fullWidth = 0;   // SM_CXFULLSCREEN
  int32_t fullHeight = 0;  // SM_CYFULLSCREEN
  int32_t caption = 0;     // SM_CYCAPTION
};
constexpr uint32_t kAbsentPosition = 0x70000000;
struct WindowPosition {
  int32_t x = 0;
  int32_t y = 0;
};
WindowPosition RememberedPosition(uint32_t storedX, uint32_t storedY, int type, int32_t width, int32_t height,
                                  const ScreenMetrics& screen);

// Sound once per simple status number in a row.
class SoundRule {
 public:
  // True when the status's sound is to be played.
  bool Decide(bool printingFlag, bool hasPlayer, bool soundFlag, int32_t simpleNo);
  int32_t Last() const { return last_; }

 private:
  int32_t last_ = -1;
};

// The job-name check of the job-reset command: the host name of the
// meter's host information against the printer's job name. Mode 1 compares
// the first `length` bytes, which must lie within both fields; other modes
// compare the texts up to their terminators, each within its field.
bool HostNameMatches(uint8_t mode, uint32_t length, const uint8_t* host, size_t hostBytes, const char* jobName,
                     size_t jobNameBytes);

// The bytes of a start's job data that a second window hands to the first:
// the block's first word, at most the size the caller gave; 0 when the block
// is too small to hold the word.
uint32_t JobDataBytes(const uint8_t* data, size_t size);

// How the container sets up its views for a type, in the views' order
// (status, progress, support, ink tank, button, tips, maintenance tank).
enum ViewIndex : int { kStatusView, kProgressView, kSupportView, kInkTankView, kButtonView, kTipView,
                       kMaintenanceView, kViewCount };
struct ViewSetup {
  int typeSetting;  // 0: the view has no per-type switch
  bool show;
  bool enable;
};
struct TypeSetup {
  ViewSetup views[kViewCount];
  bool inkTankBySupport;  // the ink tank shows as the support view's state says
  bool setButtons;        // the shown buttons are handed to the button view
  bool closeGrayedAlways;
  bool minimizeGrayed;
  bool minimizeBox;
};
TypeSetup SetupForType(int type);
const wchar_t* DialogTypeLogName(int type);

}  // namespace pellark
