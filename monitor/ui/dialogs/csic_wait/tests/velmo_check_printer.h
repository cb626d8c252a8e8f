// The simulated printer the export's cartridge check is run over, with or
// without its window, and the slots it found a logo error in.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "monitor/ui/dialogs/csic_wait/velmo_wait_dialog.h"
#include "testing/harness/pellark/cartridge_replies.h"
#include "testing/harness/pellark/duo_test_support.h"

namespace pellark {

// A nine-ink printer on channel 0x10000005 whose chips are genuine but for
// the slots of `foreignBits`; `silent`: no chip answers.
inline sim::Scenario VelmoCheckPrinter(test_replies::Bytes status, uint32_t foreignBits = 0, bool silent = false) {
  sim::Scenario printer = test_duo::Printer();
  printer.channels = {{0x10000005, 0x0007}};
  printer.status = std::move(status);
  for (int k = 0; k < 9; ++k) {
    const std::string logo = (foreignBits >> k) & 1 ? "REFILL" : "NAVIR";
    printer.Set("reply.ii." + std::to_string(k), silent ? "none" : test_replies::ChipReply(k, 24, 3, 4096, 1, logo));
  }
  return printer;
}

// The slots with a logo error, one bit each.
inline uint32_t VelmoErrorBits(const CVelmoWaitDlg& check) {
  uint32_t bits = 0;
  for (int k = 0; k < 9; ++k) bits |= (check.Slots()[k].logoError ? 1u : 0u) << k;
  return bits;
}

}  // namespace pellark
