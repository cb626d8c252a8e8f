// The rules of the two cartridge checks, without window or channel: what a
// status reply says about the logo flags (the status check), and the walk
// that asks each slot's chip in turn and compares its logo text (the chip
// query). The check objects feed these with what their channels deliver and
// carry out the steps they return.
#pragma once

#include <cstddef>
#include <cstdint>

#include "monitor/core/api/pellark_api.h"
#include "monitor/core/cartridge/csic_record.h"
#include "monitor/core/status/status_buff.h"

namespace pellark {

// Result codes of the checks.
enum CsicCheckCode : int {
  kCsicCheckDone = 0,
  kCsicNoPrinterName = -51,
  kCsicNoChannelObject = -59,
  kCsicNoChannel = -61,
  kCsicLibraryDisabled = -62,
  // Passed on by the exports as they are, under the names their callers know.
  kCsicNoStatus = kResultStatusCheck,
  kCsicNoSlotToQuery = kResultNoSlotToQuery,
  kCsicQueryFailed = kResultChipQuery,
  kCsicReplyNeverParsed = kResultChipReply,
  kCsicLoopFailed = -99,
};

struct CsicSlotRow {
  int32_t bit;
  int32_t slot;  // -2 ends the table
  int32_t queryArgument;
};
constexpr size_t kCsicSlotRows = 10;
extern const CsicSlotRow kCsicSlotTable[kCsicSlotRows];

constexpr uint32_t kNoStatusWord = 0xFFFFFFFFu;

// What the status check concludes from one parsed status (null when the
// reply gave none).
struct CsicStatusEvaluation {
  int result = kCsicCheckDone;
  bool evaluated = false;          // the logo flags were computed
  uint32_t mask = kNoStatusWord;   // the effective check mask, -1 until used
  uint32_t flags[kCsicSlots] = {};
};
CsicStatusEvaluation EvaluateCsicStatus(const StatusBuff* status, bool useMask);

// Logo-text flags of the records that parsed (result 1) and whose slot is
// in the mask (0 counts as all): 1 when the text is neither genuine logo
// text; records with reply index 0 never count as errors. `counted` gets
// the number of compared slots.
void CheckLOGOstringErr(const CsicInfoRecord records[kCsicSlots], const int parseResults[kCsicSlots],
                        uint32_t checkMask, uint32_t flags[kCsicSlots], int& counted);

// What the chip query's owner does next.
struct CsicStep {
  enum Kind {
    kNothing,     // ignore the notice
    kSend,        // queue the "ii" query for `slot` with `argument`
    kResendLater, // wait 1500 ms, then queue the same slot's query again
    kEnd,         // end the check with `result`
  };
  Kind kind = kNothing;
  int slot = -1;
  int argument = 0;
  int result = kCsicCheckDone;
};

// The chip query's slot walk: one query in flight, the next sent only when
// the previous reply was handled.
class CsicQueryWalk {
 public:
  // After the 800 ms pause: the slots to ask (the status's check mask with
  // `useMask`, where -1 ends with -64 unless `allowWithoutMask`).
  CsicStep Start(bool useMask, bool allowWithoutMask, uint32_t statusCheckMask);
  // The query could not be queued.
  CsicStep OnSendFailed();
  // A reply notice: `noticeLength` is what the worker announced; the reply
  // itself is read by its own stored length. `typeOneServer`: the channel
  // is a type-1 print server, where a reply that does not parse is asked
  // again (three sends at most).
  CsicStep OnReply(long noticeLength, const uint8_t* reply, size_t replyLength, bool typeOneServer);

  int state() const { return state_; }
  int countedSlots() const { return counted_; }
  uint32_t checkMask() const { return checkMask_; }
  const uint32_t* flags() const { return flags_; }
  const CsicInfoRecord* records() const { return records_; }
  const int* parseResults() const { return parseResults_; }

 private:
  CsicStep SendNext();

  int state_ = 0;  // 0 idle, 1 querying, 2 done
  uint32_t checkMask_ = 0;
  uint32_t pending_ = 0;
  int currentSlot_ = -1;
  int currentArgument_ = 0;
  int sends_ = 0;
  int counted_ = 0;
  uint32_t flags_[kCsicSlots] = {};
  CsicInfoRecord records_[kCsicSlots];
  int parseResults_[kCsicSlots] = {};
};

}  // namespace pellark
