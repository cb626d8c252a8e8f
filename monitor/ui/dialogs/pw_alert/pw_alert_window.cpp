// The job-time alert's window: its own polling object, the poll periods,
// the stored status read after each poll, the alert and the Stop button.
#include <windows.h>

#include <memory>
#include <vector>

#include "common/win32/resource_string.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/handover/handover_values.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/status/status_info.h"
#include "monitor/core/status_platform/win32_status_services.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/pw_alert/pw_alert_dialog.h"
#include "monitor/ui/dialogs/pw_alert/pw_alert_model.h"

namespace pellark {

// The library is kept as a bare pointer and handed to the polling object in DoModal, so it must
// outlive each run of the dialog.
CPwAlertDlg::CPwAlertDlg(CDuoApiBase* duo) : CProgressIFDlg(IDD_PW_ALERT, nullptr, 0), duo_(duo) {}

CPwAlertDlg::~CPwAlertDlg() {
  // The class name is spelled out because a virtual call in a destructor reaches no further than
  // this class anyway. After a finished DoModal the polling object is already gone and only the
  // base's part has work left.
  CPwAlertDlg::DeleteObj();
  CTraceScope trace(nullptr);
  trace.Printf(L"Exit CPwAlertDlg destractor\n");
}

void CPwAlertDlg::DeleteObj() {
  if (polling_) {
    // The thread ends before the channel closes and the object is deleted; in another order it
    // could still be polling through either of them.
    polling_->EndStatusThread(1);
    if (polling_->IsOpened()) {
      polling_->ReceiveCancel();
      polling_->CloseChannel();
    }
    polling_.reset();
  }
  CProgressIFDlg::DeleteObj();
}

INT_PTR CPwAlertDlg::DoModal(const wchar_t* printer, const wchar_t* port, const wchar_t* modelId,
                             CProgressMeter* meter, uint32_t jobId) {
  CTraceScope trace(L"CPwAlertDlg::DoModal");
  trace.Printf(L"Printer = %ls, Port = %ls\n", printer ? printer : L"(null)", port ? port : L"(null)");
  trace.Printf(L"lpMdlID = %ls, dwJobId = %d", modelId ? modelId : L"(null)", static_cast<int>(jobId));
  const bool noPrinter = !printer || printer[0] == L'\0';
  const bool noPort = !port || port[0] == L'\0';
  // One of the two names is enough. A missing printer with port "LPT1:" goes on, and so does a
  // printer without a port.
  if (!meter || jobId == 0 || (noPrinter && noPort)) {
    trace.Printf(L"parameter error: return IDOK\n");
    return IDOK;
  }
  // Null names become empty strings, because the c_str() calls below and the record lookup after
  // each poll work on these members.
  printer_ = printer ? printer : L"";
  port_ = port ? port : L"";
  model_ = modelId ? modelId : L"";
  // Cleared per run, so one dialog object can run again and show its alert anew.
  shown_ = false;
  // The printer name wins when both are given; the port is polled only when the printer name is
  // empty.
  const bool byPrinter = !printer_.empty();
  const int32_t type = byPrinter ? kDuoNameIsPrinter : kDuoNameIsPort;
  const std::wstring& name = byPrinter ? printer_ : port_;
  polling_ = std::make_unique<CDetailDuoStatus>(type, name.c_str(), duo_);
  if (!polling_->IsEnable() ||
      polling_->Initialize(printer_.c_str(), port_.c_str(), model_.c_str(), name.c_str()) != 1) {
    trace.Printf(L"failed in DoModal: return IDOK\n");
    // No thread runs yet, since OnInitDialog starts it, so dropping the object is enough here.
    polling_.reset();
    return IDOK;
  }
  const INT_PTR result = CProgressIFDlg::DoModal(kWaitReasonJobAlert, meter, type, printer_.c_str(), jobId);
  // However the window went, the polling thread is gone before this returns.
  DeleteObj();
  return result;
}

BOOL CPwAlertDlg::OnInitDialog() {
  CTraceScope trace(L"CPwAlertDlg::OnInitDialog");
  if (!CProgressIFDlg::OnInitDialog()) return FALSE;
  // Without a driver name there is no driver key: the prefix alone names
  // every driver's parent.
  const CBaseInfo info = GetMonitorContext().BaseInfo();
  // With an empty driver name the key stays closed, both texts stay empty and
  // ChooseAlertPollPeriods returns its defaults.
  CRegistryKey driverKey;
  if (!info.DriverName.empty()) {
    driverKey.Open(HKEY_LOCAL_MACHINE, DriverKeyPath(info.DriverName).c_str(), false, KEY_READ);
  }
  std::wstring localText;
  std::wstring networkText;
  if (driverKey.IsOpen()) {
    const std::wstring resourceDefault =
        common::ResourceString(GetMonitorContext().GetResourceModule(), IDS_MONITOR_TIMER);
    // With the key open, a missing local value takes the resource's text, which is parsed like a
    // stored one; the library's period applies only if that text is no period either.
    localText = driverKey.QueryString(driver_value::kLocalTimer, resourceDefault.c_str());
    networkText = driverKey.QueryString(driver_value::kNetworkTimer, L"30");
  }
  const AlertPollPeriods periods =
      ChooseAlertPollPeriods(GetMonitorContext().TimerDef(), driverKey.IsOpen(), localText, networkText);
  trace.Printf(L"LocalTimer = %d, NetWorkTimer = %d\n", static_cast<int>(periods.local),
               static_cast<int>(periods.network));
  // The periods are set before the thread starts, so it has them from its first poll.
  polling_->SetPollInterval(periods.local, periods.network);
  // The thread gets this window as its target. Without a thread no result would ever arrive to end
  // the hidden dialog, so a failed start ends it at once with 1.
  if (!polling_->StartStatusThread(hWnd, nullptr, nullptr)) {
    trace.Printf(L"status thread not started\n");
    EndJobDialog(IDOK);
    return FALSE;
  }
  ::ShowWindow(hWnd, SW_HIDE);
  return TRUE;
}

INT_PTR CPwAlertDlg::DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Commands other than Stop return FALSE here and do not reach the base class's DlgProc.
      if (LOWORD(wParam) != IDC_PW_ALERT_STOP) return FALSE;
      OnStopBtn();
      return TRUE;
    // Neither parameter is looked at: this message ends the alert with 1 even when it is already
    // shown, unlike a failed poll, which leaves a shown alert up.
    case WM_RESULT_DUODEVICEID: {
      CTraceScope trace(L"CPwAlertDlg::OnResultDUODeviceID");  // the trace log's fixed text, not a function's name
      EndJobDialog(IDOK);
      return TRUE;
    }
    default:
      return CProgressIFDlg::DlgProc(hwnd, message, wParam, lParam);
  }
}

