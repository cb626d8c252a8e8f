// CDetail's buttons: close or stop by the shown button set, the job's stop,
// pause and cancel, the extra button's printer commands and spooler cancel,
// tips and help, support, the trouble-shooting aid, the ink tank view, ink
// ordering, the ink information dialog and the service-call message; and
// the system menu's version item.
#include <windows.h>

#include <string>
#include <vector>

#include "common/win32/library_loader.h"
#include "common/win32/resource_string.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/install/nvdm_module.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/ordering/buy_now.h"
#include "monitor/core/ordering/ordering_shell.h"
#include "monitor/core/progress/progress_platform.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/status_platform/utility_types.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/guide/guide_dialog.h"
#include "monitor/ui/dialogs/launch_wait/launch_wait_dialog.h"
#include "monitor/ui/dialogs/preferences/preferences_platform.h"
#include "monitor/ui/dialogs/version/version_dialog.h"
#include "monitor/ui/window/detail.h"
#include "monitor/ui/window/detail_actions_model.h"

namespace pellark {
namespace {

constexpr wchar_t kServiceCallKey[] = L"Software\\NAVIR\\RKV3\\RKVData";
constexpr wchar_t kServiceCallCaption[] = L"Service Call Error!";
constexpr uint32_t kJobPausedBit = 0x10;

// The extra button's cancel over the spooler's seam and this window's meter.
class MeterSpoolerCancel : public HeldJobCancelPort {
 public:
  MeterSpoolerCancel(CProgressMeter& meter, const std::wstring& printer) : meter_(meter), printer_(printer) {}
  int HeldJobCount() override { return meter_.GetJobCount(); }
  bool Holds(uint32_t jobId) override { return meter_.FindJob(jobId) >= 0; }
  std::vector<uint32_t> FirstSpoolerJobs() override {
    return SpoolerJobsSeam().Active().FirstJobIds(printer_, static_cast<uint32_t>(kSpoolerJobsLooked));
  }
  bool CancelSpoolerJob(uint32_t jobId) override {
    CTraceScope trace(nullptr);
    trace.Printf(L"Del Job ID : %d\n", static_cast<int>(jobId));
    trace.Printf(L"Del Spooler Job\n");
    return SpoolerJobsSeam().Active().CancelJob(printer_, jobId);
  }
  void ForgetJob(uint32_t jobId) override { meter_.RemoveJob(jobId); }

