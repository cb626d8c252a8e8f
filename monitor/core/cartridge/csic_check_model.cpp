/*
 * Decides which chip queries to send and what their answers mean, leaving the sending, waiting and
 * threads to the caller. The status evaluation keeps no state between calls. The query walk holds
 * a set of pending slot bits: Start fills it, a reply that is not asked again clears its bit and
 * yields the next step, and once no slot is left the logo texts are compared in one pass. Start
 * has to come first, because OnReply works on the slot that was chosen last.
 */
#include "monitor/core/cartridge/csic_check_model.h"

#include "monitor/core/cartridge/logo_flags.h"

namespace pellark {

// Rows are tried from the top, so slots are asked in ascending order. The end row has all bits set
// and would match any pending mask, so a loop must test slot for -2 before it uses bit.
const CsicSlotRow kCsicSlotTable[kCsicSlotRows] = {
    {1 << 0, 0, 0}, {1 << 1, 1, 1}, {1 << 2, 2, 2}, {1 << 3, 3, 3}, {1 << 4, 4, 4},
    {1 << 5, 5, 5}, {1 << 6, 6, 6}, {1 << 7, 7, 7}, {1 << 8, 8, 8}, {-1, -2, 0},
};

namespace {

constexpr int kMaxSends = 3;

}  // namespace

CsicStatusEvaluation EvaluateCsicStatus(const StatusBuff* status, bool useMask) {
  CsicStatusEvaluation e;
  if (!status || status->byInkCount != kCsicSlots) {
    e.result = kCsicNoStatus;
    return e;
  }
  if (status->dwLogoFlagWord == kNoStatusWord) return e;  // the printer made no logo check
  e.evaluated = true;
  uint32_t mask = kAllSlotsMask;
  if (useMask) {
    mask = status->dwCheckMask;
    if (mask == kNoStatusWord) return e;
    if (mask == 0) mask = kAllSlotsMask;
  }
  e.mask = mask & kAllSlotsMask;
  CheckLOGOflagErr(status->dwLogoFlagWord, e.mask, e.flags, sizeof(e.flags));
  return e;
}

void CheckLOGOstringErr(const CsicInfoRecord records[kCsicSlots], const int parseResults[kCsicSlots],
                        uint32_t checkMask, uint32_t flags[kCsicSlots], int& counted) {
  for (size_t k = 0; k < kCsicSlots; ++k) flags[k] = 0;
  const uint32_t mask = checkMask == 0 ? kAllSlotsMask : checkMask;
  for (size_t k = 0; k < kCsicSlots; ++k) {
    if (parseResults[k] < 1) continue;
    if (!(mask & (1u << k))) continue;
    // Counted before the version test, so a slot with reply index 0 adds to the total while its
    // flag stays 0. The function only adds to the total; Start sets it to zero.
    ++counted;
    // Format version 0 carries no logo to compare.
    if (records[k].replyIndex == 0) continue;
    flags[k] = IsGenuineLogoText(records[k].logo) ? 0 : 1;
  }
}

CsicStep CsicQueryWalk::Start(bool useMask, bool allowWithoutMask, uint32_t statusCheckMask) {
  counted_ = 0;
  sends_ = 0;
  for (size_t k = 0; k < kCsicSlots; ++k) {
    flags_[k] = 0;
    parseResults_[k] = 0;
    records_[k].Reset();
  }
  checkMask_ = 0;
  if (useMask) {
    if (statusCheckMask == kNoStatusWord) {
      if (!allowWithoutMask) return CsicStep{CsicStep::kEnd, -1, 0, kCsicNoSlotToQuery};
    } else {
      checkMask_ = statusCheckMask;
    }
  }
  // An all-ones status word let through by allowWithoutMask leaves checkMask_ at 0, which selects
  // all slots here and again in CheckLOGOstringErr.
  pending_ = checkMask_ == 0 ? kAllSlotsMask : checkMask_;
  CsicStep step = SendNext();
  if (step.kind == CsicStep::kNothing) return CsicStep{CsicStep::kEnd, -1, 0, kCsicNoSlotToQuery};
  return step;
}

CsicStep CsicQueryWalk::SendNext() {
  for (const CsicSlotRow* row = kCsicSlotTable; row->slot != -2; ++row) {
    if (pending_ & static_cast<uint32_t>(row->bit)) {
      currentSlot_ = row->slot;
      currentArgument_ = row->queryArgument;
      ++sends_;
      state_ = 1;
      return CsicStep{CsicStep::kSend, currentSlot_, currentArgument_, kCsicCheckDone};
    }
  }
  return CsicStep{};
}

CsicStep CsicQueryWalk::OnSendFailed() {
  state_ = 2;
  return CsicStep{CsicStep::kEnd, currentSlot_, 0, kCsicQueryFailed};
}

CsicStep CsicQueryWalk::OnReply(long noticeLength, const uint8_t* reply, size_t replyLength, bool typeOneServer) {
  if (noticeLength <= 0) {
    state_ = 2;
    return CsicStep{CsicStep::kEnd, currentSlot_, 0, kCsicQueryFailed};
  }
  // A late notice after the walk ended, or before it began, changes nothing.
  if (state_ != 1 || currentSlot_ < 0) return CsicStep{};
  const int parsed = AnalyzeInfomationData(reply, replyLength, records_, kCsicSlots, currentSlot_);
  parseResults_[currentSlot_] = parsed;
  if (typeOneServer && parsed == -1) {
    // The first send leaves sends_ at 1; two unparsed replies raise it to 2 and 3 with a resend
    // each, and the third ends the walk. The slot's pending bit stays set meanwhile.
    if (sends_ >= kMaxSends) {
      state_ = 2;
      return CsicStep{CsicStep::kEnd, currentSlot_, 0, kCsicReplyNeverParsed};
    }
    ++sends_;
    return CsicStep{CsicStep::kResendLater, currentSlot_, currentArgument_, kCsicCheckDone};
  }
  sends_ = 0;
  // On other channels an unparsed slot is given up here too; its result of -1 keeps it out of the
  // comparison. With mask 5, pending_ goes from 5 to 4 after slot 0 and to 0 after slot 2.
  pending_ &= ~(1u << currentSlot_);
  if (pending_ != 0) {
    CsicStep next = SendNext();
    // Mask bits that no table row covers can remain in pending_. SendNext then finds nothing, and
    // the walk finishes instead of waiting for a reply.
    if (next.kind != CsicStep::kNothing) return next;
  }
  state_ = 2;
  CheckLOGOstringErr(records_, parseResults_, checkMask_, flags_, counted_);
  return CsicStep{CsicStep::kEnd, currentSlot_, 0, kCsicCheckDone};
}

}  // namespace pellark
