/*
 * Turns printer status and job state into decisions about the status window and hands them back as
 * plain values, leaving the caller to carry them out. DecideDialogType folds the inputs into a
 * state word and looks up the next window type in ConditionTable; FollowCondition then compares
 * that type with the current one and says which messages and changes go with it. The remaining
 * functions settle status numbers, buttons, captions, position and view setup independently. Only
 * SoundRule keeps state between calls.
 */
#include "monitor/ui/window/window_model.h"

#include <cstring>

#include "common/byte_reader.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {

// The first matching row wins, so narrower rows must stand above broader ones. In type 4 with
// state 0x402, an unchanged status matches row 3 and stays 4, while a new status falls to row 4
// and becomes a popup. The rows with -1 and no extra flags cover all six state words, so each
// lookup finds a type before the zero row.
const ConditionRow ConditionTable[kConditionRows + 1] = {
    {2, 0x10401, 4},  {3, 0x10401, 4}, {4, 0x00401, 4}, {4, 0x20402, 4},  {4, 0x00402, 1},
    {1, 0x00402, 1},  {-1, 0x110101, 4}, {-1, 0x10101, 0}, {-1, 0x00101, 2}, {-1, 0x00102, 2},
    {-1, 0x00201, 3}, {-1, 0x00202, 1}, {-1, 0x00401, 2}, {-1, 0x00402, 2},  {0, 0, 0},
};

namespace {

// These are the numbers PaperNearEndNumber produces; the two must change together.
bool IsPaperNearEnd(int32_t number) { return number >= 85 && number <= 87; }

bool RowHolds(const ConditionRow& row, const DialogConditionInput& in, uint32_t state) {
  if (row.currentType != -1 && row.currentType != in.currentType) return false;
  // The low 16 bits must equal the state word exactly. The higher flags are demands only: a row
  // without one matches whether or not that condition holds.
  if ((row.flags & 0xFFFF) != state) return false;
  if ((row.flags & kRuleDismissed) && !in.dismissed) return false;
  if ((row.flags & kRuleSameStatus) && in.statusNo != in.previousStatusNo) return false;
  if ((row.flags & kRuleHelpWindow) && !in.helpWindow) return false;
  return true;
}

}  // namespace

DialogCondition DecideDialogType(const DialogConditionInput& in) {
  DialogCondition out;
  uint32_t cls = in.errorStatus ? kStateError : kStateNormal;
  // The copy is asked first, so a job held by both copy and meter counts as printing, not waiting.
  uint32_t job = in.copyHoldsJob ? kJobPrinting : (in.meterHoldsJob ? kJobWaiting : kJobReady);
  if (in.waitReason == kWaitRemainPaper && IsPaperNearEnd(in.statusNo)) {
    cls = kStateError;
    out.popupOverride = true;
  } else if (in.waitReason != 0 && in.waitReason != kWaitRemainPaper && job == kJobPrinting &&
             in.currentType == RKV_DLGTYPE_POPUP) {
    // A job held for the user while a popup shows it: with the meter empty
    // the job is over, otherwise the hold is what the user must see.
    if (!in.meterHoldsJob) {
      job = kJobReady;
    } else {
      // With the job still printing this makes the word 0x202, whose row leads to a popup, so the
      // popup stays up.
      cls = kStateError;
    }
  }
  out.stateWord = cls | job;
  int row = 0;
  for (; ConditionTable[row].flags != 0; ++row) {
    if (RowHolds(ConditionTable[row], in, out.stateWord)) {
      out.newType = ConditionTable[row].newType;
      break;
    }
  }
  out.rowReached = row;
  // Replaces only the type; rowReached still names the row the table gave. From detail with a
  // waiting job the word is 0x402 and row 13 says detail, yet the result is a popup.
  if (out.popupOverride) out.newType = RKV_DLGTYPE_POPUP;
  return out;
}

ConditionFollow FollowCondition(const ConditionFollowInput& in) {
  ConditionFollow out;
  if (in.waitDialog && in.errorStatus) {
    out.sendWaitDialogError = true;
  } else if (!in.waitDialog && in.waitReason == 4 && !in.errorStatus) {
    // The hold that waited for the error to clear can be asked again.
    out.postProgressWait = true;
  }
  // Closing returns before any type change is set, but the wait dialog flags decided above still
  // go out with it.
  if (in.newType == RKV_DLGTYPE_CLOSE) {
    out.close = true;
    return out;
  }
  if (in.newType != in.currentType) {
    out.changeType = true;
    out.showFirst = in.waitDialog && in.windowHidden && in.newType == RKV_DLGTYPE_POPUP &&
                    (in.statusNo == 20 || in.statusNo == 32);
    out.stopGrace = in.newType != RKV_DLGTYPE_DETAIL;
  }
  return out;
}

