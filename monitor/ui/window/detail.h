// CDetail: the status window of one printer, a loop dialog on the status
// window template. It owns the polling thread, a watchdog, three command
// channels, the progress meter of the printer's jobs, the view container and
// the sound player; it decides the window type from every new status and
// ends itself when the rules say so.
//
// Workers never touch the window: the polling thread, the command channels
// and the progress thread post (the progress thread also sends) messages,
// and the watchdog posts this window's own emergency message, so that two
// status windows in one process each hear only their own watchdog. The
// current status and the progress copy are read and replaced under one
// critical section.
//
// The window's flags live in one DetailState; its steps say what changes
// and what follows: detail_model (messages, timers, type decisions),
// detail_command_steps (buttons, job reset, reset answers) and
// detail_status_steps (the status each update builds). The files split by
// role: the message switch and its handlers (detail_window.cpp), the
// effects (detail_effects.cpp), the start (detail_start.cpp), the current
// status (detail_status.cpp), the buttons (detail_commands.cpp), the wait
// dialogs (detail_waits.cpp) and the command replies (detail_replies.cpp).
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/win32/critical_section.h"
#include "common/win32/gdi.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/bidi/duo_api_base.h"
#include "monitor/core/cartridge/prn_ink_info.h"
#include "monitor/core/cartridge/win32_cartridge_sources.h"
#include "monitor/core/command/duo_cmd_chnl.h"
#include "monitor/core/polling/detail_duo_status.h"
#include "monitor/core/progress/progress_info.h"
#include "monitor/core/progress/progress_meter.h"
#include "monitor/core/status/printer_status.h"
#include "monitor/core/status/status_info.h"
#include "monitor/core/status_platform/win32_status_services.h"
#include "monitor/core/watchdog/watch_dog.h"
#include "monitor/ui/base/base_dialogs.h"
#include "monitor/ui/dialogs/double_sides/double_sides_dialog.h"
#include "monitor/ui/dialogs/ink_info/ink_info_dialog.h"
#include "monitor/ui/sound/sound_player.h"
#include "monitor/ui/window/detail_command_steps.h"
#include "monitor/ui/window/detail_model.h"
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

