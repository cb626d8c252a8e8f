/*
 * Turns raw inputs (reply bytes, button and wait codes, a parameter block) into small enum or
 * struct answers that the caller then carries out. No function keeps state between calls, so each
 * answer depends on its arguments alone. The reply rules go through two byte comparers that treat
 * a null or short reply as no match, and the request decoder reads its numbers through
 * DecimalNumber. The spooler cancel is the one routine that acts, and it does so through the port
 * it is given.
 */
#include "monitor/ui/window/detail_actions_model.h"

#include <algorithm>
#include <cstring>

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/command/print_server_types.h"
#include "monitor/core/launch/param_block.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

constexpr uint32_t kWaitPaperRemain = 0x2000;
constexpr uint32_t kWaitCartridge = 0x1;
constexpr uint32_t kWaitTurnPaper = 0x2;
constexpr uint32_t kWaitTurnPaperAgain = 0x4;
constexpr uint32_t kWaitJobAlert = 0x10000;

// The length is tested before memcmp, so the reply needs no terminating zero and is not read past
// its end.
bool StartsWith(const uint8_t* reply, size_t length, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return reply && length >= n && std::memcmp(reply, prefix, n) == 0;
}

// The whole reply has to match: "rj:OK;" followed by one more byte is not "rj:OK;".
bool Is(const uint8_t* reply, size_t length, const char* text) {
  return reply && length == std::strlen(text) && std::memcmp(reply, text, length) == 0;
}

// The item's decimal text; 0 when the item is missing or unreadable.
uint32_t ItemNumber(const ParamBlock& block, uint32_t item) {
  const int64_t index = block.FindEntry(item);
  if (index < 0) return 0;
  std::u16string text;
  if (!block.GetEntryText(static_cast<uint32_t>(index), text)) return 0;
  return DecimalNumber(text);
}

}  // namespace

// Leading blanks are skipped and reading stops at the first other character: " 12ab" gives 12,
// "-5" gives 0.
uint32_t DecimalNumber(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  uint64_t value = 0;
  bool digits = false;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + static_cast<uint64_t>(text[i] - u'0');
    // Tested after each digit, so value is at most 4294967295 before the next multiplication and
    // the 64-bit sum cannot overflow. "4294967296" gives 0, not a wrapped number.
    if (value > 0xFFFFFFFFull) return 0;
    digits = true;
  }
  return digits ? static_cast<uint32_t>(value) : 0;
}

DetailRequest DecodeDetailRequest(const void* data, size_t size) {
  DetailRequest request;
  ParamBlock block;
  if (!data || block.Load(data, size) != 1) return request;
  // The popup wins over a job: the items are not read then, so jobId and option stay 0.
  if (block.ByteListHolds(kRequestPopupByte)) {
    request.kind = kRequestPopup;
    return request;
  }
  request.jobId = ItemNumber(block, kRequestJobIdItem);
  request.option = ItemNumber(block, kRequestOptionItem);
  // With job id 0 the kind stays kRequestDetail, even if an option was read.
  if (request.jobId != 0) request.kind = kRequestAddJob;
  return request;
}

OkAction OkActionForButtons(int32_t buttons) {
  switch (buttons) {
    case IDS_STOP:
      return OkAction::kStopJob;
    case IDS_DISCHARGE_PAPER:
      return OkAction::kExtra1605;
    case IDS_INK_CANCEL:
    case IDS_INK_STOPRESET:
      return OkAction::kInkReset;
    default:
      return OkAction::kEndOrHide;
  }
}

// The reason is compared whole, not as a bit: 0x2000 gives kCancelPaperRemain, while 0x2001 gives
// kCancelByUser.
uint32_t StopCancelReason(uint32_t waitReason) {
  return waitReason == kWaitPaperRemain ? kCancelPaperRemain : kCancelByUser;
}

ExtraAction ExtraButtonAction(int32_t extra) {
  switch (extra) {
    case IDS_DISCHARGE_PAPER:
      return ExtraAction::kDischargePaper;
    case IDS_INK_RETURN:
      return ExtraAction::kInkReturn;
    case IDS_INK_OFFLINE_CANCEL:
      return ExtraAction::kCancelSpoolerJobs;
    case IDS_PRINT:
      return ExtraAction::kPrintOnPaper;
    default:
      return ExtraAction::kNone;
  }
}

// Reasons are matched as whole values too, so a combination such as 0x6 opens no dialog.
WaitDialogKind WaitDialogFor(uint32_t reason) {
  switch (reason) {
    case kWaitPaperRemain:
      return WaitDialogKind::kPaperRemain;
    case kWaitCartridge:
      return WaitDialogKind::kCartridge;
    case kWaitTurnPaper:
    case kWaitTurnPaperAgain:
      return WaitDialogKind::kDoubleSides;
    case kWaitJobAlert:
      return WaitDialogKind::kJobAlert;
    default:
      return WaitDialogKind::kNone;
  }
}

