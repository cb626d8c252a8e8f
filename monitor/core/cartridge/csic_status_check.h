// The status check of the cartridges: reads the printer's status once and
// evaluates the logo flags the printer reports in it. It runs in a hidden
// loop dialog when it is given one (the status channel then announces to the
// dialog's window), else on the status channel's thread, which calls this
// object back. Either way the call returns when the check is over.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "monitor/core/bidi/duo_api_base.h"
#include "monitor/core/cartridge/csic_check_loop.h"
#include "monitor/core/cartridge/csic_check_model.h"
#include "monitor/core/polling/duo_stat_channel.h"
#include "monitor/core/status/status_buff.h"

namespace pellark {

class CsicStatusCheck : private CsicLoopClient {
 public:
  // `loop`: the hidden dialog to run in; null runs without a window.
  explicit CsicStatusCheck(CDuoApiBase* base = &CDuoApiBase::Instance(), CsicCheckLoop* loop = nullptr)
      : base_(base), loop_(loop) {}
  ~CsicStatusCheck();
  CsicStatusCheck(const CsicStatusCheck&) = delete;
  CsicStatusCheck& operator=(const CsicStatusCheck&) = delete;

  // Runs the check for the printer: a result code (0 done). With `useMask`
  // only the slots of the status's check mask count.
  int CheckPrnStatus(const std::wstring& printer, bool useMask);
  // Takes a reply read elsewhere as the current status: 0, or -63 when it
  // holds none. No channel is used and no flags are computed.
  int CheckPrnStatus(const uint8_t* reply, size_t length);

  // The current status; null when there is none.
  const StatusBuff* GetPrinterStatus() const { return status_ ? &*status_ : nullptr; }
  // Copies the nine logo flags when `bytes` is exactly their size; 1, else 0.
  int GetCheckResult(uint32_t* out, size_t bytes) const;
  uint32_t GetLogoFlagWord() const { return status_ ? status_->dwLogoFlagWord : kNoStatusWord; }
  uint32_t GetCheckMask() const { return status_ ? status_->dwCheckMask : kNoStatusWord; }
  uint32_t GetGenuineResult() const { return status_ ? status_->dwGenuineResult : kNoStatusWord; }
  bool Evaluated() const { return evaluation_.evaluated; }
  int Result() const { return result_; }
  // With false the check runs without its dialog.
  void SetUseWindow(bool useWindow) { useWindow_ = useWindow; }

  // The status thread's notices: `user` is the check.
  static void ChannelCallback(void* user, UINT message, WPARAM wParam, LPARAM lParam);
  // 1 when the notice was one of the check's.
  int OnCallbackMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  int Initialize();
  int OnInitDialog();
  void OnResultDUOStatus(WPARAM wParam);
  void EndCheck();
  void OnLoopInit(HWND window) override;
  void OnLoopMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  CDuoApiBase* base_;
  CsicCheckLoop* loop_;
  bool useWindow_ = true;
  HWND window_ = nullptr;  // the dialog's window while the loop runs
  std::wstring printer_;
  bool useMask_ = false;
  int state_ = 0;  // 0 waiting, 2 a status was taken
  int result_ = kCsicCheckDone;
  std::atomic<bool> stop_{false};
  std::optional<StatusBuff> status_;
  CsicStatusEvaluation evaluation_;
  std::unique_ptr<CDuoStatChannel> channel_;  // last: its thread ends first
};

}  // namespace pellark
