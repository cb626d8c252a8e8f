// CDetail's start: DoModal, the steps of WM_INITDIALOG, the single-window
// rule, the first status and the poll intervals. The first status and type
// follow the state's start plan (detail_model.h).
#include <windows.h>

#include <cwchar>

#include "common/win32/resource_string.h"
#include "monitor/core/bidi/duoapi_types.h"
#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/ink_order/ink_order.h"
#include "monitor/core/ordering/support_target.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/target_records.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/core/window_table/window_table.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/owner_drawn/palette.h"
#include "monitor/ui/window/detail.h"
#include "monitor/ui/window/detail_dialogs.h"
#include "monitor/ui/window/detail_popups.h"

namespace pellark {
namespace {

constexpr wchar_t kDriverKeyPrefix[] = L"Software\\NAVIR\\RKV3\\Driver\\";

// Goes straight to the system's message box; CDetail uses it when its ports bring no message box
// of their own.
class SystemMessageBox : public DetailMessageBox {
 public:
  int Show(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style) override {
    return ::MessageBoxW(owner, text.c_str(), caption.c_str(), style);
  }
};

// Reads the leading base-ten number: L"45" and L"45s" both give 45, and a text that starts with no
// number gives 0, because wcstol then converts nothing.
int32_t DecimalSeconds(const std::wstring& text) {
  return static_cast<int32_t>(std::wcstol(text.c_str(), nullptr, 10));
}

// The driver's poll intervals (local and network seconds), the local one
// noted in the printer's record.
void StartPollIntervals(CDetailDuoStatus& channel, const DetailPrinter& printer) {
  CTraceScope trace(L"CDetail::OnInitDialog");
  const std::wstring driver = GetMonitorContext().BaseInfo().DriverName;
  const std::wstring key = kDriverKeyPrefix + driver;
  CDatReader reader;
  std::wstring local = reader.GetPrivateRegStringByDriver(driver, key, L"LocalMonitoringTimer");
  // A text value wins. Without one the number value is tried, where 0 counts as set and becomes
  // L"0"; a negative number leads to the default text in the printer's resources.
  if (local.empty()) {
    const int32_t number = reader.GetPrivateRegDwordByDriver(driver, key, L"LocalMonitoringTimer");
    local = number >= 0 ? std::to_wstring(number) : common::ResourceString(printer.resources, IDS_MONITOR_TIMER);
  }
  std::wstring network = reader.GetPrivateRegStringByDriver(driver, key, L"NetworkMonitoringTimer");
  // The same order as for the local interval, except that the last resort is the fixed text L"30"
  // and not a resource.
  if (network.empty()) {
    const int32_t number = reader.GetPrivateRegDwordByDriver(driver, key, L"NetworkMonitoringTimer");
    network = number >= 0 ? std::to_wstring(number) : L"30";
  }
  const int32_t localSeconds = DecimalSeconds(local);
  const int32_t networkSeconds = DecimalSeconds(network);
  if (!printer.recordKey.empty()) {
    CRegistryKey record(HKEY_CURRENT_USER, printer.recordKey.c_str(), false, KEY_SET_VALUE);
    record.SetDword(L"Timer", static_cast<DWORD>(localSeconds));
  }
  trace.Printf(L"LocalTimer = %d, NetWorkTimer = %d\n", localSeconds, networkSeconds);
  channel.SetPollInterval(localSeconds, networkSeconds);
}

}  // namespace

// One box serves the whole process. It is built at the first call and lives until the process
// ends, so the reference stays good for every window that holds it.
DetailMessageBox& Win32DetailMessageBox() {
  static SystemMessageBox box;
  return box;
}

// The system gives the same number for the same text throughout a session, so registering once and
// keeping the result is enough; the watchdog's post and the window's handling must both take the
// number from here.
UINT EmergencyMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"RKV CDetail Emergency");
  return message;
}

void InkInfoDialogAdapter::SetInkCodes(const uint16_t* codes, size_t count) {
  // The dialog takes the first nine codes; fewer cannot fill its rows.
  if (codes && count >= kCsicSlots) dialog_.SetInkIcon(codes);
}

