// CDetail's buttons: each press reads the jobs, the wait reason or the
// status a step needs, runs the step (detail_command_steps.h: close or stop
// by the shown button set, the job's stop, pause and cancel, the extra
// button) and carries out its effects; and the effects that open something:
// tips and help, support, the trouble-shooting aid, ink ordering, the
// spooler cancel, the ink information dialog and the service-call message;
// and the system menu's version item.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/win32/library_loader.h"
#include "common/win32/resource_string.h"
#include "monitor/core/bidi/status_channels.h"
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
#include "monitor/ui/window/detail_command_steps.h"

namespace pellark {
namespace {

// Opened under HKEY_CURRENT_USER; its values are named after the printer, or the port when there
// is no printer name.
constexpr wchar_t kServiceCallKey[] = L"Software\\NAVIR\\RKV3\\RKVData";
constexpr wchar_t kServiceCallCaption[] = L"Service Call Error!";

// The steps keep their own copies of these two numbers. A change on one side alone stops the build
// here instead of shifting the buffer's offsets or losing the close button at run time.
static_assert(kJobHostBytes == kJobHostInfoBytes, "the host information the job reset reads");
static_assert(kCloseButtonId == IDOK, "the close button");

// The extra button's cancel over the spooler's seam and this window's meter.
class MeterSpoolerCancel : public HeldJobCancelPort {
 public:
  // Both arguments are kept as references, so the meter and the string must outlive this object.
  MeterSpoolerCancel(CProgressMeter& meter, const std::wstring& printer) : meter_(meter), printer_(printer) {}
  int HeldJobCount() override { return meter_.GetJobCount(); }
  // FindJob answers with an index, where a negative value means the meter does not hold the job;
  // index 0 is a valid hit.
  bool Holds(uint32_t jobId) override { return meter_.FindJob(jobId) >= 0; }
  std::vector<uint32_t> FirstSpoolerJobs() override {
    // Asks for at most kSpoolerJobsLooked ids, so jobs further down the queue are not considered.
    return SpoolerJobsSeam().Active().FirstJobIds(printer_, static_cast<uint32_t>(kSpoolerJobsLooked));
  }
  bool CancelSpoolerJob(uint32_t jobId) override {
    CTraceScope trace(nullptr);
    trace.Printf(L"Del Job ID : %d\n", static_cast<int>(jobId));
    trace.Printf(L"Del Spooler Job\n");
    return SpoolerJobsSeam().Active().CancelJob(printer_, jobId);
  }
  // Drops the job from the meter only; the spooler's side is CancelSpoolerJob's work.
  void ForgetJob(uint32_t jobId) override { meter_.RemoveJob(jobId); }

