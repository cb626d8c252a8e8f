// CDetail's current status: a result of the polling thread, of the
// watchdog or of the progress meter becomes the current status, and the
// sound, the printer's job requests, the paper wait and the ink-order and
// ink-monitor popups follow from it. What the window does about it (type,
// views, timers) is the effects' (detail_effects.cpp).
#include <windows.h>

#include <cstring>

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

void CDetail::ReplaceStatus(CPrinterStatus* status) {
  if (!status) return;  // a status that cannot be built keeps the previous one
  common::ScopedLock lock(lock_);
  status_.reset(status);
}

CPrinterStatus* CDetail::MakeSearchingStatus() {
  return statusInfo_->CreateStatusObject(0, nullptr, 0, kStatusSearching, 0, 0);
}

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

bool CDetail::WaitReason(uint32_t* reason) {
  *reason = 0;
  return meter_.GetWaitReason(reason) == 1;
}

void CDetail::ClearPaperWait() {
  meter_.ClearWaitReason(kWaitRemainPaper);
  ForgetPaperRemain(state_);
}

bool CDetail::ResetGoesToPrintServer() const {
  return resetChannel_ && resetChannel_->GetSelChannel() == kChannelNetwork &&
         resetChannel_->GetPrintServerType() == kPrintServerSnmp;
}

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

std::unique_ptr<CPrinterStatus> CDetail::GetRkvDispInfoPrt(std::unique_ptr<CProgressInfo>* job) {
  common::ScopedLock lock(lock_);
  if (job) *job = std::make_unique<CProgressInfo>(progress_);
  return status_ ? std::make_unique<CPrinterStatus>(*status_) : nullptr;
}

DetailEffects CDetail::StatusProc(int reason, int32_t result) {
  CTraceScope trace(L"CDetail::StatusProc");
  DetailEffects effects;
  int32_t value = result;
  if (reason == 1) {
    value = statusChannel_ ? statusChannel_->CheckPrintingState() : 0;
    if (value == 0) {
      trace.Printf(L"CDetail::StatusProc : status is searching\n");
      ReplaceStatus(MakeSearchingStatus());
      return effects;
    }
    if (value == -1) effects = AskRegistryMessages(state_);
  } else if (reason == 4) {
    GetStatus(result, &effects);
    return effects;
  }
  uint32_t wait = 0;
  if (value < 0 && WaitReason(&wait) && wait == kWaitRemainPaper) ClearPaperWait();
  const bool offline = statusInfo_->CheckPrinterOffline(printer_) != 0;
  ReplaceStatus(MakeForcedStatus(CommErrorStatus(reason, value, offline, EnableGetStatusErr(), !state_.graceOver)));
  return effects;
}

int CDetail::GetStatus(int32_t result, DetailEffects* effects) {
  CTraceScope trace(L"CDetail::GetStatus");
  int32_t error = result;
  std::vector<uint8_t> reply;
  uint32_t channel = 0;
  if (result == 1) {
    trace.Printf(L"from Registry\n");
    CRegistryKey key;
    if (!printerKey_.empty()) key.Open(HKEY_CURRENT_USER, printerKey_.c_str(), false, KEY_READ);
    if (key.IsOpen()) reply = key.QueryBinary(L"Status");
    if (reply.empty()) {
      error = -1;
    } else {
      channel = key.QueryDword(L"Channel", 0);
      if (channel == 0 && statusChannel_) channel = statusChannel_->GetSelChannel();
    }
  }
  watchdog_.IncrementCounter();
  if (error != 1) {
    trace.Printf(L"error : %d\n", static_cast<int>(error));
    if (error == 0 || error == -2) return error;
    uint32_t wait = 0;
    if (WaitReason(&wait) && wait == kWaitRemainPaper) ClearPaperWait();
    const bool offline = statusInfo_->CheckPrinterOffline(printer_) != 0;
    ReplaceStatus(MakeForcedStatus(CommErrorStatus(4, error, offline, EnableGetStatusErr(), !state_.graceOver)));
    return error;
  }
  EnableGetStatusErr();
  const int allowButtons = ResetGoesToPrintServer() ? 1 : 0;
  const int network = statusChannel_ && (statusChannel_->GetSelMode() & kModeNetwork) != 0 ? 1 : 0;
  CPrinterStatus* status = statusInfo_->CreateStatusObject(channel, reply.data(), reply.size(), 0, network, allowButtons);
  const bool parseFailed = status == nullptr;
  if (parseFailed) {
    status = statusInfo_->CreateStatusObject(0, nullptr, 0, 0, 0, 0);
    ClearPaperWait();
  }
  ReplaceStatus(status);
  CheckWaitPaperReamain(channel, reply.data(), reply.size());
  if (!state_.graceOver) {
    // The first good reply ends the grace.
    const DetailEffects stop = StopGrace(state_);
    effects->insert(effects->end(), stop.begin(), stop.end());
  }

  StatusBuff buff{};
  bool haveBuff = false;
  const bool inkCodes = CurrentInkCodes(&buff, &haveBuff);
  if (haveBuff && buff.bCancelRequest) {
    trace.Printf(L"Request DataCancel\n");
    CancelPrintingData(view_.GetDialogType());
  }
  if (!parseFailed) PopupInkOrder();
  if (inkInfoPort_.IsOpen()) {
    inkInfoPort_.SetInkCodes(inkCodes ? buff.wInkCode : nullptr, inkCodes ? kCsicSlots : 0);
  }
  return 1;
}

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
  // No printer, another model or no communication: no cartridge to show.
  return have && number != 16 && number != 21 && number != 22;
}

