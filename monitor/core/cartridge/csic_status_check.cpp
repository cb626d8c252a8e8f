/*
 * Reads one status reply from a printer's status channel and evaluates the logo flags in it,
 * holding the caller until the outcome is known. CheckPrnStatus builds a new channel, then
 * OnInitDialog opens it and starts its thread, either from the hidden loop or directly when there
 * is no window. The notices of both routes meet in OnCallbackMessage, and EndCheck stops the
 * thread so that the caller can go on. Without a window, result_ and evaluation_ are written on
 * the status thread; they are stored before EndCheck, and the caller reads them after its wait.
 */
#include "monitor/core/cartridge/csic_status_check.h"

#include <cstring>
#include <new>

#include "monitor/core/bidi/duoapi_types.h"
#include "monitor/core/status/status_info.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

// Replies this short hold no status worth parsing.
constexpr size_t kShortestStatusReply = 10;

}  // namespace

CsicStatusCheck::~CsicStatusCheck() {
  if (channel_) {
    channel_->EndStatusThread(1);
    channel_->CloseChannel();
  }
}

int CsicStatusCheck::CheckPrnStatus(const std::wstring& printer, bool useMask) {
  CTraceScope trace(L"CsicStatusCheck::CheckPrnStatus");
  result_ = kCsicCheckDone;
  printer_ = printer;
  useMask_ = useMask;
  state_ = 0;
  stop_ = false;
  evaluation_ = CsicStatusEvaluation();
  trace.Printf(L"PrinterName = %ls\n", printer.c_str());
  const int init = Initialize();
  if (init != kCsicCheckDone) return init;
  const CsicLoopRun run = RunCheckInLoop(loop_, useWindow_, *this, stop_, trace, L"Faild to create window\n");
  // Must be null before OnInitDialog runs below: a null window makes it register the callback, and
  // makes EndCheck signal the thread instead of ending a loop.
  window_ = nullptr;
  if (run == CsicLoopRun::kBroken) result_ = kCsicLoopFailed;
  if (run == CsicLoopRun::kWithoutWindow && OnInitDialog() == 1) {
    HANDLE thread = nullptr;
    channel_->GetThreadHandle(&thread);
    WaitForCheckThread(trace, thread);
  }
  channel_->EndStatusThread(1);
  channel_->CloseChannel();
  return result_;
}

int CsicStatusCheck::CheckPrnStatus(const uint8_t* reply, size_t length) {
  // Dropped before parsing, so a reply that fails leaves no older status behind for the getters.
  status_.reset();
  StatusBuff parsed;
  if (!reply || CStatusInfo().ConvertStatusInfo(&parsed, reply, length) != 1) return kCsicNoStatus;
  status_ = parsed;
  return kCsicCheckDone;
}

int CsicStatusCheck::GetCheckResult(uint32_t* out, size_t bytes) const {
  if (!out || bytes != sizeof(evaluation_.flags)) return 0;
  std::memcpy(out, evaluation_.flags, bytes);
  return 1;
}

int CsicStatusCheck::Initialize() {
  if (printer_.empty()) return kCsicNoPrinterName;
  // The channel object outlives its check, so a repeated call has to end the old thread and close
  // the old channel before replacing it.
  if (channel_) {
    channel_->EndStatusThread(1);
    channel_->CloseChannel();
    channel_.reset();
  }
  channel_.reset(new (std::nothrow) CDuoStatChannel(kDuoNameIsPrinter, printer_.c_str(), base_));
  if (!channel_) return kCsicNoChannelObject;
  if (!channel_->IsEnable()) return kCsicLibraryDisabled;
  return kCsicCheckDone;
}

int CsicStatusCheck::OnInitDialog() {
  stop_ = false;
  if (channel_->OpenStatusChannel() <= 0) {
    result_ = kCsicNoChannel;
    return 0;
  }
  const NoticeCallback callback = window_ ? nullptr : &CsicStatusCheck::ChannelCallback;
  if (channel_->StartStatusThread(window_, callback, this) != 1) {
    result_ = kCsicNoStatus;
    return 0;
  }
  return 1;
}

void CsicStatusCheck::OnLoopInit(HWND window) {
  window_ = window;
  // A thread that did not start sends no notice, so the loop has to be ended from here.
  if (OnInitDialog() != 1 && !stop_) EndCheck();
}

void CsicStatusCheck::OnLoopMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The chip query's notices reach this window too; they are not ours.
  OnCallbackMessage(message, wParam, lParam);
}

void CsicStatusCheck::ChannelCallback(void* user, UINT message, WPARAM wParam, LPARAM lParam) {
  if (user) static_cast<CsicStatusCheck*>(user)->OnCallbackMessage(message, wParam, lParam);
}

int CsicStatusCheck::OnCallbackMessage(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_RESULT_DUOSTCHANNEL:
      result_ = kCsicNoChannel;
      EndCheck();
      return 1;
    case WM_RESULT_DUOSTATUS:
      OnResultDUOStatus(wParam);
      return 1;
    default:
      return 0;
  }
}

void CsicStatusCheck::OnResultDUOStatus(WPARAM wParam) {
  // A notice that arrives after the end only repeats the stop; result_ and evaluation_ stay as
  // they are.
  if (stop_) {
    EndCheck();
    return;
  }
  if (state_ != 0) return;
  size_t size = 0;
  const uint8_t* reply = channel_->GetStatusReply(&size);
  // The notice's value is read as signed 32 bits, so 0xFFFFFFFF counts as -1 and fails. A reply of
  // 10 bytes is refused too, while one of 11 goes on to the parser.
  if (static_cast<int32_t>(wParam) <= 0 || !reply || size <= kShortestStatusReply) {
    result_ = kCsicNoStatus;
    EndCheck();
    return;
  }
  state_ = 2;
  if (CheckPrnStatus(reply, size) != kCsicCheckDone) {
    result_ = kCsicNoStatus;
    EndCheck();
    return;
  }
  evaluation_ = EvaluateCsicStatus(GetPrinterStatus(), useMask_);
  result_ = evaluation_.result;
  EndCheck();
}

void CsicStatusCheck::EndCheck() {
  stop_ = true;
  if (window_) {
    // In the caller's thread: the status thread posts and never waits for
    // it, so it can be waited for before the loop ends.
    channel_->EndStatusThread(1);
    loop_->EndLoop(1);
    return;
  }
  // Called on the status thread itself: it is told to stop and ends when
  // this callback returns; the owner waits for it.
  channel_->EndStatusThread(0);
}

}  // namespace pellark