BOOL CPwAlertDlg::OnResultDUOStatus(WPARAM wParam, LPARAM) {
  CTraceScope trace(L"CPwAlertDlg::OnResultDUOStatus");
  // A result handled after the dialog has ended must not end it a second time or show the alert.
  if (HasEnded() || !polling_) return FALSE;
  // WPARAM is unsigned; the signed casts bring a failure such as -1 back as a negative number,
  // which AlertStepForPoll tests for.
  const int32_t result = static_cast<int32_t>(static_cast<intptr_t>(wParam));
  const AlertStep step = AlertStepForPoll(result, shown_);
  if (step == AlertStep::kEndGoOn) {
    EndJobDialog(IDOK);
    return FALSE;
  }
  if (step != AlertStep::kReadStatus) return FALSE;

  std::vector<uint8_t> reply;
  uint32_t channel = 0;
  std::wstring recordPath;
  // The message carries only the poll's result. The reply bytes and their channel come from the
  // record kept for the printer or port.
  const bool stored = GetStatusFromRegistry(printer_, port_, reply, channel, recordPath);
  trace.Printf(L"CommonReg : %ls\n", recordPath.c_str());
  if (!stored) return FALSE;
  // A record with channel 0 names none, so the channel the polling object selected is used to
  // parse the reply.
  if (channel == 0) channel = polling_->GetSelChannel();
  Win32StatusPlatform platform;
  Win32StatusTexts texts;
  const CStatusInfo statusInfo(StatusServices{&platform, &texts, nullptr});
  const int network = (polling_->GetSelMode() & kModeNetwork) ? 1 : 0;
  // The status object must go back through DeleteStatusObject, hence the custom deleter. Being
  // declared after the reply, the platform and the texts, it is also destroyed before them.
  std::unique_ptr<CPrinterStatus, void (*)(CPrinterStatus*)> status(
      statusInfo.CreateStatusObject(channel, reply.data(), reply.size(), 0, network, 0),
      &CStatusInfo::DeleteStatusObject);
  StatusBuff buff{};
  if (!status || !status->GetStatusBuff(&buff)) return FALSE;  // nothing parsed: wait for the next one
  // For example, byte 0x00 while hidden shows the alert, 0x00 again changes nothing, and a later
  // 0x08 ends it with 1.
  switch (AlertStepForStatus(buff.byJobAlertFlags, shown_)) {
    case AlertStep::kEndGoOn:
      trace.Printf(L"PW Status is ON. EndDialog(IDOK)\n");
      EndJobDialog(IDOK);
      break;
    case AlertStep::kShow:
      trace.Printf(L"PW Status is OFF\n");
      Show();
      break;
    default:
      trace.Printf(L"PW Status is OFF\n");
      break;
  }
  return FALSE;
}

void CPwAlertDlg::Show() {
  // The flag stays set until the next DoModal, so from here on a failed poll no longer ends the
  // alert and another clear status does not set its text again.
  shown_ = true;
  BringDialogToFront(hWnd);
  const std::wstring text = common::ResourceString(GetMonitorContext().GetResourceModule(), IDS_PW_ALERT_TEXT);
  ::SetDlgItemTextW(hWnd, IDC_PW_ALERT_TEXT, text.c_str());
  ::ShowWindow(hWnd, SW_SHOW);
}

void CPwAlertDlg::OnStopBtn() {
  CTraceScope trace(L"CPwAlertDlg::OnStopBtn");
  // Together with disabling the button below, this keeps a second click from cancelling the job
  // twice.
  if (HasEnded()) return;
  ::EnableWindow(::GetDlgItem(hWnd, IDC_PW_ALERT_STOP), FALSE);
  // The job is cancelled while the dialog still runs, and the dialog then ends with 2 without
  // waiting for another status.
  meter_->CancelJob(jobId_, kJobAlertStopReason);
  trace.Printf(L"After m_pProgressIFTask->CancelJob()\n");
  EndJobDialog(IDCANCEL);
}

}  // namespace pellark