bool CDetail::SetDefStatus(DetailEffects* effects) {
  CTraceScope trace(L"CDetail::SetDefStatus");
  int32_t number;
  CRegistryKey key;
  if (!printerKey_.empty()) key.Open(HKEY_CURRENT_USER, printerKey_.c_str(), false, KEY_READ);
  if (key.IsOpen()) {
    if (statusChannel_) statusChannel_->SetPrintingFlag(true);
    const DWORD state = key.QueryDword(L"ComStatus", 0);
    trace.Printf(L"ComStatus : %d\n", static_cast<int>(state));
    switch (state) {
      case 1:
        GetStatus(1, effects);
        return true;
      case 3:
        number = 16;
        break;
      case 4:
        number = 22;
        break;
      case 5:
        number = 72;
        break;
      default:
        number = statusInfo_->CheckPrinterOffline(printer_) != 0 ? 72 : 21;
        break;
    }
  } else {
    trace.Printf(L"RegStatus.IsOpen() == 0\n");
    number = 21;
  }
  CPrinterStatus* status = statusInfo_->CreateStatusObject(EnumStatusChannel(0), nullptr, 0, number, 0, 0);
  if (!status) {
    trace.Printf(L"error : PrinterStatus == NULL\n");
    return false;
  }
  ReplaceStatus(status);
  return true;
}

void CDetail::CheckWaitPaperReamain(uint32_t channel, const uint8_t* reply, size_t length) {
  CTraceScope trace(L"CDetail::CheckWaitPaperReamain");
  uint32_t wait = 0;
  if (!WaitReason(&wait) || wait != kWaitRemainPaper) return;
  trace.Printf(L"dwWReason == NVM_WAIT_REMAINPAPER\n");
  int32_t number;
  const bool shown = state_.paperRemainShown;
  {
    common::ScopedLock lock(lock_);
    if (!status_) return;
    number = shown ? status_->GetPaperRemainNo() : status_->Row().nStatusNo;
  }
  if (shown) trace.Printf(L"TRUE == m_bDispPaperRemain\n");
  const int32_t nearEnd = PaperRemainStatus(state_, number);
  if (nearEnd == 0) {
    trace.Printf(L"clear wait reason\n");
    meter_.ClearWaitReason(kWaitRemainPaper);
    return;
  }
  const int network = statusChannel_ && (statusChannel_->GetSelMode() & kModeNetwork) != 0 ? 1 : 0;
  CPrinterStatus* status = statusInfo_->CreateStatusObject(channel, reply, length, nearEnd, network, 0);
  if (!status) {
    status = statusInfo_->CreateStatusObject(0, nullptr, 0, 0, 0, 0);
    ClearPaperWait();
  }
  ReplaceStatus(status);
}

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

