/*
 * Opens what the status window's buttons lead to: help topics, support, ink ordering and
 * information, the trouble aid, messages and the version dialog. The functions are free-standing:
 * the owner window, the printer's names and paths, the message box and the status keeper come in
 * as arguments, and no window state is kept here. Most follow one pattern, reading the settings,
 * returning quietly when there is nothing to open, then showing the result. RunTroubleAid picks
 * the kind of aid and passes utilities on to RunUtility, which starts a program or calls into a
 * library.
 */
#include "monitor/ui/window/detail_dialogs.h"

#include <string>
#include <vector>

#include "common/win32/library_loader.h"
#include "common/win32/resource_string.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/ink_order/ink_order.h"
#include "monitor/core/install/nvdm_module.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/ordering/buy_now.h"
#include "monitor/core/ordering/ordering_shell.h"
#include "monitor/core/progress/progress_platform.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/guide/guide_dialog.h"
#include "monitor/ui/dialogs/launch_wait/launch_wait_dialog.h"
#include "monitor/ui/dialogs/preferences/preferences_platform.h"
#include "monitor/ui/dialogs/version/version_dialog.h"
#include "monitor/ui/window/detail_actions_model.h"

namespace pellark {
namespace {

// Holds per-user texts, one value per printer or port name; kCommonKey below is read from the
// machine-wide hive instead.
constexpr wchar_t kServiceCallKey[] = L"Software\\NAVIR\\RKV3\\RKVData";
constexpr wchar_t kServiceCallCaption[] = L"Service Call Error!";
constexpr wchar_t kCommonKey[] = L"Software\\NAVIR\\RKV3\\RKVCommon";

// The extra button's cancel over the spooler's seam and this window's meter.
class MeterSpoolerCancel : public HeldJobCancelPort {
 public:
  // Stores references only, so the meter and the name must stay alive for as long as the cancel
  // runs.
  MeterSpoolerCancel(CProgressMeter& meter, const std::wstring& printer) : meter_(meter), printer_(printer) {}
  int HeldJobCount() override { return meter_.GetJobCount(); }
  // A job counts as held from index 0 upwards; a negative answer means the meter does not know it.
  bool Holds(uint32_t jobId) override { return meter_.FindJob(jobId) >= 0; }
  std::vector<uint32_t> FirstSpoolerJobs() override {
    // Looks no further than the first kSpoolerJobsLooked jobs in the queue.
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

// Needs an entry name for the type and a library path, and returns without a message if either is
// missing. The path then decides between a separate program and a call within this process.
void RunUtility(HWND owner, const DetailPrinter& p, const std::wstring& library, int type, uint16_t inkIndex) {
  CTraceScope trace(L"CDetail::RunUtility");
  const char* entry = TroubleAidEntry(type);
  if (!entry) return;
  const CBaseInfo info = GetMonitorContext().BaseInfo();
  trace.Printf(L"Utility = %ls, type = %d\n", library.c_str(), type);
  if (library.empty()) return;
  if (IsProgramFile(library)) {
    LaunchWaitParameters parameters;
    parameters.program = library;
    parameters.printer = p.printer;
    parameters.driver = info.DriverName;
    parameters.port = p.port;
    parameters.model = p.model;
    // A program cannot be given an entry point, so the type reaches it as an option. The ink index
    // is not passed on this way.
    parameters.option = TroubleAidOption(type);
    RunLaunchWait(owner, parameters);
    return;
  }
  // Keeps the library loaded until the function returns, which covers the call through proc.
  common::UniqueModule module = common::LoadOutsideModule(library);
  if (!module) return;
  FARPROC proc = ::GetProcAddress(module.get(), entry);
  if (!proc) return;
  // The two entry kinds differ in their argument count, and only the window type receives the ink
  // index. A wrong pairing would compile, because the cast hides the mismatch.
  if (type == TROUBLESHOOT_TYPE_WINDOW) {
    reinterpret_cast<UtilityInkEntryWProc>(reinterpret_cast<void*>(proc))(
        p.printer.c_str(), info.DriverName.c_str(), p.port.c_str(), p.model.c_str(), static_cast<int32_t>(inkIndex));
  } else {
    reinterpret_cast<UtilityEntryWProc>(reinterpret_cast<void*>(proc))(p.printer.c_str(), info.DriverName.c_str(),
                                                                        p.port.c_str(), p.model.c_str());
  }
}

// Shows the text stored for this printer; a missing key, a missing value and an empty text all end
// without a message.
void ShowServiceCall(HWND owner, DetailMessageBox& messages, const DetailPrinter& printer) {
  CRegistryKey key(HKEY_CURRENT_USER, kServiceCallKey, false, KEY_READ);
  if (!key.IsOpen()) return;
  const std::wstring text = key.QueryString(printer.NameOrPort().c_str(), L"");
  if (text.empty()) return;
  messages.Show(owner, text, kServiceCallCaption, MB_ICONINFORMATION);
}

std::wstring TipHelpFile(const DetailPrinter& printer) {
  const CBaseInfo info = GetMonitorContext().BaseInfo();
  return CNvdmModule(info.DriverName, printer.model, printer.printer, L"").GetHelpFilePath(info.ProfileName.c_str());
}

// Writes to helpWindow only for an HTML topic, so after other help, or when nothing opened, the
// caller keeps the handle it had.
void OpenTipHelp(HWND owner, const DetailPrinter& printer, int32_t context, HWND* helpWindow) {
  CTraceScope trace(L"CDetail::OnTipHelp");  // the trace log's fixed text, not a function's name
  trace.Printf(L"HelpID = %d\n", static_cast<int>(context));
  if (!HelpContextOpens(context)) return;
  const std::wstring file = TipHelpFile(printer);
  trace.Printf(L"HelpFile = %ls\n", file.c_str());
  if (file.empty()) return;
  const bool html = IsHtmlHelpFile(file) == 1;
  // The HTML viewer gets the desktop as its parent instead of the owner window.
  HWND shown = HelpViewerSeam().Active().ShowTopic(html ? ::GetDesktopWindow() : owner, file, html,
                                                   static_cast<uint32_t>(context));
  if (html) *helpWindow = shown;
}

void OpenSupport(HWND owner, DetailMessageBox& messages, const DetailPrinter& printer, const SupportTarget& target) {
  CTraceScope trace(L"CDetail::OnSupport");  // the trace log's fixed text, not a function's name
  if (target.target.empty()) return;
  const HMODULE resources = printer.resources;
  // Read from the section named after the model; only the value 1 turns the question on, and a
  // missing entry counts as 0.
  const bool ask =
      ::GetPrivateProfileIntW(printer.model.c_str(), L"SupportDialog", 0, printer.dataFile.c_str()) == 1;
  // Both conditions are tested before the message box, so a target that is not an address opens
  // without asking.
  if (ask && target.isAddress &&
      messages.Show(owner, common::ResourceString(resources, IDS_SUPPORT_ASK_TEXT),
                    common::ResourceString(resources, IDS_SUPPORT_ASK_CAPTION),
                    MB_ICONQUESTION | MB_YESNO) != IDYES) {
    return;
  }
  if (OrderingShellSeam().Active().Open(target.target)) return;
  // Ends the failure text with 4 for an address and 3 for any other target, so a reported message
  // shows which kind failed.
  const std::wstring text =
      common::ResourceString(resources, IDS_SUPPORT_FAILED) + (target.isAddress ? L" 4" : L" 3");
  messages.Show(owner, text, common::ResourceString(resources, IDS_SUPPORT_FAILED_CAPTION), MB_OK);
}

// Runs on the caller's dialog object, and its IsRunning check keeps a second press from starting
// the same object twice.
void OpenInkInfo(CInkInfoDlg& dialog, HWND owner, const DetailPrinter& printer, DetailStatusKeeper& keeper) {
  CTraceScope trace(L"CDetail::OnInkInfoButton");  // the trace log's fixed text, not a function's name
  if (dialog.IsRunning()) return;
  StatusBuff buff{};
  const bool inkCodes = keeper.InkCodes(&buff, nullptr);
  dialog.hParent = owner;
  // The buffer is passed only if the keeper filled it; otherwise null and kNoInkFlagWord stand for
  // no ink data.
  dialog.DoModal(printer.dataFile, printer.printer, inkCodes ? buff.wInkCode : nullptr,
                 inkCodes ? buff.dwLogoFlagWord : kNoInkFlagWord);
}

// Works on details the caller has already copied, so it needs no access to the status while the
// aid is open. Types other than shell and page are treated as utilities.
void RunTroubleAid(HWND owner, const DetailPrinter& printer, const TroubleDialogInfo& info, int32_t page) {
  switch (info.nType) {
    case TROUBLESHOOT_TYPE_SHELL:
      OrderingShellSeam().Active().Open(info.strText);
      break;
    case TROUBLESHOOT_TYPE_PAGE:
      // Shown only if the details carry a resource handle; the id is the base plus the page, so
      // page 2 gives IDR_TROUBLE_PAGE_BASE + 2.
      if (info.hResInfo) ShowGuide(owner, printer.resources, static_cast<UINT>(IDR_TROUBLE_PAGE_BASE + page));
      break;
    default:
      RunUtility(owner, printer, GetMonitorContext().BaseInfo().UtilityDllName, info.nType, info.wInkIndex);
      break;
  }
}

void OpenBuyNowPage(DetailStatusKeeper& keeper) {
  StatusBuff buff{};
  // Without a status buffer no ordering page opens and the user sees no message.
  if (!keeper.Buff(&buff)) return;
  OpenBuyNow(CInkOrder(GetMonitorContext().BaseInfo()), buff);
}

// Joins the meter and the spooler behind one port and leaves the choice of jobs to
// CancelHeldSpoolerJobs.
void CancelSpoolerJobs(CProgressMeter& meter, const DetailPrinter& printer) {
  MeterSpoolerCancel port(meter, printer.NameOrPort());
  CancelHeldSpoolerJobs(port);
}

// Returns the button the user pressed, as the message box reports it; the caption is the same for
// all texts shown this way.
int ShowTextMessage(DetailMessageBox& messages, HWND owner, HMODULE resources, int textId, UINT style) {
  return messages.Show(owner, common::ResourceString(resources, textId),
                       common::ResourceString(resources, IDS_STATUS_CAPTION), style);
}

void ShowRegistryMessages(HWND owner, DetailMessageBox& messages, HMODULE resources) {
  CRegistryKey key(HKEY_LOCAL_MACHINE, kCommonKey, false, KEY_READ);
  if (!key.IsOpen()) return;
  // Pairs each registry value with its text. The messages appear in table order, and a further one
  // needs only a new row.
  static const struct {
    const wchar_t* value;
    int text;
  } kMessages[] = {
      {L"RST_FREPLACE", IDS_REPLACED_FILES},
      {L"ERR_DUOAPIINUSE", IDS_LIBRARY_IN_USE},
      {L"ERR_OTHERS", IDS_COMMUNICATION_OTHER},
  };
  for (const auto& m : kMessages) {
    // Only the exact value 1 shows a message; a missing value reads as 0. Several can be set, and
    // each then gets its own box, one after another.
    if (key.QueryDword(m.value, 0) == 1) ShowTextMessage(messages, owner, resources, m.text, MB_OK);
  }
}

// The item the window adds to its system menu opens the versions of the
// monitoring components, over this window until the user closes them; the
// menu's own items are the dialog manager's.
bool OpenVersion(HWND owner, HMODULE resources, WPARAM command) {
  // False tells the caller that the command was not this item, so that it can be handled
  // elsewhere; true comes only after the dialog has closed.
  if (!OpensVersionDialog(command)) return false;
  CTraceScope trace(L"CDetail::OnSysCommand");  // the trace log's fixed text, not a function's name
  CVersionDlg version(owner);
  version.hInstance = resources;
  version.DoModal();
  return true;
}

}  // namespace pellark
