// The status window's current status as steps of its state: which status a
// status update builds (the searching status, a fallback status of a failed
// read, the printer's stored reply, the paper-remaining wait's near-end
// status) and what follows a read (the end of the grace, the printer's
// cancel request, the ink-order popup, the ink information dialog's codes).
// The window builds the statuses and carries out the effects
// (detail_status_keeper.cpp, detail_effects.cpp); the rules are window_model's.
#pragma once

#include <cstdint>

#include "monitor/ui/window/detail_model.h"

namespace pellark {

// Status numbers the window builds without a reply.
constexpr int32_t kStatusNoChannel = 16;   // no status channel
constexpr int32_t kStatusCommError = 21;   // the printer cannot be reached
constexpr int32_t kStatusReadError = 22;   // a read failed, shown as its own status
constexpr int32_t kStatusOffline = 72;     // the spooler holds the printer offline

// The printing side's hand-over state ("ComStatus").
constexpr uint32_t kHandOverReply = 1;      // a new reply waits in the printer's record
constexpr uint32_t kHandOverNoChannel = 3;
constexpr uint32_t kHandOverReadError = 4;
constexpr uint32_t kHandOverOffline = 5;

// What the status steps read, each asked only when a rule needs it.
class StatusSources {
 public:
  virtual ~StatusSources() = default;
  // The printing side's state: 0 when no job prints or the window took its
  // reply, else the state as a check result (1, -1 to -4).
  virtual int32_t PrintingState() = 0;
  virtual uint32_t WaitReason() = 0;  // the meter's, 0 when it reports none
  virtual bool SpoolerOffline() = 0;
  virtual bool EnableGetStatusErr() = 0;  // the data file shows a failed read as its own status
};

// The printer's stored reply, read and parsed before a step that takes it:
// `stored` when the printer's record held one, `failed` when it did not
// parse (the source-0 status stands for it then).
struct ParsedReply {
  bool stored = false;
  bool failed = false;
};

// Whether the update of `reason` with `result` takes the stored reply: a
// status read (4) whose result says a reply waits (1).
bool ReadsStoredReply(int reason, int32_t result);

// The status update of `reason` (1 watchdog, 2 device id, 3 channel, 4
// status read) with its `result` and the stored reply the window parsed for
// it (ReadsStoredReply): the status it builds and what follows a parsed
// reply (kTakeParsedStatus, then AfterReplyParsed).
DetailEffects NewStatus(DetailState& state, int reason, int32_t result, const ParsedReply& reply,
                        StatusSources& sources);

// The whole update: the status NewStatus builds, then the window type it
// leads to (kDecideAfterStatus).
DetailEffects UpdateStatus(DetailState& state, int reason, int32_t result, const ParsedReply& reply,
                           StatusSources& sources);

// The parsed reply stands (`failed`: it did not parse, the source-0 status
// stands instead): the paper wait ends with a failed parse, the
// paper-remaining wait's status follows (kCheckPaperRemain), and the first
// good reply ends the grace.
DetailEffects AfterReplyParsed(DetailState& state, bool failed);

// The paper-remaining wait against the new status.
struct PaperFacts {
  bool paperWait = false;      // the meter's wait reason is the paper-remaining wait
  bool haveStatus = false;
  int32_t statusNo = 0;
  int32_t paperRemainNo = -1;  // the status's paper-remaining number
};
// The near-end status stands for the wait (kPaperNearEndStatus), or the
// wait is cleared; the window then builds it from the same reply and, when
// that fails, runs NearEndFailed.
DetailEffects CheckPaperRemain(DetailState& state, const PaperFacts& facts);
// A status that could not be built ends the paper wait.
DetailEffects NearEndFailed(DetailState& state);

// What follows a parsed reply, by the status it left.
struct ReadFacts {
  bool parseFailed = false;
  bool cancelRequest = false;  // the printer asks to cancel the job it prints
  bool meterHoldsJobs = false;
  bool inkInfoOpen = false;    // the ink information dialog is open
  bool inkCodes = false;       // the status's ink codes are shown (ShowsInkCodes)
};
DetailEffects AfterStatusRead(const ReadFacts& facts);

// Whether a status shows the cartridges' ink codes: not the statuses built
// without a printer's reply (kStatusNoChannel, kStatusCommError,
// kStatusReadError).
bool ShowsInkCodes(int32_t statusNo);

// The popup start's first status by the printing side's hand-over state
// ("ComStatus"; `keyOpen` false when the printer has no record): the
// stored reply when one is waiting (read and parsed before, when
// StartReadsStoredReply), else a status of the state's number on the first
// status channel.
bool StartReadsStoredReply(bool keyOpen, uint32_t comStatus);
DetailEffects StoredStatusAtStart(DetailState& state, bool keyOpen, uint32_t comStatus, const ParsedReply& reply,
                                  StatusSources& sources);

}  // namespace pellark