CDetail::CDetail(const DetailPorts& ports)
    : CBaseLoopDlg(IDD_STATUS_WINDOW, nullptr),
      ports_(ports),
      messages_(ports.messages ? *ports.messages : Win32DetailMessageBox()),
      inkInfoDialog_(nullptr, ports.duo),
      meter_(ports.pauses) {}

// EndProc may have run already, for example from a start that failed, so it has to bear being
// called again.
CDetail::~CDetail() { EndProc(); }

// Gathers what the start needs before any dialog exists, then runs the loop. The result is 2 when
// the driver key is missing, otherwise whatever the base class's loop returns; opened_ tells apart
// a start that succeeded or was handed over from one that failed.
INT_PTR CDetail::DoModal(const std::wstring& printer, const std::wstring& port, const std::wstring& model,
                         const std::wstring& dataFile, HMODULE resources, int type, const uint8_t* jobData,
                         size_t jobDataSize) {
  CTraceScope trace(L"CDetail::DoModal");
  opened_ = false;
  state_.requestedType = type;
  // Only a progress start with at least four bytes takes the job data. It is copied, and whether
  // jobData_ is empty later decides if the start plan counts as having a job.
  if (type == RKV_DLGTYPE_PROGRESS && jobData && jobDataSize > 3) jobData_.assign(jobData, jobData + jobDataSize);
  printer_.printer = printer;
  printer_.port = port;
  printer_.model = model;
  printer_.dataFile = dataFile;
  printer_.resources = resources ? resources : GetMonitorContext().GetResourceModule();
  hInstance = resources;
  const CBaseInfo info = GetMonitorContext().BaseInfo();
  printer_.recordKey = info.CurrentUserKey;
  // The base information's key comes first; otherwise the record is looked up by printer name, or
  // by port when the name is empty. A failed lookup leaves the key empty and the start goes on, so
  // code that opens the record tests for that.
  if (printer_.recordKey.empty()) {
    std::wstring path;
    if (GetTargetPrnKey(printer_.NameOrPort(), printer.empty() ? kTargetByPort : kTargetByPrinter, path) == 0) {
      printer_.recordKey = path;
    }
  }
  if (info.RkvDriverKey.empty()) {
    ShowTextMessage(messages_, hWnd, printer_.resources, IDS_NO_DRIVER_KEY, MB_ICONWARNING);
    return 2;
  }
  // Both come before the loop, because OnInitDialog already relies on the status keeper and the
  // meter.
  status_.Open(printer_.resources, printer);
  meter_.Initialize(printer, port);
  return CBaseLoopDlg::DoModal();
}

