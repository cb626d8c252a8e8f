// CDetail's current status: what the status steps (detail_status_steps.h)
// read, and the statuses they ask for, built from the printer's stored reply
// or a forced number; the sound, the ink-order and ink-monitor popups and
// the progress copy against the meter. What the window does about a status
// (type, views, timers) is the effects' (detail_effects.cpp).
#include <windows.h>

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/ink_order/ink_order.h"
#include "monitor/core/monitoring/printing_status.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/ui/dialogs/ink_monitor/ink_monitor.h"
#include "monitor/ui/window/detail.h"

namespace pellark {
int32_t CDetail::CurrentStatusNo() {
  common::ScopedLock lock(lock_);
  return status_ ? status_->Row().nStatusNo : -1;
}

// Takes ownership of the pointer and destroys the status held before, so a pointer read from
// status_ must not be used once the lock is released.
void CDetail::ReplaceStatus(CPrinterStatus* status) {
  if (!status) return;  // a status that cannot be built keeps the previous one
  common::ScopedLock lock(lock_);
  status_.reset(status);
}

CPrinterStatus* CDetail::MakeSearchingStatus() {
  return statusInfo_->CreateStatusObject(0, nullptr, 0, kStatusSearching, 0, 0);
}

// A channelZero fallback is built on channel 0 with no network flag. Otherwise the selected status
// channel supplies both; with none selected, EnumStatusChannel(0) gives the channel and the flag
// stays 0.
CPrinterStatus* CDetail::MakeForcedStatus(const FallbackStatus& fallback) {
  if (fallback.channelZero) return statusInfo_->CreateStatusObject(0, nullptr, 0, fallback.number, 0, 0);
  uint32_t channel = EnumStatusChannel(0);
  int network = 0;
  if (statusChannel_ && statusChannel_->IsSelected()) {
    channel = statusChannel_->GetSelChannel();
    network = (statusChannel_->GetSelMode() & kModeNetwork) != 0 ? 1 : 0;
  }
  return statusInfo_->CreateStatusObject(channel, nullptr, 0, fallback.number, network, 0);
}

// The reason is zeroed before the meter is asked, so a caller that ignores the result, as
// StatusReads does, never reads an uninitialised number.
bool CDetail::WaitReason(uint32_t* reason) {
  *reason = 0;
  return meter_.GetWaitReason(reason) == 1;
}

bool CDetail::ResetGoesToPrintServer() const {
  return resetChannel_ && resetChannel_->GetSelChannel() == kChannelNetwork &&
         resetChannel_->GetPrintServerType() == kPrintServerSnmp;
}

// A negative enableGetStatusErr_ means the setting is not read yet. Once the data file has given a
// value of 0 or more it is kept, so later edits to the file go unnoticed. A missing key reads as
// 0, which means off.
bool CDetail::EnableGetStatusErr() {
  if (enableGetStatusErr_ < 0) {
    enableGetStatusErr_ =
        static_cast<int>(::GetPrivateProfileIntW(model_.c_str(), L"EnableGetStatusErr", 0, dataFile_.c_str()));
  }
  return enableGetStatusErr_ > 0;
}

bool CDetail::PopupAsked(const CPrinterStatus& status, int32_t* sound) const {
  int32_t popup = 0;
  int32_t soundFlag = 0;
  GetNotifyState(printer_, port_, status.Row().nNotifyItem, &soundFlag, &popup);
  if (sound) *sound = soundFlag;
  return popup != 0;
}

bool CDetail::IsErrorStatus(const CPrinterStatus* status) const {
  return IsErrorStatusRule(status != nullptr, status && PopupAsked(*status, nullptr),
                           status ? status->Row().nStatusNo : 0);
}

// Status and progress are copied in one hold of the lock, so they belong to the same moment. The
// job copy is filled even when the result is null.
std::unique_ptr<CPrinterStatus> CDetail::GetRkvDispInfoPrt(std::unique_ptr<CProgressInfo>* job) {
  common::ScopedLock lock(lock_);
  if (job) *job = std::make_unique<CProgressInfo>(progress_);
  return status_ ? std::make_unique<CPrinterStatus>(*status_) : nullptr;
}

// Lets the status steps pull a fact from CDetail only when a decision needs it. It holds a plain
// reference, so it must not outlive the CDetail; the callers here keep it on the stack for one
// call.
class CDetail::StatusReads : public StatusSources {
 public:
  explicit StatusReads(CDetail& d) : d_(d) {}
  int32_t PrintingState() override {
    const int32_t state = d_.statusChannel_ ? d_.statusChannel_->CheckPrintingState() : 0;
    if (state == 0) {
      CTraceScope trace(L"CDetail::StatusProc");
      trace.Printf(L"CDetail::StatusProc : status is searching\n");
    }
    return state;
  }
  uint32_t WaitReason() override {
    uint32_t wait = 0;
    d_.WaitReason(&wait);
    return wait;
  }
  bool SpoolerOffline() override { return d_.statusInfo_->CheckPrinterOffline(d_.printer_) != 0; }
  bool EnableGetStatusErr() override { return d_.EnableGetStatusErr(); }
  // Fills storedReply_ and storedChannel_, from which ParseStoredReply and MakeNearEndStatus
  // build. Both are emptied first, so a failed read, an empty key path included, leaves no earlier
  // reply behind.
  bool StoredReply() override {
    CTraceScope trace(L"CDetail::GetStatus");
    trace.Printf(L"from Registry\n");
    d_.storedReply_.clear();
    d_.storedChannel_ = 0;
    CRegistryKey key;
    if (!d_.printerKey_.empty()) key.Open(HKEY_CURRENT_USER, d_.printerKey_.c_str(), false, KEY_READ);
    if (key.IsOpen()) d_.storedReply_ = key.QueryBinary(L"Status");
    if (d_.storedReply_.empty()) {
      trace.Printf(L"error : %d\n", -1);
      return false;
    }
    d_.storedChannel_ = key.QueryDword(L"Channel", 0);
    // A record without a channel takes the selected one: a missing Channel value reads as 0, and
    // GetSelChannel then replaces it.
    if (d_.storedChannel_ == 0 && d_.statusChannel_) d_.storedChannel_ = d_.statusChannel_->GetSelChannel();
    return true;
  }

