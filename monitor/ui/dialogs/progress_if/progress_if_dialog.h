// CProgressIFDlg: the base of the dialogs the status window opens while a
// print job waits for an answer. While it is open the dialog is the
// progress meter's notice window, so progress and wait notices reach it
// instead of the status window; it may watch the printer through a status
// channel of its own (channel mode 1). It ends with 1 when it has finished
// or the wait moved on, 2 when the job went on.
//
// The dialog ends once: notices still queued when it has ended change
// neither its result nor the meter, and a wait notice is forwarded at most
// once. The notice window it took over is given back whatever it was, a
// null window included, also when the dialog's window goes without an
// orderly end.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "monitor/core/polling/duo_stat_channel.h"
#include "monitor/core/progress/progress_meter.h"
#include "monitor/core/status/status_info.h"
#include "monitor/ui/base/base_dialogs.h"

namespace pellark {

// The channel mode that opens a status channel of the dialog's own.
constexpr uint32_t kProgressIFOwnChannel = 1;

class CProgressIFDlg : public CBaseLoopDlg {
 public:
  // The notify window is also the loop dialog's parent; it may be null.
  CProgressIFDlg(UINT templateId, HWND notifyWindow, uint32_t channelMode);
  // Closes a channel left behind.
  ~CProgressIFDlg() override;

  // Closes and deletes the status channel, if any.
  virtual void DeleteObj();
  // 1 at once for a null meter or name or a job id of 0, or when the own
  // channel cannot be made or opened; -1 when the window cannot be made;
  // else the value given to EndJobDialog. Channel type and name are
  // CDuoStatChannel's (1 with a printer name, 0 with a port name).
  virtual INT_PTR DoModal(uint32_t waitReason, CProgressMeter* meter, int32_t channelType, const wchar_t* name,
                          uint32_t jobId);
  using CBaseLoopDlg::DoModal;
  // The orderly end: the notice window back, the status thread stopped and
  // waited for, the channel closed, the loop ended with `result`. Only the
  // first call does anything.
  virtual void EndJobDialog(INT_PTR result);

  // The router: WM_INITDIALOG, WM_PROGRESSIF_STATUS, WM_PROGRESSIF_WAIT,
  // WM_RESULT_DUOSTCHANNEL, WM_RESULT_DUOSTATUS. Subclasses handle their own
  // messages first and hand the rest here.
  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  virtual BOOL OnInitDialog();
  // The job moved on: ends with 2.
  virtual BOOL OnProgressIFStatus(WPARAM wParam, LPARAM lParam);
  // A new wait reason: the notice goes on to the notify window unchanged,
  // the dialog ends with 1.
  virtual BOOL OnProgressIFWait(WPARAM wParam, LPARAM lParam);
  // The status channel cannot be opened or was lost: ends with 1.
  virtual BOOL OnResultDUOStChannel(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnResultDUOStatus(WPARAM wParam, LPARAM lParam) = 0;

  bool HasEnded() const { return ended_; }

 protected:
  // The status channel of channel mode 1; null when it cannot be made.
  // Tests give one on the simulated printer.
  virtual std::unique_ptr<CDuoStatChannel> CreateStatusChannel(int32_t channelType, const wchar_t* name);

  HWND savedNotify_ = nullptr;  // the meter's notice window when the dialog opened
  CStatusInfo statusInfo_;      // for subclasses that read the channel's replies
  uint32_t waitReason_ = 0;
  CProgressMeter* meter_ = nullptr;  // the status window's, not owned
  std::unique_ptr<CDuoStatChannel> statChannel_;  // channel mode 1 only
  uint32_t jobId_ = 0;
  const uint32_t channelMode_;
  const UINT templateId_;
  const HWND notifyWindow_;

 private:
  // Gives the meter its notice window back once, when it was taken.
  void RestoreNotice();

  bool noticeTaken_ = false;
  bool ended_ = false;
};

}  // namespace pellark
