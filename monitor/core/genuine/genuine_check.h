// The genuine-cartridge check of one printer: the printer's resource and
// bitmap libraries loaded, the genuine-cartridge wait dialog run (it talks
// to the printer and warns when a cartridge fails), and its per-ink results
// handed back. The wait dialog is reached through GenuineWaitDialog; the
// library hands in the window side's cartridge wait dialog.
#pragma once

#include <cstdint>
#include <string>

#include "monitor/core/api/pellark_api.h"
#include "monitor/core/cartridge/csic_check_model.h"
#include "monitor/core/genuine/genuine_rules.h"

namespace pellark {

// What the wait dialog leaves behind when it ends with result 0.
struct GenuineWaitOutcome {
  int32_t errorFlag = 0;   // 1 when any slot has a logo error
  int32_t userResult = 1;  // 1, or 2 when the user cancelled the warning
  GenuineSlot slots[kRecordSlots];
};

class GenuineWaitDialog {
 public:
  virtual ~GenuineWaitDialog() = default;
  // Runs the check for the printer (with a window when `withWindow`): 0
  // with `outcome` filled, else the dialog's result code.
  virtual int DoModal(const std::wstring& printer, bool withWindow, GenuineWaitOutcome& outcome) = 0;
};

class CCheckGenuineCartridge {
 public:
  explicit CCheckGenuineCartridge(GenuineWaitDialog& dialog) : dialog_(dialog) {}

  // 0 with the result pair and the detail buffer filled; else a code: -50
  // no printer name, -51 no size, -1 the redirection did not bind, -62 size
  // below the detail buffer's or a buffer missing (size set), -52/-53 the
  // spooler lookup, -55 libraries, the model check's or the dialog's code.
  int ProcMain(const wchar_t* printer, int32_t* result, GenuineDetail* detail, uint32_t* detailBytes,
               bool withWindow);

 private:
  GenuineWaitDialog& dialog_;
};

}  // namespace pellark
