// The status window's buttons and job commands as steps of its state: what
// a button, the extra button, the job reset, a reset channel's answer and
// the printer's own cancel request do, given the state and what the window
// reads (the jobs, the wait reason, the status's job), as the new state and
// the effects the window carries out (detail_effects.cpp). The rules they
// follow are detail_actions_model's and window_model's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "monitor/ui/window/detail_model.h"

namespace pellark {

// The jobs a job button acts on.
struct JobFacts {
  uint32_t copyJob = 0;        // the progress copy's job; 0 when the copy holds none
  uint32_t copyJobStatus = 0;  // its job status word
  uint32_t meterJob = 0;       // the meter's current job
};
constexpr uint32_t kJobPausedBit = 0x10;

// The close button's id (IDOK).
constexpr int kCloseButtonId = 1;
// The command the dialog manager sends for Esc (IDCANCEL).
constexpr int kEscapeCommandId = 2;

// WM_COMMAND of control `id`; `closeOpen`: the close button is shown and
// enabled (Esc presses it while it reads "Close", EscapePressesClose).
DetailEffects PressButton(const DetailState& state, int id, const JobFacts& jobs, bool closeOpen);
// What the trace calls a button's command; null for a button it does not
// name (those trace on their own).
const wchar_t* ButtonLogName(int id);

// The extra button showing text `extra`; `waitReason` the meter's wait
// reason, 0 when it reports none.
DetailEffects PressExtraButton(DetailState& state, int32_t extra, uint32_t waitReason);
// What the trace calls the extra button's action; null for none.
const wchar_t* ExtraButtonLogName(int32_t extra);

// The job reset: what it reads, asked in the order its checks need.
constexpr size_t kJobHostBytes = 40;  // the host information (32 bytes), its tail (4) and its read flag (4)
constexpr size_t kResetNameBytes = 32;
class JobResetSources {
 public:
  virtual ~JobResetSources() = default;
  virtual bool ChannelOpen() = 0;
  // The progress copy's job and host information; 0 when it holds none.
  virtual uint32_t CopyJob(uint8_t host[kJobHostBytes]) = 0;
  // The meter's current job and host information.
  virtual uint32_t MeterJob(uint8_t host[kJobHostBytes]) = 0;
  // The current status's job id and job name; false when it has no job id.
  virtual bool StatusJob(uint32_t* job, std::vector<char>* jobName) = 0;
  virtual bool Remote() = 0;          // the reset channel's mode is remote
  virtual bool NetworkChannel() = 0;  // the reset channel is the network channel
  virtual bool EmfSpool(uint32_t job) = 0;
};
enum class ResetOutcome { kNoChannel, kHostInvalid, kNoStatusJob, kNameDiffers, kJobDiffers, kSend };
enum class ResetRoute { kUnchecked, kLocal, kNetwork, kShare };
struct JobResetDecision {
  ResetOutcome outcome = ResetOutcome::kNoChannel;
  bool fromMeter = false;  // the copy held no job: the meter's job and host information
  ResetRoute route = ResetRoute::kUnchecked;
  uint32_t jobId = 0;
  uint8_t mode = 0;    // the host information's mode byte
  uint8_t length = 0;  // its length byte
  std::array<uint8_t, kResetNameBytes> name{};
  bool operator==(const JobResetDecision& o) const;
};
// Whether the job reset is sent (`skipChecks`: without the status's job
// and name checks); a send counts in the state's resets in a row.
JobResetDecision DecideJobReset(DetailState& state, bool skipChecks, JobResetSources& sources);
// The effect that sends `decision` (kSendHeldReset holding it) when it says
// send; none otherwise.
DetailEffects SendDecidedReset(const JobResetDecision& decision);

// The reset channel's answer to a job reset (DecideResetReply).
struct ResetAnswer {
  bool networkServer = false;  // the reset goes to an SNMP print server
  int64_t length = 0;          // the reply length the channel reported
  const uint8_t* reply = nullptr;
  size_t replyLength = 0;
};
constexpr int64_t kResetResendPauseMs = 500;
DetailEffects AnswerResetReply(DetailState& state, const ResetAnswer& answer);

// The printer asks to cancel the job it prints: the job reset with its
// checks first, when the meter holds jobs.
DetailEffects OnPrinterCancelRequest(bool meterHoldsJobs);
// After that reset (`sent`), in window type `type`.
DetailEffects AfterPrinterCancelReset(int type, bool sent);

}  // namespace pellark
