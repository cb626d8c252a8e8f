// CDetail: the status window of one printer, a loop dialog on the status
// window template. It owns the polling thread, a watchdog, the command
// channels, the progress meter of the printer's jobs, the view container
// and the sound player; it decides the window type from every new status
// and ends itself when the rules say so.
//
// Workers never touch the window: the polling thread, the command channels
// and the progress thread post (the progress thread also sends) messages,
// and the watchdog posts this window's own emergency message, so that two
// status windows in one process each hear only their own watchdog.
//
// CDetail only routes and runs. Its router (detail_window.cpp) turns each
// message into a step of its state (detail_model, detail_command_steps,
// detail_status_steps: what changes and which effects follow) and its
// runner (detail_effects.cpp) carries out the effects from one loop,
// giving a step's requests to their steps with what they read
// (detail_asks.cpp). The units it runs on: the current status and progress
// copy (DetailStatusKeeper), the command channels and their replies
// (DetailCommandChannels), the frame (detail_frame), what the buttons open
// (detail_dialogs), the popups and sound (detail_popups); the start is
// detail_start.cpp, the wait dialogs detail_waits.cpp.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/win32/gdi.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/bidi/duo_api_base.h"
#include "monitor/core/ordering/support_target.h"
#include "monitor/core/polling/detail_duo_status.h"
#include "monitor/core/progress/progress_info.h"
#include "monitor/core/progress/progress_meter.h"
#include "monitor/core/status/printer_status.h"
#include "monitor/core/watchdog/watch_dog.h"
#include "monitor/ui/base/base_dialogs.h"
#include "monitor/ui/dialogs/double_sides/double_sides_dialog.h"
#include "monitor/ui/dialogs/ink_info/ink_info_dialog.h"
#include "monitor/ui/sound/sound_player.h"
#include "monitor/ui/window/detail_command_channels.h"
#include "monitor/ui/window/detail_command_steps.h"
#include "monitor/ui/window/detail_frame.h"
#include "monitor/ui/window/detail_message_box.h"
#include "monitor/ui/window/detail_model.h"
#include "monitor/ui/window/detail_printer.h"
#include "monitor/ui/window/detail_status_keeper.h"
#include "monitor/ui/window/detail_status_steps.h"
#include "monitor/ui/window/dialog_view.h"
#include "monitor/ui/window/window_model.h"

namespace pellark {

constexpr UINT WM_USERADDJOB = WM_USER + 5;
constexpr UINT WM_USERDETAIL = WM_USER + 6;
constexpr UINT WM_USERPOPUP = WM_USER + 7;

constexpr int32_t kWatchdogPeriodSeconds = 45;
constexpr int kStatusWindowKind = 1;  // its kind in the shared window table
constexpr uint32_t kProgressAutoClearMask = 0xFFFEDFFAu;

// The private message a status window's watchdog posts to that window.
UINT EmergencyMessage();

// A status window of this process shows the double-sided prompt.
bool DoubleSidesPromptRunning();

// What the window talks to; tests give the simulated printer, a recording
// message box and short progress pauses.
struct DetailPorts {
  CDuoApiBase* duo = &CDuoApiBase::Instance();
  DetailMessageBox* messages = nullptr;  // null: the system's
  ProgressPauses pauses;
  int32_t watchdogSeconds = kWatchdogPeriodSeconds;
};

// The ink information dialog as the container sees it.
class InkInfoDialogAdapter : public InkInfoDialogPort {
 public:
  explicit InkInfoDialogAdapter(CInkInfoDlg& dialog) : dialog_(dialog) {}
  bool IsOpen() const override { return dialog_.IsRunning(); }
  void Close() override { dialog_.Close(); }
  void SetInkCodes(const uint16_t* codes, size_t count) override;

 private:
  CInkInfoDlg& dialog_;
};

// Reads the meter's wait reason into `reason` (0 when it reports none); true
// when it reports one.
bool MeterWaitReason(CProgressMeter& meter, uint32_t* reason);

class CDetail : public CBaseLoopDlg {
 public:
  explicit CDetail(const DetailPorts& ports = DetailPorts());
  ~CDetail() override;

  // `type` 1 popup, 2 detail, 3 progress; `jobData` (kept for type 3 when
  // above 3 bytes) is a parameter block. A null `resources` means the
  // monitor context's resource library. 2 without a driver key path; else
  // the loop dialog's result.
  virtual INT_PTR DoModal(const std::wstring& printer, const std::wstring& port, const std::wstring& model,
                          const std::wstring& dataFile, HMODULE resources, int type, const uint8_t* jobData,
                          size_t jobDataSize);
  using CBaseLoopDlg::DoModal;
  virtual void OnOK();
  virtual BOOL OnInitDialog();
  // The router: each message becomes a step's request or an effect list
  // for the runner (detail_window.cpp).
  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  // Ends every path; safe to run more than once.
  void EndProc();