int CDetail::SendResetCommand(bool skipChecks) {
  CTraceScope trace(L"CDetail::SendResetCommand");
  if (!resetChannel_ || !resetChannel_->IsOpened()) return 0;
  ProgressJobInfo job{};
  uint8_t host[kJobHostInfoBytes] = {};
  bool fromCopy;
  {
    common::ScopedLock lock(lock_);
    fromCopy = progress_.GetProgressData(&job, 1) == 1 && job.dwJobId != 0;
  }
  if (fromCopy) {
    std::memcpy(host, job.hostInfo, kHostInfoBytes);
    std::memcpy(host + kHostInfoBytes, &job.hostInfoTail, 4);
    std::memcpy(host + kHostInfoBytes + 4, &job.hostInfoRead, 4);
  } else {
    trace.Printf(L"JobInfo from ProgressIFTask\n");
    meter_.GetJobInfo(&job);
    meter_.GetJobHostInfo(host);
  }
  // A length byte, the mode byte, then the name: 32 bytes of the 34 read.
  trace.Printf(L"*** Host infomation from Sarfel ***\n");
  const uint8_t length = host[0];
  const uint8_t mode = host[1];
  const uint8_t* name = host + 2;
  constexpr size_t kNameBytes = 32;
  uint32_t readFlag = 0;
  std::memcpy(&readFlag, host + kHostInfoBytes + 4, 4);
  trace.DumpBinary(name, kNameBytes, 1, L"Binary_Data:");
  if (readFlag != 1) {
    trace.Printf(L"HostInfo is invalid\n");
    return 0;
  }
  if (!skipChecks) {
    uint32_t statusJob = 0;
    StatusBuff buff{};
    {
      common::ScopedLock lock(lock_);
      if (!status_ || status_->GetStatusJobID(&statusJob) == 0) return 0;
      status_->GetStatusBuff(&buff);
    }
    const bool remote = (resetChannel_->GetSelMode() & kModeNetwork) != 0;
    bool checkName = false;
    if (!remote) {
      trace.Printf(L"Local connection !!\n");
    } else if (resetChannel_->GetSelChannel() == kChannelNetwork) {
      trace.Printf(L"Network connection !!\n");
      checkName = true;
    } else {
      trace.Printf(L"Share connection !!\n");
      checkName = IsEMFSpool(job.dwJobId, printer_.empty() ? nullptr : printer_.c_str(), port_.c_str()) == 0;
    }
    if (checkName && !HostNameMatches(mode, length, name, kNameBytes, buff.szJobName, sizeof(buff.szJobName))) {
      trace.Printf(L"Job name is %ls !!\n", L"Disable");
      return 0;
    }
    if (statusJob != job.dwJobId) {
      trace.Printf(L"Job ID is %ls !!\n", L"Disable");
      return 0;
    }
  }
  trace.Printf(L"Send command !!\n");
  resetChannel_->ResetPrinterRJ(job.dwJobId, mode, name, kNameBytes, length);
  ++resetCount_;
  return 1;
}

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
    progress_.SetUpdateFlag(false);
  }
  const uint32_t job = ShownJobId();
  CTraceScope trace(L"CDetail::CancelShownJob");
  trace.Printf(L"Job Cancel\n");
  if (job != 0) meter_.CancelJob(job, reason);
}

void CDetail::CancelPrintingData(int type) {
  CTraceScope trace(L"CDetail::CancelPrintingData");
  if (meter_.GetJobCount() <= 0 || SendResetCommand(false) != 1) return;
  if (type == RKV_DLGTYPE_PROGRESS) {
    view_.SetStopSwitch(false);
    view_.SetPauseSwitch(false);
  } else if (type == RKV_DLGTYPE_POPUP) {
    view_.SetPopupButtonSwitch(false);
  }
  ProgressJobInfo job{};
  {
    common::ScopedLock lock(lock_);
    progress_.SetUpdateFlag(false);
    progress_.GetProgressData(&job, 1);
  }
  trace.Printf(L"Job Cancel\n");
  meter_.CancelJob(job.dwJobId, 0x10000);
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
  pellark::PopupInkOrder(order, printerKey_, buff);
}

void CDetail::ProgressTimer() {
  ProgressFacts facts;
  ProgressJobInfo meterJob{};
  facts.meterHasJob = meter_.GetJobStatus(&meterJob) == 1;
  facts.meterJob = meterJob.dwJobId;
  ProgressStep step;
  {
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
        progress_ = CProgressInfo();
        progress_.SetUpdateFlag(true);
        break;
      case CopyStep::kStore:
        progress_.SetProgressData(meterJob);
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