// The order matters: the single-window check comes before any channel is made, the first status
// before the views that show it, and the threads that report to this window start near the end.
// Each failing step leaves through the same exit.
BOOL CDetail::OnInitDialog() {
  CTraceScope trace(L"CDetail");
  trace.Printf(L"WM_INITDIALOG\n");
  // Cleans up what was built so far and ends the loop. A request handed to the first window also
  // leaves this way, with opened_ already true.
  const auto fail = [this] {
    EndProc();
    EndLoopDialog(IDCANCEL);
    return TRUE;
  };
  if (!RegisterSingleWindow()) return fail();
  const int32_t kind = printer_.printer.empty() ? kDuoNameIsPort : kDuoNameIsPrinter;
  const wchar_t* name = printer_.NameOrPort().c_str();
  statusChannel_ = std::make_unique<CDetailDuoStatus>(kind, name, ports_.duo);
  statusChannel_->Initialize(printer_.printer.c_str(), printer_.port.c_str(), printer_.model.c_str(), name);
  if (!commands_.Create(kind, name, ports_.duo)) return fail();
  BeginStart(state_);
  // The callback keeps a copy of the handle, not the object, so the watchdog's thread touches no
  // member of the window.
  const HWND self = hWnd;
  watchdog_.SetPeriodSecond(ports_.watchdogSeconds);
  // The watchdog thread only posts: the update runs here, on the window's
  // own thread, and reaches this window alone.
  watchdog_.Wakeup(printer_.NameOrPort(), [self] { ::PostMessageW(self, EmergencyMessage(), 0, 0); });

  SoundLibraryPlace place = FindSoundLibraryPlace(printer_.model);
  if (!place.resourceModule) place.resourceModule = printer_.resources;
  sound_ = std::make_unique<CSoundPlayer>(place);
  // Without a loaded library the player is dropped, and the null pointer tells the sound rule that
  // there is no player.
  if (!sound_->GetSoundLibrary()) sound_.reset();

  SetUpSystemMenuAndIcon(hWnd, printer_.resources);
  SetWindowText(GetWindowText() + L" : " + printer_.NameOrPort());

  status_.Model().SetTroubleIniFile(printer_.dataFile.c_str());
  meter_.SetNotifyInfo(1, reinterpret_cast<uintptr_t>(hWnd));
  meter_.SetNotifyInfo(2, kProgressAutoClearMask);
  view_.Initialize(hWnd, printer_.resources, printer_.dataFile, printer_.model, printer_.printer, printer_.port);

  int typeToShow = RKV_DLGTYPE_DETAIL;
  // Must come before ShowFirst, which copies the status this step leaves in the keeper; it also
  // sets the type to show.
  if (!SetFirstStatus(typeToShow)) return fail();
  ShowFirst(typeToShow);
  StartPollIntervals(*statusChannel_, printer_);
  Run(StartGrace(state_, typeToShow, GetMonitorContext().Settings().CommErrDisableTime));
  if (!printer_.recordKey.empty()) {
    // The levels the first offer waits for (those not stored yet), and no
    // offer held back from an earlier window.
    CInkOrder order(GetMonitorContext().BaseInfo());
    order.InitInkOrderLevel(printer_.recordKey);
    order.SetDisableState(printer_.recordKey, 0);
  }
  // The command channels start only if the status thread did, as the second call is skipped when
  // the first gives anything but 1.
  if (statusChannel_->StartStatusThread(hWnd, nullptr, nullptr) != 1 || !commands_.Start(hWnd)) return fail();
  yellowBrush_.reset(::CreateSolidBrush(kInkOrderYellow));
  if (!yellowBrush_) return fail();
  started_ = true;
  opened_ = true;
  trace.Printf(L"Exit CDetail::OnInitDialog\n");
  return TRUE;
}

// True when this is the printer's only status window. False means either that the window table
// failed or that another window took over the request; opened_ is set only in the second case.
bool CDetail::RegisterSingleWindow() {
  HWND existing = nullptr;
  const int check = MultiExecuteCheck(printer_.printer, printer_.port, kStatusWindowKind, WindowValue(hWnd), &existing,
                                      &tableMapping_);
  if (check == 0) return true;
  if (check == 2) {
    ShowTextMessage(messages_, hWnd, printer_.resources, IDS_WINDOW_TABLE_FAILED, MB_OK);
    return false;
  }
  CTraceScope trace(L"CDetail::OnInitDialog");
  trace.Printf(L"Dialog has already opened.\n");
  const SecondWindowAction action = ReachFirstWindow(state_.requestedType, jobData_.data(), jobData_.size());
  if (action.sendPopup) {
    ::SendMessageW(existing, WM_USERPOPUP, 0, 0);
    ::SetForegroundWindow(existing);
  } else if (action.postDetail) {
    ::SetForegroundWindow(existing);
    ::PostMessageW(existing, WM_USERDETAIL, 0, 0);
  } else if (action.copyData) {
    // The block points into jobData_ without a copy. That holds because SendMessageW returns only
    // after the first window has handled the message; a posted message would not keep the data
    // valid.
    COPYDATASTRUCT copy{};
    copy.dwData = 0;
    copy.cbData = action.copyDataBytes;
    copy.lpData = jobData_.data();
    ::SendMessageW(existing, WM_COPYDATA, reinterpret_cast<WPARAM>(hWnd), reinterpret_cast<LPARAM>(&copy));
  }
  HandedToFirstWindow(state_);
  opened_ = true;
  return false;
}