 private:
  CProgressMeter& meter_;
  const std::wstring& printer_;
};

}  // namespace

void CDetail::OnOK() {
  CTraceScope trace(L"CDetail::OnOK");
  trace.Printf(L"IDOK\n");
  OkFacts facts;
  WaitReason(&facts.waitReason);
  {
    common::ScopedLock lock(lock_);
    facts.resetAvailable = status_ && status_->ResetAvailable() != 0;
  }
  facts.meterHoldsJobs = meter_.GetJobCount() > 0;
  facts.helpWindow = helpWindow_ && ::IsWindow(helpWindow_);
  Apply(OnOkButton(Refresh(), facts));
}

void CDetail::OnCommand(int id) {
  switch (id) {
    case IDOK:
      OnOK();
      return;
    case IDC_SERVICE_CALL:
      OnServiceCall();
      return;
    case IDC_STATUS_HELP:
      OnTroubleAid();
      return;
    case IDC_JOB_CANCEL:
    case IDC_JOB_DROP: {
      CTraceScope trace(L"CDetail::OnCommand");
      trace.Printf(L"%ls\n", id == IDC_JOB_CANCEL ? L"IDC_PRNSTOP_BTN" : L"IDC_PRNCANCEL_BTN");
      view_.SetStopSwitch(false);
      view_.SetPauseSwitch(false);
      {
        common::ScopedLock lock(lock_);
        progress_.SetUpdateFlag(false);
      }
      if (id == IDC_JOB_CANCEL) SendResetCommand(true);
      const uint32_t job = ShownJobId();
      if (job != 0) meter_.CancelJob(job, kCancelByUser);
      return;
    }
    case IDC_JOB_PAUSE: {
      CTraceScope trace(L"CDetail::OnCommand");
      trace.Printf(L"IDC_PRNPAUSE_BTN\n");
      view_.SetPauseSwitch(false);
      ProgressJobInfo job{};
      {
        common::ScopedLock lock(lock_);
        progress_.GetProgressData(&job, 1);
      }
      const uint32_t jobId = job.dwJobId != 0 ? job.dwJobId : meter_.GetCurrentJobId();
      if (jobId == 0) return;
      if (job.dwJobStatus & kJobPausedBit) {
        meter_.ResumeJob(jobId);
      } else {
        meter_.PauseJob(jobId);
      }
      return;
    }
    case IDC_TIPS_SWITCH:
      OnTipsSwitch();
      return;
    case IDC_TIP_HELP:
      OnTipHelp();
      return;
    case IDC_SECOND_BUTTON: {
      CTraceScope trace(L"CDetail::OnCommand");
      trace.Printf(L"IDC_SUB_BTN\n");
      OnExtraButton(Refresh().buttons.extra);
      return;
    }
    case IDC_SUPPORT:
      OnSupport();
      return;
    case IDC_INK_VIEW_TOGGLE: {
      CTraceScope trace(L"CDetail::OnInkTankViewCtrlBtn");
      view_.ToggleInkTankViewState();
      view_.ChangeDialogType(view_.GetDialogType());
      return;
    }
    case IDC_INK_ORDER:
    case IDC_JOB_INK_ORDER: {
      StatusBuff buff{};
      {
        common::ScopedLock lock(lock_);
        if (!status_ || !status_->GetStatusBuff(&buff)) return;
      }
      OpenBuyNow(CInkOrder(GetMonitorContext().BaseInfo()), buff);
      return;
    }
    case IDC_CHIP_BUTTON:
      OnInkInfoButton();
      return;
    default:
      return;
  }
}

// The item the window adds to its system menu opens the versions of the
// monitoring components, over this window until the user closes them; the
// menu's own items are the dialog manager's.
void CDetail::OnSysCommand(WPARAM id) {
  if (!OpensVersionDialog(id)) return;
  CTraceScope trace(L"CDetail::OnSysCommand");
  CVersionDlg version(hWnd);
  version.hInstance = resources_;
  version.DoModal();
}

void CDetail::OnServiceCall() {
  CRegistryKey key(HKEY_CURRENT_USER, kServiceCallKey, false, KEY_READ);
  if (!key.IsOpen()) return;
  const std::wstring& name = printer_.empty() ? port_ : printer_;
  const std::wstring text = key.QueryString(name.c_str(), L"");
  if (text.empty()) return;
  messages_.Show(hWnd, text, kServiceCallCaption, MB_ICONINFORMATION);
}

void CDetail::OnExtraButton(int32_t extra) {
  CTraceScope trace(L"CDetail::OnExtraButton");
  switch (ExtraButtonAction(extra)) {
    case ExtraAction::kDischargePaper:
      trace.Printf(L"IDS_DISCHARGE_PAPER\n");
      view_.SetPopupButtonSwitch(false);
      if (commandChannel_) commandChannel_->SendPjCommand();
      return;
    case ExtraAction::kInkReturn:
      trace.Printf(L"IDS_INK_RETURN\n");
      view_.SetPopupButtonSwitch(false);
      if (commandChannel_) commandChannel_->SendPeCommand();
      return;
    case ExtraAction::kCancelSpoolerJobs: {
      trace.Printf(L"IDS_INK_OFFLINE_CANCEL\n");
      view_.SetPopupButtonSwitch(false);
      MeterSpoolerCancel port(meter_, printer_.empty() ? port_ : printer_);
      CancelHeldSpoolerJobs(port);
      view_.SetPopupButtonSwitch(true);
      return;
    }
    case ExtraAction::kPrintOnPaper: {
      trace.Printf(L"IDS_PRINT\n");
      uint32_t wait = 0;
      if (!WaitReason(&wait) || wait != kWaitRemainPaper) return;
      view_.SetPopupButtonSwitch(false);
      ClearPaperWait();
      uint32_t next = 0;
      const uint32_t job = meter_.GetCurrentJobId();
      if (WaitReason(&next) && job != 0) ::PostMessageW(hWnd, WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(job));
      return;
    }
    case ExtraAction::kNone:
      return;
  }
}

void CDetail::OnTipsSwitch() {
  CTraceScope trace(L"CDetail::OnTipBtn");
  view_.ToggleTips(!Refresh().tipsShown);
  RECT r{};
  ::GetWindowRect(hWnd, &r);
  const int32_t bottom = ::GetSystemMetrics(SM_CYFULLSCREEN) + ::GetSystemMetrics(SM_CYCAPTION);
  if (r.bottom <= bottom) return;
  int32_t top = r.top - (r.bottom - bottom);
  if (top < 0) top = 0;
  ::SetWindowPos(hWnd, nullptr, r.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDetail::OnTipHelp() {
  CTraceScope trace(L"CDetail::OnTipHelp");
  const int32_t context = view_.Tips().GetTipHelpId();
  trace.Printf(L"HelpID = %d\n", static_cast<int>(context));
  if (!HelpContextOpens(context)) return;
  const CBaseInfo info = GetMonitorContext().BaseInfo();
  const std::wstring file =
      CNvdmModule(info.DriverName, model_, printer_, L"").GetHelpFilePath(info.ProfileName.c_str());
  trace.Printf(L"HelpFile = %ls\n", file.c_str());
  if (file.empty()) return;
  const bool html = IsHtmlHelpFile(file) == 1;
  HWND shown = HelpViewerSeam().Active().ShowTopic(html ? ::GetDesktopWindow() : hWnd, file, html,
                                                   static_cast<uint32_t>(context));
  if (html) helpWindow_ = shown;
}

void CDetail::OnSupport() {
  CTraceScope trace(L"CDetail::OnSupport");
  if (supportTarget_.empty()) return;
  const bool ask = ::GetPrivateProfileIntW(model_.c_str(), L"SupportDialog", 0, dataFile_.c_str()) == 1;
  if (ask && supportIsAddress_ &&
      messages_.Show(hWnd, common::ResourceString(resources_, IDS_SUPPORT_ASK_TEXT),
                     common::ResourceString(resources_, IDS_SUPPORT_ASK_CAPTION),
                     MB_ICONQUESTION | MB_YESNO) != IDYES) {
    return;
  }
  if (OrderingShellSeam().Active().Open(supportTarget_)) return;
  const std::wstring text =
      common::ResourceString(resources_, IDS_SUPPORT_FAILED) + (supportIsAddress_ ? L" 4" : L" 3");
  messages_.Show(hWnd, text, common::ResourceString(resources_, IDS_SUPPORT_FAILED_CAPTION), MB_OK);
}

void CDetail::OnInkInfoButton() {
  CTraceScope trace(L"CDetail::OnInkInfoButton");
  if (inkInfoDialog_.IsRunning()) return;
  StatusBuff buff{};
  const bool inkCodes = CurrentInkCodes(&buff, nullptr);
  inkInfoDialog_.hParent = hWnd;
  inkInfoDialog_.DoModal(dataFile_, printer_, inkCodes ? buff.wInkCode : nullptr,
                         inkCodes ? buff.dwLogoFlagWord : kNoInkFlagWord);
}

void CDetail::OnTroubleAid() {
  CTraceScope trace(L"CDetail::OnTroubleAid");
  trace.Printf(L"IDC_TROUBLE_SHOOT_BTN\n");
  TroubleDialogInfo info;
  int32_t page = 0;
  {
    common::ScopedLock lock(lock_);
    if (!status_) return;
    status_->GetTroubleDialogInfo(&info);
    page = status_->Row().nTroublePage;
  }
  if (info.nType == TROUBLESHOOT_TYPE_NONE) return;
  bool dismissed = false;
  BeginTroubleAid(state_, &dismissed);
  switch (info.nType) {
    case TROUBLESHOOT_TYPE_SHELL:
      OrderingShellSeam().Active().Open(info.strText);
      break;
    case TROUBLESHOOT_TYPE_PAGE:
      if (info.hResInfo) ShowGuide(hWnd, resources_, static_cast<UINT>(IDR_TROUBLE_PAGE_BASE + page));
      break;
    default:
      RunUtility(GetMonitorContext().BaseInfo().UtilityDllName, info.nType, info.wInkIndex);
      break;
  }
  Apply(EndTroubleAid(state_, dismissed));
}

void CDetail::RunUtility(const std::wstring& library, int type, uint16_t inkIndex) {
  CTraceScope trace(L"CDetail::RunUtility");
  const char* entry = TroubleAidEntry(type);
  if (!entry) return;
  const CBaseInfo info = GetMonitorContext().BaseInfo();
  trace.Printf(L"Utility = %ls, type = %d\n", library.c_str(), type);
  if (library.empty()) return;
  if (IsProgramFile(library)) {
    LaunchWaitParameters parameters;
    parameters.program = library;
    parameters.printer = printer_;
    parameters.driver = info.DriverName;
    parameters.port = port_;
    parameters.model = model_;
    parameters.option = TroubleAidOption(type);
    RunLaunchWait(hWnd, parameters);
    return;
  }
  common::UniqueModule module = common::LoadOutsideModule(library);
  if (!module) return;
  FARPROC proc = ::GetProcAddress(module.get(), entry);
  if (!proc) return;
  if (type == TROUBLESHOOT_TYPE_WINDOW) {
    reinterpret_cast<UtilityInkEntryWProc>(reinterpret_cast<void*>(proc))(
        printer_.c_str(), info.DriverName.c_str(), port_.c_str(), model_.c_str(), static_cast<int32_t>(inkIndex));
  } else {
    reinterpret_cast<UtilityEntryWProc>(reinterpret_cast<void*>(proc))(printer_.c_str(), info.DriverName.c_str(),
                                                                        port_.c_str(), model_.c_str());
  }
}

}  // namespace pellark
