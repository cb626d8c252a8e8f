// CDetail's effects: what a step of the window's state (detail_model.h,
// detail_command_steps.h, detail_status_steps.h) asks for, carried out in
// order: the end, the status update and the type it decides, the statuses
// it builds, the views and buttons, the timers, the messages to this window
// and to the wait dialog, the job and printer commands, the dialogs the
// buttons open, the position and the registry messages.
#include <windows.h>

#include <atomic>

#include "common/win32/resource_string.h"
#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/ink_order/ink_order.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/core/window_table/window_table.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/window/detail.h"

namespace pellark {
namespace {

static_assert(kEndOk == IDOK && kEndCancel == IDCANCEL, "the loop's results");

constexpr wchar_t kCommonKey[] = L"Software\\NAVIR\\RKV3\\RKVCommon";

// The previous decision's status number: one for the process, so that a
// window opened after another sees the number the other one showed.
std::atomic<int32_t> g_previousDecisionStatusNo{-1};

}  // namespace

int32_t PreviousDecisionStatusNo() { return g_previousDecisionStatusNo.load(); }

DetailState& CDetail::Refresh() {
  state_.type = view_.GetDialogType();
  state_.buttons = view_.Buttons();
  state_.tipsShown = view_.Tips().GetTipsShown() != 0;
  return state_;
}

void CDetail::Apply(const DetailEffects& effects) {
  for (const DetailEffect& effect : effects) Carry(effect);
}

void CDetail::Carry(const DetailEffect& effect) {
  switch (effect.action) {
    case DetailAction::kEndWindow:
      EndWindow(static_cast<INT_PTR>(effect.value));
      return;
    case DetailAction::kEndProc:
      EndProc();
      return;
    case DetailAction::kDestroyMeter:
      meter_.Destroy();
      return;
    case DetailAction::kUpdateStatus:
      UpdateStatus(static_cast<int>(effect.value), static_cast<int32_t>(effect.value2));
      return;
    case DetailAction::kShowToViews:
      ShowToViews();
      return;
    case DetailAction::kSearchingStatus:
      ReplaceStatus(MakeSearchingStatus());
      return;
    case DetailAction::kCopyJobData: {
      // The start's own job data, handled as another instance's request.
      COPYDATASTRUCT copy{};
      copy.cbData = JobDataBytes(jobData_.data(), jobData_.size());
      copy.lpData = jobData_.data();
      ::SendMessageW(hWnd, WM_COPYDATA, reinterpret_cast<WPARAM>(hWnd), reinterpret_cast<LPARAM>(&copy));
      return;
    }
    case DetailAction::kChangeType:
      view_.ChangeDialogType(static_cast<int>(effect.value));
      return;
    case DetailAction::kShowViews:
      view_.ShowWindow(SW_SHOW);
      return;
    case DetailAction::kRestorePosition:
      RestorePosition();
      return;
    case DetailAction::kKeepWindowSize:
      ::GetWindowRect(hWnd, &windowSize_);
      return;
    case DetailAction::kForegroundWaitDialog:
      if (waitDialog_ && ::IsWindow(waitDialog_)) ::SetForegroundWindow(waitDialog_);
      return;
    case DetailAction::kSendWaitDialogError: {
      CTraceScope trace(L"CDetail::CheckDialogCondition");
      trace.Printf(L"Send error message to WaitDialog.\n");
      ::SendMessageW(waitDialog_, WM_WAITDLG_ERROR, 0, 0);
      return;
    }
    case DetailAction::kPostWait:
      PostWait(static_cast<uint32_t>(effect.value));
      return;
    case DetailAction::kPostCurrentJobWait: {
      const uint32_t current = meter_.GetCurrentJobId();
      if (current != 0) PostWait(current);
      return;
    }
    case DetailAction::kSendProgressStatus:
      ::SendMessageW(hWnd, WM_PROGRESSIF_STATUS, static_cast<WPARAM>(effect.value), 0);
      return;
    case DetailAction::kRunWaitDialogs: {
      const bool handedBack = RunWaitDialogs(static_cast<uint32_t>(effect.value));
      Apply(AfterWaitDialogs(state_, handedBack));
      return;
    }
    case DetailAction::kClearInkOrderDisable:
      if (!printerKey_.empty()) CInkOrder(GetMonitorContext().BaseInfo()).SetDisableState(printerKey_, 0);
      return;
    case DetailAction::kShowRegistryMessages:
      ShowRegistryMessages();
      return;
    case DetailAction::kTakeMeterJob:
      TakeMeterJob();
      return;
    case DetailAction::kEnableJobButtons:
      view_.SetStopSwitch(true);
      view_.SetPopupButtonSwitch(true);
      return;
    case DetailAction::kStartTimer:
      ::SetTimer(hWnd, static_cast<UINT_PTR>(effect.value), static_cast<UINT>(effect.value2), nullptr);
      return;
    case DetailAction::kKillTimer:
      if (hWnd) ::KillTimer(hWnd, static_cast<UINT_PTR>(effect.value));
      return;
    case DetailAction::kProgressTimerDone:
      ProgressTimerDone(state_);
      return;
    case DetailAction::kPostStatusRead:
      ::PostMessageW(hWnd, WM_RESULT_DUOSTATUS, 1, 0);
      return;
    case DetailAction::kPopupButtons:
      view_.SetPopupButtonSwitch(effect.value != 0);
      return;
    case DetailAction::kCancelShownJob:
      CancelShownJob(static_cast<uint32_t>(effect.value));
      return;
    case DetailAction::kSendPaperDischarge:
      if (commandChannel_) commandChannel_->SendPjCommand();
      return;
    case DetailAction::kSendJobReset:
      SendResetCommand(true);
      return;
    case DetailAction::kSendPrinterReset:
      if (commandChannel_) commandChannel_->SendRsCommand();
      return;
    case DetailAction::kSendInkReturn:
      if (commandChannel_) commandChannel_->SendPeCommand();
      return;
    case DetailAction::kSendCheckedJobReset: {
      const bool sent = SendResetCommand(false) == 1;
      Apply(AfterPrinterCancelReset(Refresh().type, sent));
      return;
    }
    case DetailAction::kPauseMs:
      ::Sleep(static_cast<DWORD>(effect.value));
      return;
    case DetailAction::kOkButton:
      OnOK();
      return;
    case DetailAction::kExtraButton:
      OnExtraButton(static_cast<int32_t>(effect.value));
      return;
    case DetailAction::kStopPauseOff:
      view_.SetStopSwitch(false);
      view_.SetPauseSwitch(false);
      return;
    case DetailAction::kPauseOff:
      view_.SetPauseSwitch(false);
      return;
    case DetailAction::kProgressNotUpdated: {
      common::ScopedLock lock(lock_);
      progress_.SetUpdateFlag(false);
      return;
    }
    case DetailAction::kCancelJob:
      meter_.CancelJob(static_cast<uint32_t>(effect.value), static_cast<uint32_t>(effect.value2));
      return;
    case DetailAction::kCancelCopyJob: {
      ProgressJobInfo job{};
      {
        common::ScopedLock lock(lock_);
        progress_.GetProgressData(&job, 1);
      }
      CTraceScope trace(L"CDetail::CancelPrintingData");
      trace.Printf(L"Job Cancel\n");
      meter_.CancelJob(job.dwJobId, static_cast<uint32_t>(effect.value));
      return;
    }
    case DetailAction::kPauseJob:
      meter_.PauseJob(static_cast<uint32_t>(effect.value));
      return;
    case DetailAction::kResumeJob:
      meter_.ResumeJob(static_cast<uint32_t>(effect.value));
      return;
    case DetailAction::kCancelSpoolerJobs:
      CancelSpoolerJobs();
      return;
    case DetailAction::kClearPaperWait:
      meter_.ClearWaitReason(kWaitRemainPaper);
      return;
    case DetailAction::kPostWaitIfWaiting: {
      uint32_t wait = 0;
      const uint32_t job = meter_.GetCurrentJobId();
      if (WaitReason(&wait) && job != 0) PostWait(job);
      return;
    }
    case DetailAction::kToggleInkTankView: {
      CTraceScope trace(L"CDetail::OnInkTankViewCtrlBtn");
      view_.ToggleInkTankViewState();
      return;
    }
    case DetailAction::kToggleTips:
      OnTipsSwitch();
      return;
    case DetailAction::kTipHelp:
      OnTipHelp();
      return;
    case DetailAction::kServiceCall:
      OnServiceCall();
      return;
    case DetailAction::kTroubleAid:
      OnTroubleAid();
      return;
    case DetailAction::kOpenSupport:
      OnSupport();
      return;
    case DetailAction::kOpenBuyNow:
      OpenBuyNowPage();
      return;
    case DetailAction::kInkInfoDialog:
      OnInkInfoButton();
      return;
    case DetailAction::kForcedStatus: {
      FallbackStatus fallback;
      fallback.number = static_cast<int32_t>(effect.value);
      fallback.channelZero = effect.value2 != 0;
      ReplaceStatus(MakeForcedStatus(fallback));
      return;
    }
    case DetailAction::kFirstChannelStatus: {
      CPrinterStatus* status =
          statusInfo_->CreateStatusObject(EnumStatusChannel(0), nullptr, 0, static_cast<int32_t>(effect.value), 0, 0);
      if (!status) {
        CTraceScope trace(L"CDetail::SetDefStatus");
        trace.Printf(L"error : PrinterStatus == NULL\n");
      }
      ReplaceStatus(status);
      return;
    }
    case DetailAction::kPrintingFlag:
      if (statusChannel_) statusChannel_->SetPrintingFlag(true);
      return;
    case DetailAction::kCountWatchdog:
      watchdog_.IncrementCounter();
      return;
    case DetailAction::kParseStoredReply:
      ParseStoredReply();
      return;
    case DetailAction::kCheckPaperRemain:
      CheckWaitPaperReamain();
      return;
    case DetailAction::kPaperNearEndStatus:
      MakeNearEndStatus(static_cast<int32_t>(effect.value));
      return;
    case DetailAction::kStatusReadDone:
      StatusReadDone(effect.value != 0);
      return;
    case DetailAction::kPopupInkOrder:
      PopupInkOrder();
      return;
    case DetailAction::kInkInfoCodes:
      ShowInkCodes(effect.value != 0);
      return;
  }
}

void CDetail::PostWait(uint32_t job) { ::PostMessageW(hWnd, WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(job)); }

void CDetail::EndWindow(INT_PTR result) {
  EndProc();
  EndLoopDialog(result);
}

void CDetail::EndProc() {
  CTraceScope trace(L"CDetail::EndProc");
  BeginEnd(state_);
  watchdog_.Shutdown();
  if (started_ || view_.GetDialogType() != 0) view_.Uninitialize();
  if (inkInfoDialog_.IsRunning()) inkInfoDialog_.Close();
  if (hWnd) ::ShowWindow(hWnd, SW_HIDE);
  if (tableMapping_) {
    if (!state_.otherWindow) {
      ReleaseMapPrinter(tableMapping_.get(), printer_, port_, kStatusWindowKind, WindowValue(hWnd));
    }
    tableMapping_.reset();
  }
  if (sound_) {
    sound_->Stop();
    sound_.reset();
  }
  if (statusChannel_) {
    statusChannel_->EndStatusThread(1);
    statusChannel_->CloseChannel();
    statusChannel_.reset();
  }
  if (hWnd) {
    for (UINT_PTR timer : {kProgressTimerId, kWaitTimerId, kGraceTimerId}) ::KillTimer(hWnd, timer);
  }
  {
    common::ScopedLock lock(lock_);
    status_.reset();
  }
  for (std::unique_ptr<CDuoCmdChnl>* channel : {&commandChannel_, &remainChannel_, &resetChannel_}) {
    if (!*channel) continue;
    (*channel)->EndBlockingThread(1);
    (*channel)->CloseChannel();
    channel->reset();
  }
  yellowBrush_.reset();
  started_ = false;
}

void CDetail::UpdateStatus(int reason, int32_t result) {
  CTraceScope trace(L"CDetail::UpdateStatus");
  trace.Printf(L"CallReason = %d, iStatusResult = %d\n", reason, static_cast<int>(result));
  Apply(StatusProc(reason, result));
  std::unique_ptr<CProgressInfo> job;
  std::unique_ptr<CPrinterStatus> status = GetRkvDispInfoPrt(&job);
  const int type = CheckDialogCondition(status.get(), *job);
  if (type == RKV_DLGTYPE_CLOSE) trace.Printf(L"CDetail::UpdateStatus : close dialog\n");
  Apply(AfterStatusUpdate(reason, type));
}

int CDetail::CheckDialogCondition(const CPrinterStatus* status, const CProgressInfo& job) {
  CTraceScope trace(L"CDetail::CheckDialogCondition");
  StatusFacts facts;
  facts.popupAsked = status && PopupAsked(*status, nullptr);
  trace.Printf(L"%ls", facts.popupAsked ? L"Status is error\n" : L"Status is normal\n");
  facts.errorStatus = IsErrorStatus(status);
  facts.copyHoldsJob = job.IsValid();
  facts.meterHoldsJob = meter_.GetJobCount() > 0;
  WaitReason(&facts.waitReason);
  facts.statusNo = status ? status->Row().nStatusNo : 0;
  facts.previousStatusNo = g_previousDecisionStatusNo.load();
  facts.helpWindow = helpWindow_ && ::IsWindow(helpWindow_);
  facts.windowHidden = hWnd && !::IsWindowVisible(hWnd);
  const TypeDecision decision = DecideType(Refresh(), facts);
  trace.Printf(L"ConditionTable[%d][1] : 0x%08x\n", decision.condition.rowReached, decision.condition.stateWord);
  if (decision.condition.popupOverride) trace.Printf(L"Replace to RKV_DLGTYPE_POPUP\n");
  g_previousDecisionStatusNo.store(facts.statusNo);
  if (decision.type == RKV_DLGTYPE_CLOSE) trace.Printf(L"InkMonitor Disable Clear 3\n");
  Apply(decision.effects);
  return decision.type == RKV_DLGTYPE_CLOSE ? RKV_DLGTYPE_CLOSE : view_.GetDialogType();
}

void CDetail::ShowToViews() {
  std::unique_ptr<CProgressInfo> job;
  std::unique_ptr<CPrinterStatus> status = GetRkvDispInfoPrt(&job);
  view_.SetViewStatus(status.get(), job.get());
  SetSoundStatus(status.get());
}

void CDetail::TakeMeterJob() {
  ProgressJobInfo job{};
  if (meter_.GetJobStatus(&job) != 1) return;
  common::ScopedLock lock(lock_);
  progress_.SetProgressData(job);
  progress_.SetUpdateFlag(true);
}

void CDetail::RestorePosition() {
  RECT r{};
  ::GetWindowRect(hWnd, &r);
  const int32_t width = r.right - r.left;
  const int32_t height = r.bottom - r.top;
  int32_t x;
  int32_t y;
  if (state_.rememberPosition) {
    ScreenMetrics screen;
    screen.fullWidth = ::GetSystemMetrics(SM_CXFULLSCREEN);
    screen.fullHeight = ::GetSystemMetrics(SM_CYFULLSCREEN);
    screen.caption = ::GetSystemMetrics(SM_CYCAPTION);
    DWORD storedX = kAbsentPosition;
    DWORD storedY = kAbsentPosition;
    if (!printerKey_.empty()) {
      CRegistryKey key(HKEY_CURRENT_USER, printerKey_.c_str(), false, KEY_READ);
      storedX = key.QueryDword(L"PopupPOSX", kAbsentPosition);
      storedY = key.QueryDword(L"PopupPOSY", kAbsentPosition);
    }
    const WindowPosition position = RememberedPosition(storedX, storedY, view_.GetDialogType(), width, height, screen);
    x = position.x;
    y = position.y;
    if (!printerKey_.empty()) {
      CRegistryKey key(HKEY_CURRENT_USER, printerKey_.c_str(), false, KEY_SET_VALUE);
      key.SetDword(L"PopupPOSX", static_cast<DWORD>(x));
      key.SetDword(L"PopupPOSY", static_cast<DWORD>(y));
    }
  } else {
    x = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    y = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  }
  ::SetWindowPos(hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CDetail::ShowMessage(int textId, UINT style) {
  return messages_.Show(hWnd, common::ResourceString(resources_, textId),
                        common::ResourceString(resources_, IDS_STATUS_CAPTION), style);
}

void CDetail::ShowRegistryMessages() {
  CRegistryKey key(HKEY_LOCAL_MACHINE, kCommonKey, false, KEY_READ);
  if (!key.IsOpen()) return;
  static const struct {
    const wchar_t* value;
    int text;
  } kMessages[] = {
      {L"RST_FREPLACE", IDS_REPLACED_FILES},
      {L"ERR_DUOAPIINUSE", IDS_LIBRARY_IN_USE},
      {L"ERR_OTHERS", IDS_COMMUNICATION_OTHER},
  };
  for (const auto& m : kMessages) {
    if (key.QueryDword(m.value, 0) == 1) ShowMessage(m.text, MB_OK);
  }
}

}  // namespace pellark