  // A copy of the current status (null when none) and, when asked for, of
  // the progress copy; the caller owns both.
  std::unique_ptr<CPrinterStatus> GetRkvDispInfoPrt(std::unique_ptr<CProgressInfo>* job);

  // For the owner and tests.
  int CurrentType() const { return view_.GetDialogType(); }
  int32_t CurrentStatusNo() { return status_.StatusNo(); }
  CDialogView& View() { return view_; }
  CProgressMeter& Meter() { return meter_; }
  const std::wstring& PrinterKey() const { return printer_.recordKey; }
  bool ProcessEnded() const { return state_.processEnd; }
  bool IsStarted() const { return started_.load(); }
  // After DoModal: the window showed, or, a second window of the printer,
  // handed its request to the first one; false when its start failed.
  bool Opened() const { return opened_.load(); }
  bool YellowBrushHeld() const { return yellowBrush_ ? true : false; }
  HANDLE WatchdogThread() const { return watchdog_.ThreadHandle(); }
  int Emergencies() const { return emergencies_.load(); }

 protected:
  // The requests and replies tests watch (detail_window.cpp).
  virtual void OnCommand(int id);
  virtual void OnCopyData(const COPYDATASTRUCT* data);
  virtual void OnUserDetail();
  virtual void OnProgressIFWait(WPARAM source, LPARAM job);
  // The router's half for the printer's and the jobs' messages; false when
  // `message` is none of them.
  bool RouteStatusMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);

  // The runner (detail_effects.cpp). Run carries out `effects` from one
  // loop (detail_effect_loop.h): each effect is either carried out (Carry)
  // or, for a step's request (AsksStep), given to its step with what the
  // step reads (Ask, detail_asks.cpp); what either gives back runs next.
  void Run(const DetailEffects& effects);
  DetailEffects Carry(const DetailEffect& effect);
  DetailEffects Ask(const DetailEffect& effect);
  // The state with what the views show read into it, for the next step.
  DetailState& Refresh();
  // The window type the current status and jobs lead to (DecideType): its
  // effects, then `shown` with `value` (the runner then reads the type
  // shown).
  DetailEffects Decide(DetailAction shown, int64_t value);
  // The printer's stored reply read and parsed, for the status steps.
  ParsedReply ReadStoredReply();

  // The start (detail_start.cpp).
  bool RegisterSingleWindow();
  bool SetFirstStatus(int& typeToShow);
  void ShowFirst(int typeToShow);

  // The wait dialogs of a held job (detail_waits.cpp): true when one could
  // not open and the next update decides instead.
  bool RunWaitDialogs(uint32_t job);

  // What the status steps read (detail_asks.cpp).
  class StatusReads;

  DetailPorts ports_;
  DetailMessageBox& messages_;
  DetailPrinter printer_;

  // The current status and the progress copy, with the status model.
  DetailStatusKeeper status_;

  CInkInfoDlg inkInfoDialog_;
  InkInfoDialogAdapter inkInfoPort_{inkInfoDialog_};
  CDialogView view_{&inkInfoPort_};
  std::unique_ptr<CSoundPlayer> sound_;
  SoundRule soundRule_;
  SupportTarget support_;
  std::vector<uint8_t> jobData_;

  // The window's state: every flag a step reads or changes.
  DetailState state_;
  std::atomic<bool> started_{false};  // OnInitDialog reached the end
  std::atomic<bool> opened_{false};   // what Opened answers; set in the start, kept after the end
  std::atomic<int> emergencies_{0};   // state_.emergencies, for other threads
  int enableGetStatusErr_ = -1;       // the data file's value, once read
  RECT windowSize_{};
  HWND waitDialog_ = nullptr;
  HWND helpWindow_ = nullptr;
  FocusAside focusAside_;
  common::UniqueGdiObject yellowBrush_;
  common::UniqueHandle tableMapping_;

  CProgressMeter meter_;
  CWatchDog watchdog_;
  // Last: their workers end before what they use goes.
  std::unique_ptr<CDetailDuoStatus> statusChannel_;
  DetailCommandChannels commands_;
};

// What the status steps read of a window, each when a rule asks.
class CDetail::StatusReads : public StatusSources {
 public:
  explicit StatusReads(CDetail& d) : d_(d) {}
  int32_t PrintingState() override;
  uint32_t WaitReason() override;
  bool SpoolerOffline() override;
  bool EnableGetStatusErr() override;  // the data file's value, read once

 private:
  CDetail& d_;
};

// The previous decision's status number, one for the process.
int32_t PreviousDecisionStatusNo();

}  // namespace pellark
