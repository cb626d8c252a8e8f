// CDetail's start: DoModal, the thirteen steps of WM_INITDIALOG, the
// single-window rule and the support target. The first status and type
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

namespace pellark {
namespace {

constexpr wchar_t kDriverKeyPrefix[] = L"Software\\NAVIR\\RKV3\\Driver\\";

class SystemMessageBox : public DetailMessageBox {
 public:
  int Show(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style) override {
    return ::MessageBoxW(owner, text.c_str(), caption.c_str(), style);
  }
};

const std::wstring& NameOrPort(const std::wstring& printer, const std::wstring& port) {
  return printer.empty() ? port : printer;
}

int32_t DecimalSeconds(const std::wstring& text) {
  return static_cast<int32_t>(std::wcstol(text.c_str(), nullptr, 10));
}

}  // namespace

DetailMessageBox& Win32DetailMessageBox() {
  static SystemMessageBox box;
  return box;
}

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

CDetail::~CDetail() { EndProc(); }

INT_PTR CDetail::DoModal(const std::wstring& printer, const std::wstring& port, const std::wstring& model,
                         const std::wstring& dataFile, HMODULE resources, int type, const uint8_t* jobData,
                         size_t jobDataSize) {
  CTraceScope trace(L"CDetail::DoModal");
  state_.requestedType = type;
  if (type == RKV_DLGTYPE_PROGRESS && jobData && jobDataSize > 3) jobData_.assign(jobData, jobData + jobDataSize);
  printer_ = printer;
  port_ = port;
  model_ = model;
  dataFile_ = dataFile;
  resources_ = resources ? resources : GetMonitorContext().GetResourceModule();
  hInstance = resources;
  const CBaseInfo info = GetMonitorContext().BaseInfo();
  printerKey_ = info.CurrentUserKey;
  if (printerKey_.empty()) {
    std::wstring path;
    if (GetTargetPrnKey(NameOrPort(printer, port), printer.empty() ? kTargetByPort : kTargetByPrinter, path) == 0) {
      printerKey_ = path;
    }
  }
  if (info.RkvDriverKey.empty()) {
    ShowMessage(IDS_NO_DRIVER_KEY, MB_ICONWARNING);
    return 2;
  }
  texts_ = std::make_unique<Win32StatusTexts>(resources_);
  InkInfoSources sources;
  sources.texts = texts_.get();
  sources.files = &profiles_;
  sources.spooler = &dataFiles_;
  inkInfo_ = std::make_unique<CPrnInkInfoEx>(printer, sources);
  inkNames_ = std::make_unique<CartridgeInkNames>(*inkInfo_);
  statusInfo_ = std::make_unique<CStatusInfo>(StatusServices{&platform_, texts_.get(), inkNames_.get()});
  meter_.Initialize(printer, port);
  return CBaseLoopDlg::DoModal();
}

BOOL CDetail::OnInitDialog() {
  CTraceScope trace(L"CDetail");
  trace.Printf(L"WM_INITDIALOG\n");
  if (!RegisterSingleWindow() || !CreateChannels()) {
    EndWindow(IDCANCEL);
    return TRUE;
  }
  BeginStart(state_);
  const HWND self = hWnd;
  watchdog_.SetPeriodSecond(ports_.watchdogSeconds);
  // The watchdog thread only posts: the update runs here, on the window's
  // own thread, and reaches this window alone.
  watchdog_.Wakeup(NameOrPort(printer_, port_), [self] { ::PostMessageW(self, EmergencyMessage(), 0, 0); });

  SoundLibraryPlace place = FindSoundLibraryPlace(model_);
  if (!place.resourceModule) place.resourceModule = resources_;
  sound_ = std::make_unique<CSoundPlayer>(place);
  if (!sound_->GetSoundLibrary()) sound_.reset();

  SetUpSystemMenuAndIcon();
  SetWindowText(GetWindowText() + L" : " + NameOrPort(printer_, port_));

  statusInfo_->SetTroubleIniFile(dataFile_.c_str());
  meter_.SetNotifyInfo(1, reinterpret_cast<uintptr_t>(hWnd));
  meter_.SetNotifyInfo(2, kProgressAutoClearMask);
  view_.Initialize(hWnd, resources_, dataFile_, model_, printer_, port_);

  int typeToShow = RKV_DLGTYPE_DETAIL;
  if (!SetFirstStatus(typeToShow)) {
    EndWindow(IDCANCEL);
    return TRUE;
  }
  ShowFirst(typeToShow);
  StartPollIntervals();
  Apply(StartGrace(state_, typeToShow, GetMonitorContext().Settings().CommErrDisableTime));
  if (!printerKey_.empty()) {
    // The levels the first offer waits for (those not stored yet), and no
    // offer held back from an earlier window.
    CInkOrder order(GetMonitorContext().BaseInfo());
    order.InitInkOrderLevel(printerKey_);
    order.SetDisableState(printerKey_, 0);
  }
  if (!StartWorkers()) {
    EndWindow(IDCANCEL);
    return TRUE;
  }
  started_ = true;
  trace.Printf(L"Exit CDetail::OnInitDialog\n");
  return TRUE;
}

bool CDetail::RegisterSingleWindow() {
  HWND existing = nullptr;
  const int check = MultiExecuteCheck(printer_, port_, kStatusWindowKind, WindowValue(hWnd), &existing, &tableMapping_);
  if (check == 0) return true;
  if (check == 2) {
    ShowMessage(IDS_WINDOW_TABLE_FAILED, MB_OK);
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
    COPYDATASTRUCT copy{};
    copy.dwData = 0;
    copy.cbData = action.copyDataBytes;
    copy.lpData = jobData_.data();
    ::SendMessageW(existing, WM_COPYDATA, reinterpret_cast<WPARAM>(hWnd), reinterpret_cast<LPARAM>(&copy));
  }
  HandedToFirstWindow(state_);
  return false;
}

bool CDetail::CreateChannels() {
  const int32_t kind = printer_.empty() ? kDuoNameIsPort : kDuoNameIsPrinter;
  const wchar_t* name = NameOrPort(printer_, port_).c_str();
  statusChannel_ = std::make_unique<CDetailDuoStatus>(kind, name, ports_.duo);
  statusChannel_->Initialize(printer_.c_str(), port_.c_str(), model_.c_str(), name);
  commandChannel_ = std::make_unique<CDuoCmdChnl>(kind, name, 0, ports_.duo);
  remainChannel_ = std::make_unique<CDuoCmdChnl>(kind, name, 0, ports_.duo);
  resetChannel_ = std::make_unique<CDuoCmdChnl>(kind, name, 0, ports_.duo);
  return statusChannel_ && commandChannel_ && remainChannel_ && resetChannel_;
}

void CDetail::SetUpSystemMenuAndIcon() {
  HMENU menu = ::GetSystemMenu(hWnd, FALSE);
  if (menu) {
    const std::wstring item = common::ResourceString(resources_, IDS_VERSION_MENU_ITEM);
    if (!item.empty()) {
      ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      ::AppendMenuW(menu, MF_STRING, IDM_VERSION_FIRST, item.c_str());
    }
    ::DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
    ::DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
  }
  HMODULE pictures = GetMonitorContext().GetBitmapModule();
  if (!pictures) pictures = resources_;
  // Shared icons: the system keeps them for the module's life.
  HICON icon = static_cast<HICON>(
      ::LoadImageW(pictures, MAKEINTRESOURCEW(IDI_STATUS_WINDOW), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  if (icon) {
    ::SendMessageW(hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    ::SendMessageW(hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  }
}

bool CDetail::SetFirstStatus(int& typeToShow) {
  CTraceScope trace(L"CDetail::OnInitDialog");
  const StartPlan plan = PlanStart(state_, !jobData_.empty());
  typeToShow = plan.typeToShow;
  switch (plan.status) {
    case FirstStatus::kStored: {
      trace.Printf(L"First dialog type : Popup\n");
      Apply(SetDefStatus());
      break;
    }
    case FirstStatus::kSearchingWithJob:
    case FirstStatus::kSearching:
      trace.Printf(L"First dialog type : %ls\n",
                   plan.typeToShow == RKV_DLGTYPE_HIDEPROGRESS ? L"ProgressMeter" : L"Detail");
      ReplaceStatus(MakeSearchingStatus());
      if (plan.status == FirstStatus::kSearchingWithJob) Carry({DetailAction::kCopyJobData});
      break;
  }
  common::ScopedLock lock(lock_);
  return status_ != nullptr;
}

void CDetail::ShowFirst(int typeToShow) {
  FindSupportTarget();
  view_.SetSupportState(statusInfo_->HtmHandler() != 0, !supportTarget_.empty());
  const CBaseInfo info = GetMonitorContext().BaseInfo();
  view_.EnableInkOrder(CInkOrder::IsInkOrderUrl(info.DriverName) ? 1 : 0);
  const std::wstring where = CInkOrder::GetBtnWhereToBuy(info.DriverName);
  if (!where.empty()) view_.SetInkOrderText(where);
  ShowWindow(SW_HIDE);
  {
    common::ScopedLock lock(lock_);
    view_.SetViewStatus(status_.get(), &progress_);
    SetSoundStatus(status_.get());
  }
  view_.SetInkTankViewCtrl(GetMonitorContext().Settings().InkTankViewCtrl);
  view_.ChangeDialogType(typeToShow);
  RestorePosition();
  ::GetWindowRect(hWnd, &windowSize_);
  view_.ShowWindow(SW_SHOW);
  view_.BringUp(typeToShow);
}

void CDetail::FindSupportTarget() {
  const SupportTarget found = pellark::FindSupportTarget(GetMonitorContext().BaseInfo().DriverName);
  supportTarget_ = found.target;
  supportIsAddress_ = found.isAddress;
}

void CDetail::StartPollIntervals() {
  CTraceScope trace(L"CDetail::OnInitDialog");
  const std::wstring driver = GetMonitorContext().BaseInfo().DriverName;
  const std::wstring key = kDriverKeyPrefix + driver;
  CDatReader reader;
  std::wstring local = reader.GetPrivateRegStringByDriver(driver, key, L"LocalMonitoringTimer");
  if (local.empty()) {
    const int32_t number = reader.GetPrivateRegDwordByDriver(driver, key, L"LocalMonitoringTimer");
    local = number >= 0 ? std::to_wstring(number) : common::ResourceString(resources_, IDS_MONITOR_TIMER);
  }
  std::wstring network = reader.GetPrivateRegStringByDriver(driver, key, L"NetworkMonitoringTimer");
  if (network.empty()) {
    const int32_t number = reader.GetPrivateRegDwordByDriver(driver, key, L"NetworkMonitoringTimer");
    network = number >= 0 ? std::to_wstring(number) : L"30";
  }
  const int32_t localSeconds = DecimalSeconds(local);
  const int32_t networkSeconds = DecimalSeconds(network);
  if (!printerKey_.empty()) {
    CRegistryKey record(HKEY_CURRENT_USER, printerKey_.c_str(), false, KEY_SET_VALUE);
    record.SetDword(L"Timer", static_cast<DWORD>(localSeconds));
  }
  trace.Printf(L"LocalTimer = %d, NetWorkTimer = %d\n", localSeconds, networkSeconds);
  statusChannel_->SetPollInterval(localSeconds, networkSeconds);
}

bool CDetail::StartWorkers() {
  if (statusChannel_->StartStatusThread(hWnd, nullptr, nullptr) != 1) return false;
  static const uint32_t kCommandCandidates[] = {kChannelLocal5, 0};
  static const uint32_t kResetCandidates[] = {kChannelNetwork, kChannelLocal5, 0};
  const bool started =
      commandChannel_->StartBlockingThread(hWnd, kDefaultCommandPeriodMs, nullptr, nullptr, kCommandCandidates,
                                           sizeof(kCommandCandidates)) == 1 &&
      remainChannel_->StartBlockingThread(hWnd, kDefaultCommandPeriodMs, nullptr, nullptr, kCommandCandidates,
                                          sizeof(kCommandCandidates)) == 1 &&
      resetChannel_->StartBlockingThread(hWnd, kDefaultCommandPeriodMs, nullptr, nullptr, kResetCandidates,
                                         sizeof(kResetCandidates)) == 1;
  if (!started) return false;
  yellowBrush_.reset(::CreateSolidBrush(kInkOrderYellow));
  return yellowBrush_ ? true : false;
}

}  // namespace pellark