bool WaitResultEndsLoop(uint32_t reason, intptr_t result) {
  // kWaitPaperRemain and kWaitCartridge are not in this list, so a result of 2 from their dialogs
  // does not end the loop.
  static const uint32_t kCancellable[] = {2, 4, 8, 16, 256, 512, kWaitJobAlert};
  return result == 2 && std::find(std::begin(kCancellable), std::end(kCancellable), reason) != std::end(kCancellable);
}

bool CommandReplyEnablesButtons(const uint8_t* reply, size_t length) {
  return StartsWith(reply, length, "pe:01:") || StartsWith(reply, length, "pj:01:");
}

ResetReplyDecision DecideResetReply(bool networkServer, int64_t length, const uint8_t* reply, size_t replyLength,
                                    int sendCount) {
  ResetReplyDecision decision;
  if (!networkServer || length <= 0) return decision;
  if (!reply || replyLength == 0 || Is(reply, replyLength, "rj:OK;")) return decision;
  // Counts 0 to 2 ask for another send and keep the count. At 3 the busy reply falls through to
  // the defaults, which clear the count and stop the repetition.
  if ((Is(reply, replyLength, "rj:NA;") || Is(reply, replyLength, "rj:BUSY;")) && sendCount < kResetSendLimit) {
    decision.clearCount = false;
    decision.resend = true;
  }
  return decision;
}

bool ResetChannelIsSnmpPrintServer(uint32_t selectedChannel, int printServerType) {
  return selectedChannel == kChannelNetwork && printServerType == kPrintServerSnmp;
}

bool RemainReplyAmounts(int64_t length, const uint8_t* reply, size_t replyLength, int32_t shown[kCsicSlots]) {
  if (length <= 0) return false;
  uint32_t values[kCsicSlots];
  // values is not initialised, so it is used only when the analysis returned 1; otherwise each
  // slot becomes -1. A length of 0 or less returns earlier and leaves shown untouched.
  const bool read = AnalyzeInkRemainReply(reply, replyLength, values) == 1;
  for (size_t i = 0; i < kCsicSlots; ++i) shown[i] = read ? static_cast<int32_t>(values[i]) : -1;
  return true;
}

const char* TroubleAidEntry(int type) {
  switch (type) {
    case 3:
      return "UtInkReplacementW";
    case 4:
      return "WndInkReplacementW";
    case 5:
      return "UtSetupfromRkvW";
    case 6:
      return "WndMethodPaperJamW";
    case 7:
      return "WndMaintenanceTankReplacementW";
    default:
      return nullptr;
  }
}

// Types 3 and 5 have an entry in TroubleAidEntry but get no option here.
std::wstring TroubleAidOption(int type) {
  switch (type) {
    case 4:
      return L"/U \"4\"";
    case 6:
      return L"/U \"16\"";
    case 7:
      return L"/U \"13\"";
    default:
      return std::wstring();
  }
}

// This can match only while IDM_VERSION_FIRST itself has its low four bits clear.
bool OpensVersionDialog(uintptr_t command) { return (command & ~uintptr_t{0xF}) == IDM_VERSION_FIRST; }

bool IsProgramFile(const std::wstring& name) {
  static const wchar_t kSuffix[] = L".EXE";
  constexpr size_t n = 4;
  if (name.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    wchar_t c = name[name.size() - n + i];
    // Only ASCII letters are folded, which keeps the result independent of the locale.
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    if (c != kSuffix[i]) return false;
  }
  return true;
}

std::vector<uint32_t> CancelHeldSpoolerJobs(HeldJobCancelPort& port) {
  std::vector<uint32_t> cancelled;
  while (port.HeldJobCount() > 0) {
    std::vector<uint32_t> first = port.FirstSpoolerJobs();
    if (first.size() > kSpoolerJobsLooked) first.resize(kSpoolerJobsLooked);
    // 0 stands for "none found", so a job with id 0 is never cancelled here.
    uint32_t found = 0;
    for (uint32_t id : first) {
      if (port.Holds(id)) {
        found = id;
        break;
      }
    }
    // None of the meter's jobs is among them, or the meter kept the one
    // cancelled before: another pass would find the same.
    if (found == 0 || std::find(cancelled.begin(), cancelled.end(), found) != cancelled.end()) break;
    // The result is ignored on purpose of the loop: the job is forgotten either way, which lets
    // the held count fall. With jobs 7 and 9 held and listed, one pass takes 7 and the next, on a
    // fresh list, takes 9.
    port.CancelSpoolerJob(found);
    port.ForgetJob(found);
    cancelled.push_back(found);
  }
  return cancelled;
}

}  // namespace pellark
