// The status check of the cartridges, without a window: reads the printer's
// status once on the status channel's thread, which calls this object back,
// and evaluates the logo flags the printer reports in it. The call returns
// when the check is over.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "monitor/core/bidi/duo_api_base.h"
#include "monitor/core/cartridge/csic_check_model.h"
#include "monitor/core/polling/duo_stat_channel.h"
#include "monitor/core/status/status_buff.h"

namespace pellark {

class CsicStatusCheck {
 public:
  explicit CsicStatusCheck(CDuoApiBase* base = &CDuoApiBase::Instance()) : base_(base) {}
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
  uint32_t GetLogoFlagWord() const { return status_ ? status_->dwValue24 : kNoStatusWord; }
  uint32_t GetCheckMask() const { return status_ ? status_->dwValue0E : kNoStatusWord; }
  uint32_t GetGenuineResult() const { return status_ ? status_->dwValue29 : kNoStatusWord; }
  bool Evaluated() const { return evaluation_.evaluated; }
  int Result() const { return result_; }

  // The status thread's notices: `user` is the check.
  static void ChannelCallback(void* user, UINT message, WPARAM wParam, LPARAM lParam);
  // 1 when the notice was one of the check's.
  int OnCallbackMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  int Initialize();
  int OnInitDialog();
  void OnResultDUOStatus(WPARAM wParam);
  void EndCheck();

  CDuoApiBase* base_;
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