// Carries out the start plan and reports whether the keeper ended up holding a status; false makes
// the start fail.
bool CDetail::SetFirstStatus(int& typeToShow) {
  CTraceScope trace(L"CDetail::OnInitDialog");
  const StartPlan plan = PlanStart(state_, !jobData_.empty());
  typeToShow = plan.typeToShow;
  switch (plan.status) {
    case FirstStatus::kStored: {
      trace.Printf(L"First dialog type : Popup\n");
      // Declared outside the inner block so that the effects outlive it: the registry key and the
      // stored-status trace scope are gone before Run carries them out.
      DetailEffects first;
      {
        CTraceScope stored(L"CDetail::SetDefStatus");  // the trace log's fixed text, not a function's name
        CRegistryKey key;
        if (!printer_.recordKey.empty()) key.Open(HKEY_CURRENT_USER, printer_.recordKey.c_str(), false, KEY_READ);
        // Stays 0 when the record could not be opened, the same value the query falls back to when
        // ComStatus is missing.
        DWORD comStatus = 0;
        if (key.IsOpen()) {
          comStatus = key.QueryDword(L"ComStatus", 0);
          stored.Printf(L"ComStatus : %d\n", static_cast<int>(comStatus));
        } else {
          stored.Printf(L"RegStatus.IsOpen() == 0\n");
        }
        // The stored reply is read and parsed before the step takes it.
        const ParsedReply reply =
            StartReadsStoredReply(key.IsOpen(), comStatus) ? ReadStoredReply() : ParsedReply();
        StatusReads sources(*this);
        first = StoredStatusAtStart(Refresh(), key.IsOpen(), comStatus, reply, sources);
      }
      Run(first);
      break;
    }
    case FirstStatus::kSearchingWithJob:
    case FirstStatus::kSearching:
      trace.Printf(L"First dialog type : %ls\n",
                   plan.typeToShow == RKV_DLGTYPE_HIDEPROGRESS ? L"ProgressMeter" : L"Detail");
      Run({{DetailAction::kSearchingStatus}});
      // The job data follows the searching status, as a second run of effects, and only for a
      // start that brought a job.
      if (plan.status == FirstStatus::kSearchingWithJob) Run({{DetailAction::kCopyJobData}});
      break;
  }
  return status_.Holds();
}

// Fills the views while the window is hidden, so that it appears with its texts, status, type and
// position settled.
void CDetail::ShowFirst(int typeToShow) {
  support_ = FindSupportTarget(GetMonitorContext().BaseInfo().DriverName);
  view_.SetSupportState(status_.Model().HtmHandler() != 0, !support_.target.empty());
  view_.Tips().SetHelpFile(!TipHelpFile(printer_).empty());
  const CBaseInfo info = GetMonitorContext().BaseInfo();
  view_.EnableInkOrder(CInkOrder::IsInkOrderUrl(info.DriverName) ? 1 : 0);
  const std::wstring where = CInkOrder::GetBtnWhereToBuy(info.DriverName);
  if (!where.empty()) view_.SetInkOrderText(where);
  ShowWindow(SW_HIDE);
  {
    std::unique_ptr<CProgressInfo> job;
    std::unique_ptr<CPrinterStatus> status = status_.Copy(&job);
    view_.SetViewStatus(status.get(), job.get());
    PlayStatusSound(printer_, sound_.get(), soundRule_, statusChannel_ && statusChannel_->PrintingFlag(),
                    status.get());
  }
  view_.SetInkTankViewCtrl(GetMonitorContext().Settings().InkTankViewCtrl);
  view_.ChangeDialogType(typeToShow);
  // The position depends on the type the views now have, so the type change comes first. The
  // rectangle is measured afterwards, to note the size the window really got.
  RestorePosition(hWnd, printer_.recordKey, state_.rememberPosition, view_.GetDialogType());
  ::GetWindowRect(hWnd, &windowSize_);
  view_.ShowWindow(SW_SHOW);
  view_.BringUp(typeToShow);
}

}  // namespace pellark
