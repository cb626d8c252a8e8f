// CVelmoWaitDlg: the cartridge check of the genuine-cartridge export. It
// reads each slot's ink code and colour byte from the printer's status,
// finds the slots with a logo error (the printer's own logo check, else
// each chip asked) and, with a window, shows the warning of the user's
// nation. The caller reads the slot entries, the error flag, the user's
// answer and the result code afterwards. The dialog stays hidden
// (template 107); without a window no warning is shown.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "monitor/core/bidi/duo_api_base.h"
#include "monitor/core/cartridge/csic_record.h"
#include "monitor/core/genuine/genuine_check.h"
#include "monitor/ui/base/base_dialogs.h"
#include "monitor/ui/dialogs/csic_warning/csic_warning_dialog.h"

namespace pellark {

// Result codes of the export's check.
constexpr int kVelmoNoPrinterName = -50;
constexpr int kVelmoStatusFailed = -63;
constexpr int kVelmoNoSlot = -64;
constexpr int kVelmoChipsFailed = -65;

struct VelmoSlotEntry {
  uint8_t m1 = 0;          // low byte of the slot's ink code
  uint8_t m2 = 0;          // the slot's ink colour byte
  uint32_t logoError = 0;  // 1: not a genuine cartridge
};

class CVelmoWaitDlg : public CBaseLoopDlg {
 public:
  explicit CVelmoWaitDlg(CDuoApiBase* duo = &CDuoApiBase::Instance(), WarningSources warning = WarningSources());

  // The profile with the known cartridges and the MKIWT switch; empty: the
  // monitor context's.
  std::wstring profile;

  // 1 or 2 (the user cancelled the warning) from the dialog; 1 when the
  // check ran without a window or could not start.
  INT_PTR DoModal(const std::wstring& printer);
  using CBaseLoopDlg::DoModal;
  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void SetUseWindow(bool useWindow) { useWindow_ = useWindow; }

  const VelmoSlotEntry* Slots() const { return slots_; }
  bool ErrorFlag() const { return error_; }
  int UserResult() const { return userResult_; }
  int ResultCode() const { return resultCode_; }

 protected:
  // False when the check failed (the result code says why).
  bool OnInitDialog();
  void DispError(const uint32_t flags[kCsicSlots]);
  void End(INT_PTR result);

 private:
  std::wstring Profile() const;

  CDuoApiBase* duo_;
  WarningSources warning_;
  std::wstring printer_;
  bool useWindow_ = true;
  bool windowed_ = false;  // the loop dialog runs
  bool stop_ = false;
  bool error_ = false;
  int userResult_ = 1;
  int resultCode_ = 0;
  VelmoSlotEntry slots_[kCsicSlots];
};

// The genuine-cartridge check's wait dialog: a CVelmoWaitDlg per run, its
// slot entries, error flag and user result handed back when its result code
// is 0.
class VelmoGenuineWaitDialog : public GenuineWaitDialog {
 public:
  int DoModal(const std::wstring& printer, bool withWindow, GenuineWaitOutcome& outcome) override;
};

}  // namespace pellark