SecondWindowAction ReachFirstWindow(int requestedType, const uint8_t* jobData, size_t jobDataSize) {
  SecondWindowAction out;
  if (requestedType == RKV_DLGTYPE_POPUP) {
    out.sendPopup = true;
  } else if (requestedType == RKV_DLGTYPE_DETAIL) {
    out.postDetail = true;
  } else if (requestedType == RKV_DLGTYPE_PROGRESS && jobData && jobDataSize > 3) {
    // The size test above guarantees the four bytes of the leading word that JobDataBytes reads.
    out.copyDataBytes = JobDataBytes(jobData, jobDataSize);
    out.copyData = true;
  }
  return out;
}

SizeMenu MenuAfterSize(bool minimized, int type) {
  if (minimized) return {true, true, false};
  return {false, type != RKV_DLGTYPE_PROGRESS, true};
}

StaticBrush BrushForStatic(int controlId) {
  // Tested before the label range and the list, so yellow wins for this control.
  if (controlId == IDC_INK_ORDER) return StaticBrush::kYellow;
  if (controlId >= IDC_INK_LABEL_FIRST && controlId <= IDC_INK_LABEL_LAST) return StaticBrush::kWhite;
  static const int kWhite[] = {IDC_STATUS_TITLE, IDC_STATUS_JOB_NAME, IDC_STATUS_MESSAGE, IDC_INK_GROUP,
                               IDC_CHIP_GROUP, IDC_CHIP_TEXT, IDC_JOB_DOCUMENT, IDC_JOB_TIME_LEFT,
                               IDC_JOB_SHEETS, IDC_JOB_PROPERTIES, IDC_TIP_TEXT, IDC_STATUS_HELP_ICON,
                               IDC_TIP_ICON, IDC_TANK_GROUP, IDC_TANK1_LABEL, IDC_TANK2_LABEL, IDC_TANK3_LABEL,
                               IDC_MEDIA_GROUP, IDC_MEDIA_TYPE, IDC_MEDIA_SIZE_LABEL, IDC_MEDIA_SIZE,
                               IDC_MEDIA_REMAIN_LABEL, IDC_MEDIA_REMAIN, IDC_MEDIA_PICTURE,
                               // the tips switch, a check box, asks as a static does
                               IDC_TIPS_SWITCH};
  for (int id : kWhite) {
    if (id == controlId) return StaticBrush::kWhite;
  }
  return StaticBrush::kViews;
}

FallbackStatus CommErrorStatus(int reason, int32_t value, bool spoolerOffline, bool enableGetStatusErr,
                               bool graceRunning) {
  if (reason == 1 && value == 0) return {kStatusSearching, true};
  int32_t number;
  // Reason 4 skips the value codes. Value -3 gives 22 for reason 2 even with the spooler offline,
  // but for reason 4 an offline spooler gives 72.
  if (reason != 4 && value == -2) {
    number = 16;
  } else if (reason != 4 && value == -3) {
    number = 22;
  } else if (reason != 4 && value == -4) {
    number = 72;
  } else if (spoolerOffline) {
    number = 72;
  } else {
    number = enableGetStatusErr ? 22 : 21;
  }
  // Only 21 is held back during the grace time; 16, 22 and 72 show at once.
  if (number == 21 && graceRunning) return {kStatusSearching, true};
  return {number, false};
}

int32_t PaperNearEndNumber(int32_t number) {
  switch (number) {
    case 82:
      return 85;
    case 83:
      return 86;
    case 84:
      return 87;
    default:
      return 0;
  }
}

bool IsErrorStatusRule(bool hasStatus, bool popupAsked, int32_t number) {
  return hasStatus && popupAsked && number != 20 && number != 21 && number != 32;
}

bool ButtonsForType(int type, int32_t buttons, int32_t extra, bool resetAvailable, ShownButtons* out) {
  if (type != RKV_DLGTYPE_POPUP && type != RKV_DLGTYPE_DETAIL) return false;
  if (type == RKV_DLGTYPE_DETAIL) {
    // IDS_INK_CANCEL is replaced only when a reset is available; otherwise detail keeps it. Popups
    // pass both values through unchanged.
    if (buttons == IDS_STOP || buttons == IDS_INK_STOPRESET || (buttons == IDS_INK_CANCEL && resetAvailable)) {
      buttons = kButtonsCloseOnly;
    }
    if (extra == IDS_PRINT) extra = 0;
  }
  out->buttons = buttons;
  out->extra = extra;
  return true;
}

bool EscapePressesClose(int32_t shownButtons, bool closeOpen) {
  return closeOpen && shownButtons == kButtonsCloseOnly;
}

bool TakesFocus(uint32_t style, bool visible, bool enabled) {
  constexpr uint32_t kTabStop = 0x00010000;  // WS_TABSTOP; the model builds without the Windows headers
  return (style & kTabStop) != 0 && visible && enabled;
}

std::wstring MakeTitle(int type, const std::wstring& printer, const std::wstring& port,
                       const std::wstring& prefix) {
  if (type == RKV_DLGTYPE_PROGRESS) return printer.empty() ? port : printer + L" - " + port;
  return prefix + L" : " + (printer.empty() ? port : printer);
}

std::wstring ProgressCaptionPrefix(uint32_t done, uint32_t total) {
  if (total == 0) return std::wstring();
  // The product needs 64 bits, since done * 100 passes 32 bits from 42,949,673 on. The division
  // rounds down: 2 of 3 gives 66.
  uint64_t percent = uint64_t{done} * 100 / total;
  if (percent > 100) percent = 100;
  return L"(" + std::to_wstring(percent) + L"%) ";
}