 private:
  CDetail& d_;
};

DetailEffects CDetail::StatusProc(int reason, int32_t result) {
  CTraceScope trace(L"CDetail::StatusProc");
  if (reason == 4 && result != 1) {
    CTraceScope read(L"CDetail::GetStatus");
    read.Printf(L"error : %d\n", static_cast<int>(result));
  }
  StatusReads sources(*this);
  return NewStatus(Refresh(), reason, result, sources);
}

void CDetail::ParseStoredReply() {
  // Called only to load the cached setting when it is still unread; the answer is not used here.
  EnableGetStatusErr();
  const int allowButtons = ResetGoesToPrintServer() ? 1 : 0;
  const int network = statusChannel_ && (statusChannel_->GetSelMode() & kModeNetwork) != 0 ? 1 : 0;
  CPrinterStatus* status = statusInfo_->CreateStatusObject(storedChannel_, storedReply_.data(), storedReply_.size(),
                                                           0, network, allowButtons);
  const bool failed = status == nullptr;
  // A status from channel 0 and number 0 replaces a reply that does not parse. If that cannot be
  // built either, ReplaceStatus keeps the previous status, yet the steps are still told of the
  // failure.
  if (failed) status = statusInfo_->CreateStatusObject(0, nullptr, 0, 0, 0, 0);
  ReplaceStatus(status);
  // AfterReplyParsed asks for a paper check and a read-done step. CheckWaitPaperReamain and
  // StatusReadDone both look at status_, so the new status must be in place before the effects are
  // applied.
  Apply(AfterReplyParsed(state_, failed));
}

void CDetail::StatusReadDone(bool parseFailed) {
  CTraceScope trace(L"CDetail::GetStatus");
  ReadFacts facts;
  facts.parseFailed = parseFailed;
  StatusBuff buff{};
  bool haveBuff = false;
  facts.inkCodes = CurrentInkCodes(&buff, &haveBuff);
  facts.cancelRequest = haveBuff && buff.bCancelRequest;
  if (facts.cancelRequest) trace.Printf(L"Request DataCancel\n");
  facts.meterHoldsJobs = meter_.GetJobCount() > 0;
  facts.inkInfoOpen = inkInfoPort_.IsOpen();
  Apply(AfterStatusRead(facts));
}

void CDetail::ShowInkCodes(bool shown) {
  StatusBuff buff{};
  const bool codes = shown && CurrentInkCodes(&buff, nullptr);
  inkInfoPort_.SetInkCodes(codes ? buff.wInkCode : nullptr, codes ? kCsicSlots : 0);
}

// haveBuff says whether the record was filled; the return value also needs a number that
// ShowsInkCodes accepts. A filled record under kStatusCommError thus gives haveBuff true and a
// result of false. One hold of the lock keeps record and number from the same status.
bool CDetail::CurrentInkCodes(StatusBuff* buff, bool* haveBuff) {
  int32_t number = 0;
  bool have = false;
  {
    common::ScopedLock lock(lock_);
    if (status_) {
      have = status_->GetStatusBuff(buff) != 0;
      number = status_->Row().nStatusNo;
    }
  }
  if (haveBuff) *haveBuff = have;
  return have && ShowsInkCodes(number);
}

DetailEffects CDetail::SetDefStatus() {
  CTraceScope trace(L"CDetail::SetDefStatus");
  CRegistryKey key;
  if (!printerKey_.empty()) key.Open(HKEY_CURRENT_USER, printerKey_.c_str(), false, KEY_READ);
  DWORD state = 0;
  if (key.IsOpen()) {
    state = key.QueryDword(L"ComStatus", 0);
    trace.Printf(L"ComStatus : %d\n", static_cast<int>(state));
  } else {
    trace.Printf(L"RegStatus.IsOpen() == 0\n");
  }
  StatusReads sources(*this);
  return StoredStatusAtStart(Refresh(), key.IsOpen(), state, sources);
}

// The status is looked at only while the meter waits with kWaitRemainPaper; without that wait
// CheckPaperRemain returns no effects. The lock has ended by the time they are applied.
void CDetail::CheckWaitPaperReamain() {
  CTraceScope trace(L"CDetail::CheckWaitPaperReamain");
  PaperFacts facts;
  uint32_t wait = 0;
  facts.paperWait = WaitReason(&wait) && wait == kWaitRemainPaper;
  if (facts.paperWait) {
    trace.Printf(L"dwWReason == NVM_WAIT_REMAINPAPER\n");
    common::ScopedLock lock(lock_);
    if (status_) {
      facts.haveStatus = true;
      facts.statusNo = status_->Row().nStatusNo;
      facts.paperRemainNo = status_->GetPaperRemainNo();
    }
  }
  if (facts.haveStatus && state_.paperRemainShown) trace.Printf(L"TRUE == m_bDispPaperRemain\n");
  const DetailEffects effects = CheckPaperRemain(state_, facts);
  // CheckPaperRemain returns at most one effect, so the front one is the whole answer.
  if (!effects.empty() && effects.front().action == DetailAction::kClearPaperWait) {
    trace.Printf(L"clear wait reason\n");
  }
  Apply(effects);
}

// Builds from the stored reply a second time, now with a given number, so storedReply_ and
// storedChannel_ must still hold the last read. If that fails, the channel 0 status stands in and
// NearEndFailed ends the paper wait.
void CDetail::MakeNearEndStatus(int32_t number) {
  const int network = statusChannel_ && (statusChannel_->GetSelMode() & kModeNetwork) != 0 ? 1 : 0;
  CPrinterStatus* status =
      statusInfo_->CreateStatusObject(storedChannel_, storedReply_.data(), storedReply_.size(), number, network, 0);
  if (status) {
    ReplaceStatus(status);
    return;
  }
  ReplaceStatus(statusInfo_->CreateStatusObject(0, nullptr, 0, 0, 0, 0));
  Apply(NearEndFailed(state_));
}

// Returns 1 when a sound was played, 0 without a status or when soundRule_ declines. The rule
// judges by the simple status number, but the sound played is the one in nSoundId.
int CDetail::SetSoundStatus(const CPrinterStatus* status) {
  if (!status) return 0;
  const bool printing = statusChannel_ && statusChannel_->PrintingFlag();
  int32_t soundFlag = 0;
  int32_t simple = -1;
  if (status) {
    PopupAsked(*status, &soundFlag);
    simple = status->Row().nSimpleStatusNo;
  }
  if (!soundRule_.Decide(printing, sound_ != nullptr, soundFlag != 0, simple)) return 0;
  CTraceScope trace(L"CDetail::SetSoundStatus");
  trace.Printf(L"PlaySound : No.%d\n", simple);
  sound_->Play(status->Row().nSoundId);
  return 1;
}

// The progress copy comes first, provided it is valid and its job id is not 0. With a copy whose
// id is 0 and a meter on job 12 the answer is 12. The meter is asked after the lock is released.
uint32_t CDetail::ShownJobId() {
  ProgressJobInfo job{};
  {
    common::ScopedLock lock(lock_);
    if (progress_.IsValid() && progress_.GetProgressData(&job, 1) == 1 && job.dwJobId != 0) return job.dwJobId;
  }
  return meter_.GetCurrentJobId();
}

void CDetail::CancelShownJob(uint32_t reason) {
  {
    common::ScopedLock lock(lock_);
    // With the flag off, ProgressTimer no longer counts the copy as pending. This happens even
    // when no job id is found and nothing is cancelled.
    progress_.SetUpdateFlag(false);
  }
  const uint32_t job = ShownJobId();
  CTraceScope trace(L"CDetail::CancelShownJob");
  trace.Printf(L"Job Cancel\n");
  if (job != 0) meter_.CancelJob(job, reason);
}

void CDetail::PopupInkOrder() {
  CTraceScope trace(L"CDetail::PopupInkOrder");
  if (printerKey_.empty()) return;
  StatusBuff buff{};
  {
    common::ScopedLock lock(lock_);
    if (!status_ || !status_->GetStatusBuff(&buff)) return;
  }
  CInkOrder order(GetMonitorContext().BaseInfo());
  if (!order.IsEnablePopup(printerKey_)) {
    trace.Printf(L"EnablePopup is 0\n");
    return;
  }
  // The qualifier is required: inside the class the plain name finds the member function, which
  // takes no arguments and hides the free one.
  pellark::PopupInkOrder(order, printerKey_, buff);
}

void CDetail::ProgressTimer() {
  ProgressFacts facts;
  ProgressJobInfo meterJob{};
  facts.meterHasJob = meter_.GetJobStatus(&meterJob) == 1;
  facts.meterJob = meterJob.dwJobId;
  ProgressStep step;
  {
    // The copy is read, judged and changed in one hold of the lock, so no other thread can alter
    // it between the decision and the update.
    common::ScopedLock lock(lock_);
    ProgressJobInfo copyJob{};
    progress_.GetProgressData(&copyJob, 1);
    facts.copyValid = progress_.IsValid();
    facts.copyPending = progress_.IsValid() && !progress_.IsComplete() && progress_.GetUpdateFlag();
    facts.copyJob = copyJob.dwJobId;
    step = StepProgress(state_, facts);
    switch (step.copy) {
      case CopyStep::kComplete:
        progress_.SetComplete();
        break;
      case CopyStep::kClear:
        // The assignment replaces the whole object, its update flag included, so the flag is set
        // afterwards.
        progress_ = CProgressInfo();
        progress_.SetUpdateFlag(true);
        break;
      case CopyStep::kStore:
        progress_.SetProgressData(meterJob);
        // Only a new job raises the flag here, so this line does not undo CancelShownJob while
        // data for the same job keeps coming.
        if (step.newJob) progress_.SetUpdateFlag(true);
        break;
    }
  }
  if (step.newJob) {
    view_.SetStopSwitch(true);
    view_.SetPopupButtonSwitch(true);
    view_.SetInkTankViewCtrl(GetMonitorContext().Settings().InkTankViewCtrl);
  }
  if (step.clearDisable && !printerKey_.empty()) {
    CTraceScope trace(L"CDetail::ProgressTimer");
    trace.Printf(L"InkMonitor Disable Clear\n");
    CInkOrder(GetMonitorContext().BaseInfo()).SetDisableState(printerKey_, 0);
  }
  PopupInkMonitor();
}

void CDetail::PopupInkMonitor() {
  InkMonitorTarget target;
  const CBaseInfo info = GetMonitorContext().BaseInfo();
  target.names.printer = printer_;
  target.names.driver = info.DriverName;
  target.names.port = port_;
  target.names.model = model_;
  target.printerKey = printerKey_;
  target.inkCount = platform_.InkColorNum();
  StatusBuff buff{};
  bool haveBuff = false;
  {
    common::ScopedLock lock(lock_);
    haveBuff = status_ && status_->GetStatusBuff(&buff) != 0;
  }
  pellark::PopupInkMonitor(target, haveBuff ? &buff : nullptr);
}

}  // namespace pellark
