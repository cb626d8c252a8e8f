// The status window's three command channels and their replies: the
// command channel (paper discharge, printer reset, ink return), the remain
// channel (the ink tank view's "IR:" reply) and the reset channel (the job
// reset and the cartridge reset). Their workers post WM_DUO_SENDREV to the
// window; Answer takes the reply off its channel's queue and handles it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "monitor/core/bidi/duo_api_base.h"
#include "monitor/core/command/duo_cmd_chnl.h"
#include "monitor/core/progress/progress_meter.h"
#include "monitor/ui/window/detail_command_steps.h"
#include "monitor/ui/window/detail_model.h"
#include "monitor/ui/window/detail_status_keeper.h"
#include "monitor/ui/window/dialog_view.h"

namespace pellark {

class DetailCommandChannels {
 public:
  // The channels to printer (or port) `name` of `kind`.
  bool Create(int32_t kind, const wchar_t* name, CDuoApiBase* duo);
  // Their workers, noticing `window`.
  bool Start(HWND window);
  // Ends the workers and closes the channels; safe to run more than once.
  void End();

  void SendPaperDischarge();
  void SendPrinterReset();
  void SendInkReturn();
  void SendCartridgeReset();

  // The job reset goes over the network to an SNMP print server: its buttons
  // may act, and a busy answer is worth sending again.
  bool ResetGoesToPrintServer() const;
  // The reset channel's worker has opened it (a job reset can be decided).
  bool ResetChannelOpen() const { return reset_ && reset_->IsOpened(); }
  // The channel it took (0 before its worker opened one).
  uint32_t ResetChannel() const { return reset_ ? reset_->GetSelChannel() : 0; }
  // Frames queued on it that its worker has not sent yet.
  size_t ResetPendingSends() const { return reset_ ? reset_->PendingSends() : 0; }

  // The job reset's decision (DecideJobReset, `skipChecks`: without the
  // status's job and name checks) over what the window shows; the effect
  // that sends it holds it (SendDecidedReset), and SendReset sends it.
  JobResetDecision DecideReset(DetailState& state, bool skipChecks, DetailStatusKeeper& keeper, CProgressMeter& meter,
                               const std::wstring& printer, const std::wstring& port);
  void SendReset(const JobResetDecision& decision);

  // The reply a channel's worker reported on `channel` with `length`: the
  // command channel's turns the popup buttons on, the remain channel's fills
  // the ink tank view, the reset channel's is the reset answer's step
  // (AnswerResetReply); the effects for the window to carry out.
  DetailEffects Answer(WPARAM channel, LPARAM length, DetailState& state, CDialogView& view);

 private:
  std::unique_ptr<CDuoCmdChnl> command_;
  std::unique_ptr<CDuoCmdChnl> remain_;
  std::unique_ptr<CDuoCmdChnl> reset_;
};

}  // namespace pellark