WindowPosition RememberedPosition(uint32_t storedX, uint32_t storedY, int type, int32_t width, int32_t height,
                                  const ScreenMetrics& screen) {
  const int64_t areaHeight = int64_t{screen.fullHeight} + screen.caption;
  WindowPosition def;
  if (type == RKV_DLGTYPE_PROGRESS || type == RKV_DLGTYPE_HIDEPROGRESS) {
    def.x = screen.fullWidth - width;
    def.y = static_cast<int32_t>(areaHeight - height);
  } else {
    def.x = (screen.fullWidth - width) / 2;
    def.y = static_cast<int32_t>((areaHeight - height) / 2);
  }
  // The cast restores negative positions: 0xFFFFFFF6 is -10 and is kept for a window wider than
  // 10. kAbsentPosition stays a huge positive number and so falls back to the default. Each axis
  // is judged alone, in 64 bits so that sums and negations cannot overflow.
  const int64_t x = static_cast<int32_t>(storedX);
  const int64_t y = static_cast<int32_t>(storedY);
  WindowPosition out;
  out.x = (x > screen.fullWidth || x < -int64_t{width}) ? def.x : static_cast<int32_t>(x);
  out.y = (y > areaHeight || y < -int64_t{height}) ? def.y : static_cast<int32_t>(y);
  return out;
}

bool SoundRule::Decide(bool printingFlag, bool hasPlayer, bool soundFlag, int32_t simpleNo) {
  if (!printingFlag || !hasPlayer) {
    // Forgetting the number lets the same status sound again once printing resumes with a player.
    last_ = -1;
    return false;
  }
  if (simpleNo == last_) return false;
  // Remembered even when soundFlag is false, so a later call with the same number stays silent
  // whatever its flag.
  last_ = simpleNo;
  return soundFlag;
}

bool HostNameMatches(uint8_t mode, uint32_t length, const uint8_t* host, size_t hostBytes, const char* jobName,
                     size_t jobNameBytes) {
  if (host == nullptr || jobName == nullptr) return false;
  if (mode == 1) {
    // This bound keeps the loop's index inside both fields.
    if (length > hostBytes || length > jobNameBytes) return false;
    for (uint32_t i = 0; i < length; ++i) {
      const char h = static_cast<char>(host[i]);
      if (h != jobName[i]) return false;
      if (h == '\0') break;  // both texts end here
    }
    return true;
  }
  // A text without a terminator counts as its whole field, and equal lengths keep memcmp within
  // both.
  const size_t a = strnlen(reinterpret_cast<const char*>(host), hostBytes);
  const size_t b = strnlen(jobName, jobNameBytes);
  return a == b && std::memcmp(host, jobName, a) == 0;
}

uint32_t JobDataBytes(const uint8_t* data, size_t size) {
  if (data == nullptr) return 0;
  common::ByteReader reader(data, size);
  uint32_t word = 0;
  if (!reader.U32LE(word)) return 0;
  // A word of 40 in a 64-byte block gives 40, a word of 100 gives 64. The size is taken only when
  // it is no larger than the word, so the cast loses nothing.
  return word < size ? word : static_cast<uint32_t>(size);
}

// The entries must follow the order of ViewIndex. RKV_DLGTYPE_NONE and any other unlisted type get
// the detail setup.
TypeSetup SetupForType(int type) {
  // {type setting, shown, enabled} of status, progress, support, ink tank,
  // button, tips, maintenance tank.
  switch (type) {
    case RKV_DLGTYPE_POPUP:
      return {{{1, true, true}, {0, false, false}, {1, true, true}, {1, true, true}, {1, true, true},
               {0, false, false}, {0, true, true}},
              false, true, false, true, false};
    case RKV_DLGTYPE_PROGRESS:
      return {{{1, false, false}, {0, true, true}, {3, true, true}, {1, true, true}, {3, false, false},
               {0, true, true}, {0, false, false}},
              true, false, true, false, true};
    case RKV_DLGTYPE_HIDEPROGRESS:
      return {{{1, false, false}, {0, true, false}, {4, true, false}, {4, true, false}, {4, false, false},
               {0, true, false}, {0, false, false}},
              false, false, true, false, true};
    default:
      return {{{2, true, true}, {0, false, false}, {2, true, true}, {2, true, true}, {2, true, true},
               {0, false, false}, {0, true, true}},
              false, true, false, true, false};
  }
}

const wchar_t* DialogTypeLogName(int type) {
  switch (type) {
    case RKV_DLGTYPE_POPUP:
      return L"RKV_DLGTYPE_POPUP";
    case RKV_DLGTYPE_PROGRESS:
      return L"RKV_DLGTYPE_PROGRESS";
    case RKV_DLGTYPE_HIDEPROGRESS:
      return L"RKV_DLGTYPE_HIDEPROGRESS";
    default:
      return L"RKV_DLGTYPE_DETAIL";
  }
}

}  // namespace pellark
