// The chip check of the cartridges: first the status check, then each
// slot's chip is asked for its data ("ii") on the command channel, one slot
// at a time, and its logo text is compared with the genuine ones. Both run
// in a hidden loop dialog when the check is given one (the command worker
// then announces to its window), else on the workers' callbacks. The call
// returns when the check is over.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "monitor/core/bidi/duo_api_base.h"
#include "monitor/core/cartridge/csic_check_loop.h"
#include "monitor/core/cartridge/csic_check_model.h"
#include "monitor/core/cartridge/csic_profile.h"
#include "monitor/core/cartridge/csic_status_check.h"
#include "monitor/core/command/duo_cmd_chnl.h"

namespace pellark {

// The pause before the first query and before a query is sent again.
constexpr DWORD kCsicFirstQueryPauseMs = 800;
constexpr DWORD kCsicResendPauseMs = 1500;

class CsicIIStatusCheck : private CsicLoopClient {
 public:
  // `profile`: the model's profile with the known cartridges; `loop`: the
  // hidden dialog both checks run in, null to run without a window.
  explicit CsicIIStatusCheck(std::wstring profile, CDuoApiBase* base = &CDuoApiBase::Instance(),
                             CsicCheckLoop* loop = nullptr);
  ~CsicIIStatusCheck();
  CsicIIStatusCheck(const CsicIIStatusCheck&) = delete;
  CsicIIStatusCheck& operator=(const CsicIIStatusCheck&) = delete;

  // Runs the status check, then the chip queries: a result code (0 done).
  // `useMask`: ask only the slots of the status's check mask; a status
  // without one ends with -64 unless `allowWithoutMask` (then all nine).
  int CheckComInkStatus(const std::wstring& printer, bool useMask, bool allowWithoutMask);

  const StatusBuff* GetPrinterStatus() const { return statusCheck_.GetPrinterStatus(); }
  // Copies the nine logo-text flags when `bytes` is exactly their size; 1, else 0.
  int GetCheckResult(uint32_t* out, size_t bytes) const;
  // Copies the nine chip records when `count` is 9; 1, else 0.
  int GetCsicRecords(CsicInfoRecord* out, size_t count) const;
  // The profile's name of the record's cartridge (empty when unknown).
  std::wstring GetCartridgeName(const CsicInfoRecord& record, const ProfileReader& reader,
                                const StatusTexts& texts) const;
  int CountedSlots() const { return walk_.countedSlots(); }
  int Result() const { return result_; }
  // With false both checks run without their dialog.
  void SetUseWindow(bool useWindow) { useWindow_ = useWindow; }

  // The command worker's notices: `user` is the check.
  static void ChannelCallback(void* user, UINT message, WPARAM wParam, LPARAM lParam);
  // 1 when the notice was the check's.
  int OnCallbackMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  int Initialize();
  int OnInitDialog();
  void OnResultCmdSendRev(WPARAM wParam, LPARAM lParam);
  // Carries out the walk's step; false when the check ended.
  bool Carry(CsicStep step);
  void EndCheck(int result);
  void OnLoopInit(HWND window) override;
  void OnLoopMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  std::wstring profile_;
  CDuoApiBase* base_;
  CsicCheckLoop* loop_;
  bool useWindow_ = true;
  HWND window_ = nullptr;  // the dialog's window while the loop runs
  CsicStatusCheck statusCheck_;
  std::wstring printer_;
  bool useMask_ = false;
  bool allowWithoutMask_ = false;
  int result_ = kCsicCheckDone;
  std::atomic<bool> stop_{false};
  CsicQueryWalk walk_;
  std::unique_ptr<CDuoCmdChnl> channel_;  // last: its worker ends first
};

}  // namespace pellark