 private:
  CProgressMeter& meter_;
  const std::wstring& printer_;
};

}  // namespace

// Collects what the decision needs and leaves the choice between closing and stopping to
// OnOkButton, whose effects Apply carries out.
void CDetail::OnOK() {
  CTraceScope trace(L"CDetail::OnOK");
  trace.Printf(L"IDOK\n");
  OkFacts facts;
  WaitReason(&facts.waitReason);
  {
    // The lock guards status_ and ends with this block, so it is not held while the effects run.
    common::ScopedLock lock(lock_);
    facts.resetAvailable = status_ && status_->ResetAvailable() != 0;
  }
  facts.meterHoldsJobs = meter_.GetJobCount() > 0;
  // The help viewer's window can be closed independently of this one, so a stored handle alone
  // does not prove that it still exists.
  facts.helpWindow = helpWindow_ && ::IsWindow(helpWindow_);
  Apply(OnOkButton(Refresh(), facts));
}

// Traces only the buttons that ButtonLogName knows; others, such as the tips switch and support,
// open their own trace scope in their handlers.
void CDetail::OnCommand(int id) {
  const wchar_t* name = ButtonLogName(id);
  if (name) {
    CTraceScope trace(L"CDetail::OnCommand");
    trace.Printf(L"%ls\n", name);
  }
  Apply(PressButton(Refresh(), id, ShownJobs()));
}

JobFacts CDetail::ShownJobs() {
  JobFacts jobs;
  {
    // Starts zeroed, so a copy that delivers nothing reads as job 0, which makes the steps fall
    // back to the meter's job.
    ProgressJobInfo job{};
    common::ScopedLock lock(lock_);
    progress_.GetProgressData(&job, 1);
    jobs.copyJob = job.dwJobId;
    jobs.copyJobStatus = job.dwJobStatus;
  }
  // Read after the lock is released, so the copy's job and the meter's are two separate readings
  // and need not match.
  jobs.meterJob = meter_.GetCurrentJobId();
  return jobs;
}

// Copies the status under the lock and opens the ordering page after releasing it. Without a
// status, or when its buffer cannot be read, nothing opens.
void CDetail::OpenBuyNowPage() {
  StatusBuff buff{};
  {
    common::ScopedLock lock(lock_);
    if (!status_ || !status_->GetStatusBuff(&buff)) return;
  }
  OpenBuyNow(CInkOrder(GetMonitorContext().BaseInfo()), buff);
}

void CDetail::CancelSpoolerJobs() {
  // Uses the port's name when the printer has none. The port object lives only for this call, as
  // do the references it keeps.
  MeterSpoolerCancel port(meter_, printer_.empty() ? port_ : printer_);
  CancelHeldSpoolerJobs(port);
}

// Returns 1 when the reset command was handed to the channel and 0 when any check refused it; 1
// does not say that the printer accepted it. The outcome itself comes from DecideJobReset, and
// this method supplies the readings, the trace and the send.
int CDetail::SendResetCommand(bool skipChecks) {
  CTraceScope trace(L"CDetail::SendResetCommand");
  // What the reset's checks read, each when they come to it.
  class Sources : public JobResetSources {
   public:
    // A class local to a member function has that function's access, which is how it reaches the
    // window's private members.
    explicit Sources(CDetail& d) : d_(d) {}
    // DecideJobReset asks this first and stops on false. Remote and NetworkChannel rely on that
    // order, since they use resetChannel_ without checking it.
    bool ChannelOpen() override { return d_.resetChannel_ && d_.resetChannel_->IsOpened(); }
    uint32_t CopyJob(uint8_t host[kJobHostBytes]) override {
      ProgressJobInfo job{};
      {
        common::ScopedLock lock(d_.lock_);
        // Anything but one record counts as no job; the buffer is then left alone and the meter is
        // asked instead.
        if (d_.progress_.GetProgressData(&job, 1) != 1) return 0;
      }
      // Builds the layout DecideJobReset reads: the information from 0, its tail directly after it
      // and the read flag 4 bytes further on. Moving a part here means moving the offsets there.
      std::memcpy(host, job.hostInfo, kHostInfoBytes);
      std::memcpy(host + kHostInfoBytes, &job.hostInfoTail, 4);
      std::memcpy(host + kHostInfoBytes + 4, &job.hostInfoRead, 4);
      return job.dwJobId;
    }
    uint32_t MeterJob(uint8_t host[kJobHostBytes]) override {
      ProgressJobInfo job{};
      d_.meter_.GetJobInfo(&job);
      // The meter delivers its host information in a separate call, which writes straight into the
      // caller's buffer and so must keep to the same layout.
      d_.meter_.GetJobHostInfo(host);
      return job.dwJobId;
    }
    bool StatusJob(uint32_t* job, std::vector<char>* jobName) override {
      StatusBuff buff{};
      {
        common::ScopedLock lock(d_.lock_);
        // The job id and the buffer holding the name are read under one lock, so that both belong
        // to the same status.
        if (!d_.status_ || d_.status_->GetStatusJobID(job) == 0) return false;
        d_.status_->GetStatusBuff(&buff);
      }
      // Takes the whole fixed array, including what follows a terminator; the comparison receives
      // the size along with the data.
      jobName->assign(buff.szJobName, buff.szJobName + sizeof(buff.szJobName));
      return true;
    }
    // The mode is a set of bits, so the network bit is tested on its own and other bits may be set
    // beside it.
    bool Remote() override { return (d_.resetChannel_->GetSelMode() & kModeNetwork) != 0; }
    bool NetworkChannel() override { return d_.resetChannel_->GetSelChannel() == kChannelNetwork; }
    bool EmfSpool(uint32_t job) override {
      // An empty printer name is passed as null, while the port is passed in either case.
      return IsEMFSpool(job, d_.printer_.empty() ? nullptr : d_.printer_.c_str(), d_.port_.c_str()) != 0;
    }

   private:
    CDetail& d_;
  } sources(*this);
  // Refresh supplies the state whose resetCount a positive decision raises.
  const JobResetDecision reset = DecideJobReset(Refresh(), skipChecks, sources);
  if (reset.outcome == ResetOutcome::kNoChannel) return 0;
  if (reset.fromMeter) trace.Printf(L"JobInfo from ProgressIFTask\n");
  trace.Printf(L"*** Host infomation from Sarfel ***\n");
  // Dumped before the outcome is examined, so the trace shows the name bytes even for host
  // information then rejected as invalid.
  trace.DumpBinary(reset.name.data(), reset.name.size(), 1, L"Binary_Data:");
  // Indexed by ResetRoute, so the entries must keep the enum's order: kUnchecked is 0 and has no
  // text, kLocal is 1, kNetwork 2 and kShare 3.
  static const wchar_t* const kRoutes[] = {nullptr, L"Local connection !!\n", L"Network connection !!\n",
                                           L"Share connection !!\n"};
  const wchar_t* route = kRoutes[static_cast<int>(reset.route)];
  if (route) trace.Printf(L"%ls", route);
  switch (reset.outcome) {
    case ResetOutcome::kHostInvalid:
      trace.Printf(L"HostInfo is invalid\n");
      return 0;
    case ResetOutcome::kNameDiffers:
      trace.Printf(L"Job name is %ls !!\n", L"Disable");
      return 0;
    case ResetOutcome::kJobDiffers:
      trace.Printf(L"Job ID is %ls !!\n", L"Disable");
      return 0;
    case ResetOutcome::kSend:
      trace.Printf(L"Send command !!\n");
      // Passes the full 32 name bytes with their size; the length byte from the host information
      // travels separately as the last argument.
      resetChannel_->ResetPrinterRJ(reset.jobId, reset.mode, reset.name.data(), reset.name.size(), reset.length);
      return 1;
    // A missing channel has already returned above and is listed to complete the switch. A missing
    // status job also gives 0, without a trace line of its own.
    case ResetOutcome::kNoChannel:
    case ResetOutcome::kNoStatusJob:
      break;
  }
  return 0;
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
  // A missing value reads as the empty default, so it is treated like an empty one and no message
  // appears.
  const std::wstring text = key.QueryString(name.c_str(), L"");
  if (text.empty()) return;
  messages_.Show(hWnd, text, kServiceCallCaption, MB_ICONINFORMATION);
}

void CDetail::OnExtraButton(int32_t extra) {
  CTraceScope trace(L"CDetail::OnExtraButton");
  const wchar_t* name = ExtraButtonLogName(extra);
  if (name) trace.Printf(L"%ls\n", name);
  // Stays 0, meaning no reason, unless WaitReason writes one; printing on the remaining paper
  // depends on this value.
  uint32_t wait = 0;
  WaitReason(&wait);
  Apply(PressExtraButton(Refresh(), extra, wait));
}

// Switching the tips can change the window's height, so afterwards the window is moved up if its
// lower edge has left the screen.
void CDetail::OnTipsSwitch() {
  CTraceScope trace(L"CDetail::OnTipBtn");
  view_.ToggleTips(!Refresh().tipsShown);
  RECT r{};
  ::GetWindowRect(hWnd, &r);
  // The client height of a full-screen window plus its caption gives the lowest usable line on the
  // primary monitor.
  const int32_t bottom = ::GetSystemMetrics(SM_CYFULLSCREEN) + ::GetSystemMetrics(SM_CYCAPTION);
  if (r.bottom <= bottom) return;
  // Moves up by exactly the overhang: with a limit of 1040, a window from 700 to 1100 gets top
  // 640. One from 20 to 1100 would get -40, which becomes 0 so that the title bar stays visible.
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
  // An HTML topic is shown over the desktop and other help over this window.
  HWND shown = HelpViewerSeam().Active().ShowTopic(html ? ::GetDesktopWindow() : hWnd, file, html,
                                                   static_cast<uint32_t>(context));
  // Only the HTML viewer's window is remembered, for OnOK to look at later; other help leaves the
  // earlier handle in place.
  if (html) helpWindow_ = shown;
}

void CDetail::OnSupport() {
  CTraceScope trace(L"CDetail::OnSupport");
  if (supportTarget_.empty()) return;
  // The model's own section in the data file decides; without the entry the default 0 means that
  // no question is asked.
  const bool ask = ::GetPrivateProfileIntW(model_.c_str(), L"SupportDialog", 0, dataFile_.c_str()) == 1;
  // The question appears only for an address, and any answer but Yes ends the step. For other
  // targets the message box is never reached.
  if (ask && supportIsAddress_ &&
      messages_.Show(hWnd, common::ResourceString(resources_, IDS_SUPPORT_ASK_TEXT),
                     common::ResourceString(resources_, IDS_SUPPORT_ASK_CAPTION),
                     MB_ICONQUESTION | MB_YESNO) != IDYES) {
    return;
  }
  if (OrderingShellSeam().Active().Open(supportTarget_)) return;
  // The number at the end tells the two kinds of target apart in the message: 4 for an address, 3
  // for anything else.
  const std::wstring text =
      common::ResourceString(resources_, IDS_SUPPORT_FAILED) + (supportIsAddress_ ? L" 4" : L" 3");
  messages_.Show(hWnd, text, common::ResourceString(resources_, IDS_SUPPORT_FAILED_CAPTION), MB_OK);
}

void CDetail::OnInkInfoButton() {
  CTraceScope trace(L"CDetail::OnInkInfoButton");
  // The dialog object is a member, so a second press while it is open must not start it again.
  if (inkInfoDialog_.IsRunning()) return;
  StatusBuff buff{};
  const bool inkCodes = CurrentInkCodes(&buff, nullptr);
  inkInfoDialog_.hParent = hWnd;
  // Without ink codes the dialog gets a null pointer and kNoInkFlagWord in place of the zeroed
  // buffer's contents.
  inkInfoDialog_.DoModal(dataFile_, printer_, inkCodes ? buff.wInkCode : nullptr,
                         inkCodes ? buff.dwLogoFlagWord : kNoInkFlagWord);
}

void CDetail::OnTroubleAid() {
  CTraceScope trace(L"CDetail::OnTroubleAid");
  trace.Printf(L"IDC_TROUBLE_SHOOT_BTN\n");
  TroubleDialogInfo info;
  int32_t page = 0;
  {
    // Copies the aid's details and the page out under the lock, because the aid below may stay
    // open for long and must not hold it.
    common::ScopedLock lock(lock_);
    if (!status_) return;
    status_->GetTroubleDialogInfo(&info);
    page = status_->Row().nTroublePage;
  }
  if (info.nType == TROUBLESHOOT_TYPE_NONE) return;
  bool dismissed = false;
  // The flag's address is handed over here and the flag is read by EndTroubleAid. A return added
  // between the two would skip the end step, so the cases below leave by break.
  BeginTroubleAid(state_, &dismissed);
  switch (info.nType) {
    case TROUBLESHOOT_TYPE_SHELL:
      OrderingShellSeam().Active().Open(info.strText);
      break;
    case TROUBLESHOOT_TYPE_PAGE:
      // The page number is an offset from the first page's resource id: page 3 shows
      // IDR_TROUBLE_PAGE_BASE + 3.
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
  // A type without an entry name has no utility, and this ends the call for a program as well as
  // for a library.
  const char* entry = TroubleAidEntry(type);
  if (!entry) return;
  const CBaseInfo info = GetMonitorContext().BaseInfo();
  trace.Printf(L"Utility = %ls, type = %d\n", library.c_str(), type);
  if (library.empty()) return;
  // A program is started through the launch-wait dialog with its data as parameters; anything else
  // is loaded as a library and called inside this process.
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
  // The module is held until the function returns, so the code behind proc stays loaded during the
  // call.
  common::UniqueModule module = common::LoadOutsideModule(library);
  if (!module) return;
  FARPROC proc = ::GetProcAddress(module.get(), entry);
  if (!proc) return;
  // This type's entry takes a fifth argument, the ink index. The test must match the entry chosen
  // above, since GetProcAddress cannot check a signature.
  if (type == TROUBLESHOOT_TYPE_WINDOW) {
    reinterpret_cast<UtilityInkEntryWProc>(reinterpret_cast<void*>(proc))(
        printer_.c_str(), info.DriverName.c_str(), port_.c_str(), model_.c_str(), static_cast<int32_t>(inkIndex));
  } else {
    reinterpret_cast<UtilityEntryWProc>(reinterpret_cast<void*>(proc))(printer_.c_str(), info.DriverName.c_str(),
                                                                        port_.c_str(), model_.c_str());
  }
}

}  // namespace pellark
