/*
 * Fills the arrays that have no initialiser with 0xFF bytes, so an unset 16-bit list entry reads
 * as -1.
 */
#include "render/backend/settings/print_mode_values.h"

#include <cstring>

namespace chromel {

PrintModeValues::PrintModeValues() {
  std::memset(sn, 0xFF, sizeof sn);
  std::memset(dr, 0xFF, sizeof dr);
  std::memset(us, 0xFF, sizeof us);
  std::memset(optionBytes, 0xFF, sizeof optionBytes);
  std::memset(mainBlock, 0xFF, sizeof mainBlock);
  std::memset(alternateBlocks, 0xFF, sizeof alternateBlocks);
}

}  // namespace chromel
