// The status window's command and job-action rules that need no window:
// what another instance asks for, what the close button does for each
// button set, what the extra button does, which reasons a wait dialog
// handles, how command replies answer, which utility entry a
// trouble-shooting aid calls, and the bounded cancel of held spooler jobs.
// The window (detail_dialogs.cpp, detail_waits.cpp, detail_command_channels.cpp)
// carries out what these decide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "monitor/core/cartridge/csic_record.h"

namespace pellark {

// Requests of another instance (WM_COPYDATA).
enum : int { kRequestPopup = 1, kRequestDetail = 2, kRequestAddJob = 3 };
struct DetailRequest {
  int kind = kRequestDetail;
  uint32_t jobId = 0;
  uint32_t option = 0;
};
constexpr uint32_t kRequestJobIdItem = 10;
constexpr uint32_t kRequestOptionItem = 11;
constexpr uint8_t kRequestPopupByte = 8;
// The request of a parameter block of which only `size` bytes are given: a
// byte 8 in its byte list asks for the popup; else the decimal texts of its
// items 10 (job id) and 11 (option), a job id other than 0 asking to add
// that job. Whatever cannot be read within `size` is absent: a block that
// does not load asks for the detail window.
DetailRequest DecodeDetailRequest(const void* data, size_t size);
// A decimal text as a number; 0 for no digits or a number beyond 32 bits.
uint32_t DecimalNumber(const std::u16string& text);

// The close button (IDOK) by the shown button set.
enum class OkAction { kEndOrHide, kStopJob, kExtra1605, kInkReset };
OkAction OkActionForButtons(int32_t buttons);
// The cancel reason of the stop button: the paper-remaining wait's own
// reason while that wait is set.
uint32_t StopCancelReason(uint32_t waitReason);
constexpr uint32_t kCancelByUser = 0x10000;
constexpr uint32_t kCancelPaperRemain = 0x200000;

// The extra button (IDC_SECOND_BUTTON) by the shown extra button.
enum class ExtraAction { kNone, kDischargePaper, kInkReturn, kCancelSpoolerJobs, kPrintOnPaper };
ExtraAction ExtraButtonAction(int32_t extra);

// The dialog a held job's wait reason opens.
enum class WaitDialogKind { kNone, kPaperRemain, kCartridge, kDoubleSides, kJobAlert };
WaitDialogKind WaitDialogFor(uint32_t reason);
// True when a dialog's result ends the wait loop (the job moved on or the
// user cancelled it) instead of clearing the reason.
bool WaitResultEndsLoop(uint32_t reason, intptr_t result);

// The command channel's reply: "pe:01:" or "pj:01:" gives the buttons back.
bool CommandReplyEnablesButtons(const uint8_t* reply, size_t length);

// The reset channel's reply to a job reset. `networkServer`: the channel is
// the network channel of an SNMP print server; `length` the reply length
// the worker reported; `sendCount` the resets sent in a row.
struct ResetReplyDecision {
  bool clearCount = true;
  bool resend = false;
};
constexpr int kResetSendLimit = 3;
ResetReplyDecision DecideResetReply(bool networkServer, int64_t length, const uint8_t* reply, size_t replyLength,
                                    int sendCount);
// Whether the reset channel counts as an SNMP print server's for that rule:
// print servers are recognised on the network channel only, and of those
// only one that answered the wrapped status request counts.
bool ResetChannelIsSnmpPrintServer(uint32_t selectedChannel, int printServerType);

// The remain channel's reply as the ink tank's separate remaining amounts:
// false, nothing to show, for a reply the channel reported empty; else true
// with each slot's amount from the "IR:" reply, -1 where it gives none.
bool RemainReplyAmounts(int64_t length, const uint8_t* reply, size_t replyLength, int32_t shown[kCsicSlots]);

// The trouble-shooting aid's utility entry of `type` (3 to 7); null for
// any other type.
const char* TroubleAidEntry(int type);
// The option an ".EXE" utility gets for `type`: "/U \"4\"", "/U \"16\"",
// "/U \"13\"" for types 4, 6, 7; empty otherwise.
std::wstring TroubleAidOption(int type);
// True when the utility's file name ends in ".EXE" (any case).
bool IsProgramFile(const std::wstring& name);
// The system menu's command that opens the version dialog: the window's
// item (IDM_VERSION_FIRST), the low four bits (the system's own) ignored,
// so the sixteen ids from it.
bool OpensVersionDialog(uintptr_t command);
// The help context of the tips view opens help only when it is not negative.
inline bool HelpContextOpens(int32_t context) { return context >= 0; }

// The spooler and meter as the extra button's cancel sees them.
class HeldJobCancelPort {
 public:
  virtual ~HeldJobCancelPort() = default;
  virtual int HeldJobCount() = 0;
  virtual bool Holds(uint32_t jobId) = 0;
  // The spooler's first two jobs of the printer (fewer when there are
  // fewer; none when the printer does not open).
  virtual std::vector<uint32_t> FirstSpoolerJobs() = 0;
  virtual bool CancelSpoolerJob(uint32_t jobId) = 0;
  virtual void ForgetJob(uint32_t jobId) = 0;
};
constexpr size_t kSpoolerJobsLooked = 2;
// Cancels the meter's jobs among the spooler's first two, one per pass,
// while the meter holds jobs; a pass that finds none of them ends it (the
// meter's jobs may not be in the spooler at all). Each cancelled job leaves
// the meter, cancelled by the spooler or not. The jobs cancelled, in order.
std::vector<uint32_t> CancelHeldSpoolerJobs(HeldJobCancelPort& port);

}  // namespace pellark