// The message boxes of the window (texts by resource id, caption 1100).
class DetailMessageBox {
 public:
  virtual ~DetailMessageBox() = default;
  virtual int Show(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style) = 0;
};
DetailMessageBox& Win32DetailMessageBox();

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
  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  // Ends every path; safe to run more than once.
  void EndProc();

  // A copy of the current status (null when none) and, when asked for, of
  // the progress copy; the caller owns both.
  std::unique_ptr<CPrinterStatus> GetRkvDispInfoPrt(std::unique_ptr<CProgressInfo>* job);

  // For the owner and tests.
  int CurrentType() const { return view_.GetDialogType(); }
  int32_t CurrentStatusNo();
  CDialogView& View() { return view_; }
  CProgressMeter& Meter() { return meter_; }
  const std::wstring& PrinterKey() const { return printerKey_; }
  bool ProcessEnded() const { return state_.processEnd; }
  bool IsStarted() const { return started_.load(); }
  bool YellowBrushHeld() const { return yellowBrush_ ? true : false; }
  HANDLE WatchdogThread() const { return watchdog_.ThreadHandle(); }
  int Emergencies() const { return emergencies_.load(); }

 protected:
  // Message handlers (detail_window.cpp): each reads what the window shows
  // into the state, runs the state's step (detail_model.h) and carries out
  // its effects. The virtual ones are the requests and replies tests watch;
  // OnCommand and OnSysCommand are the buttons' (detail_commands.cpp).
  virtual void OnCommand(int id);
  virtual void OnCopyData(const COPYDATASTRUCT* data);
  virtual void OnUserDetail();
  virtual void OnProgressIFWait(WPARAM source, LPARAM job);
  virtual void OnDuoSendRev(WPARAM channel, LPARAM length);
  virtual void OnSysCommand(WPARAM id);
  INT_PTR OnEmergencyMessage();
  INT_PTR OnMoveMessage();
  INT_PTR OnSizeMessage(WPARAM kind);
  INT_PTR OnActivateMessage(WPARAM state);
  INT_PTR OnCloseMessage();
  INT_PTR OnEndSession();
  INT_PTR OnWindowPosChanging(WINDOWPOS* pos);
  INT_PTR OnTimer(UINT_PTR id);
  INT_PTR OnCtlColorDialog(HWND window);
  INT_PTR OnCtlColorStatic(HDC dc, HWND control);
  INT_PTR OnDrawItem(int id, DRAWITEMSTRUCT* item);
  INT_PTR OnMoving(RECT* r);
  INT_PTR OnPowerBroadcast(WPARAM event);
  INT_PTR OnSizeMove(bool entering);
  INT_PTR OnAddJob(WPARAM option, LPARAM job);
  INT_PTR OnJobInit();
  INT_PTR OnStatusResult(UINT message, WPARAM wParam);
  INT_PTR OnWaitDialogOpen(HWND dialog);
  void OnProgressIFStatus(WPARAM source, LPARAM job);

  // Effects (detail_effects.cpp): each action of a step, in order.
  // The state with what the views show read into it, for the next step.
  DetailState& Refresh();
  void Apply(const DetailEffects& effects);
  void Carry(const DetailEffect& effect);
  void EndWindow(INT_PTR result);
  // The status update of reasons 1 (emergency) to 4 (status read).
  void UpdateStatus(int reason, int32_t result);
  // The window type the current status and jobs lead to, its effects
  // carried out; RKV_DLGTYPE_CLOSE when the window is to end.
  int CheckDialogCondition(const CPrinterStatus* status, const CProgressInfo& job);
  void ShowToViews();
  void RestorePosition();
  void ShowRegistryMessages();
  void TakeMeterJob();
  void PostWait(uint32_t job);
  int ShowMessage(int textId, UINT style);

  // Start steps (detail_start.cpp).
  bool RegisterSingleWindow();
  bool CreateChannels();
  void SetUpSystemMenuAndIcon();
  bool SetFirstStatus(int& typeToShow);
  void ShowFirst(int typeToShow);
  void StartPollIntervals();
  bool StartWorkers();
  void FindSupportTarget();

  // The current status and what it tells (detail_status.cpp); these change
  // the status and the progress copy, never the window. The update's new
  // status (NewStatus) and the popup start's (StoredStatusAtStart), their
  // effects for the caller to carry out.
  DetailEffects StatusProc(int reason, int32_t result);
  DetailEffects SetDefStatus();
  // The stored reply becomes the status; the paper-remaining wait against
  // it; what follows the read (detail_status_steps.h).
  void ParseStoredReply();
  void CheckWaitPaperReamain();
  void MakeNearEndStatus(int32_t number);
  void StatusReadDone(bool parseFailed);
  void ShowInkCodes(bool shown);
  void PopupInkOrder();
  // The ink-monitor popup of the current status, at the end of every
  // progress update.
  void PopupInkMonitor();
  void ProgressTimer();
  void ReplaceStatus(CPrinterStatus* status);
  CPrinterStatus* MakeForcedStatus(const FallbackStatus& fallback);
  CPrinterStatus* MakeSearchingStatus();
  bool IsErrorStatus(const CPrinterStatus* status) const;
  bool PopupAsked(const CPrinterStatus& status, int32_t* sound) const;
  bool WaitReason(uint32_t* reason);
  // The current status's record (through `buff`); true when its ink codes
  // are to be shown (ShowsInkCodes).
  bool CurrentInkCodes(StatusBuff* buff, bool* haveBuff);
  bool EnableGetStatusErr();
  // The job reset goes over the network to an SNMP print server: its buttons
  // may act, and a busy answer is worth sending again.
  bool ResetGoesToPrintServer() const;
  int SetSoundStatus(const CPrinterStatus* status);
  int SendResetCommand(bool skipChecks);
  // The job the window shows (the progress copy's, else the meter's).
  uint32_t ShownJobId();
  void CancelShownJob(uint32_t reason);

  // What the status steps read (detail_status.cpp).
  class StatusReads;

  // Commands (detail_commands.cpp).
  // The jobs the job buttons act on.
  JobFacts ShownJobs();
  void OpenBuyNowPage();
  void CancelSpoolerJobs();
  void OnServiceCall();
  void OnExtraButton(int32_t extra);
  void OnTipsSwitch();
  void OnTipHelp();
  void OnSupport();
  void OnInkInfoButton();
  void OnTroubleAid();
  // The trouble-shooting aid's `type` with the utility `library`: an ".EXE"
  // through the launch-wait dialog, else the library's entry.
  void RunUtility(const std::wstring& library, int type, uint16_t inkIndex);

  // The wait dialogs of a held job (detail_waits.cpp): true when one could
  // not open and the next update decides instead.
  bool RunWaitDialogs(uint32_t job);
  // False when the prompt is not shown and the dialogs end.
  bool RunDoubleSides(uint32_t reason, uint32_t job, INT_PTR* result);

  // Replies (detail_replies.cpp).
  void OnInkRemainReply(const DuoCommandRecord& reply);
  void OnResetReply(const DuoCommandRecord& reply, LPARAM length);

  DetailPorts ports_;
  DetailMessageBox& messages_;

  // The status model's services over this window's resource library.
  Win32StatusPlatform platform_;
  std::unique_ptr<Win32StatusTexts> texts_;
  Win32ProfileReader profiles_;
  Win32DriverDataFileFinder dataFiles_;
  std::unique_ptr<CPrnInkInfoEx> inkInfo_;
  std::unique_ptr<CartridgeInkNames> inkNames_;
  std::unique_ptr<CStatusInfo> statusInfo_;

  common::CriticalSection lock_;  // the current status and the progress copy
  std::unique_ptr<CPrinterStatus> status_;
  CProgressInfo progress_;

  CInkInfoDlg inkInfoDialog_;
  InkInfoDialogAdapter inkInfoPort_{inkInfoDialog_};
  CDialogView view_{&inkInfoPort_};
  std::unique_ptr<CSoundPlayer> sound_;
  SoundRule soundRule_;

  std::wstring printer_;
  std::wstring port_;
  std::wstring model_;
  std::wstring dataFile_;
  std::wstring printerKey_;
  std::wstring supportTarget_;
  bool supportIsAddress_ = false;
  std::vector<uint8_t> jobData_;
  HMODULE resources_ = nullptr;

  // The window's state: every flag a step reads or changes.
  DetailState state_;
  std::atomic<bool> started_{false};  // OnInitDialog reached the end
  std::atomic<int> emergencies_{0};   // state_.emergencies, for other threads
  int enableGetStatusErr_ = -1;       // the data file's value, once read
  // The printer's stored reply the last status read took, and its channel.
  std::vector<uint8_t> storedReply_;
  uint32_t storedChannel_ = 0;
  RECT windowSize_{};
  HWND waitDialog_ = nullptr;
  HWND helpWindow_ = nullptr;
  // The control that had the focus when the window last went inactive.
  HWND focusAside_ = nullptr;
  common::UniqueGdiObject yellowBrush_;
  common::UniqueHandle tableMapping_;

  CProgressMeter meter_;
  CWatchDog watchdog_;
  // Last: their workers end before what they use goes.
  std::unique_ptr<CDetailDuoStatus> statusChannel_;
  std::unique_ptr<CDuoCmdChnl> commandChannel_;
  std::unique_ptr<CDuoCmdChnl> remainChannel_;
  std::unique_ptr<CDuoCmdChnl> resetChannel_;
};

// The previous decision's status number, one for the process.
int32_t PreviousDecisionStatusNo();

}  // namespace pellark
