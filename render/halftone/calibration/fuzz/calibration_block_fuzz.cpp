// Any bytes as a CalibrationBlock: the reader may refuse them but never
// reads outside them, and what it accepts stays within the record.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/halftone/calibration/calibration_block.h"
#include "testing/harness/fuzz/reused_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::vector<uint8_t> block(bytes, bytes + size);
  block.shrink_to_fit();  // exact size: any read past the end is caught
  static fuzzing::ReusedRecord<dithra::CalibrationBlockLut> luts;
  dithra::CalibrationBlockLut* lut = &luts.Zeroed();
  if (dithra::ReadCalibrationBlockLut(*lut, block.data(), block.size()) != 0) return 0;
  if (lut->entryCount > dithra::kMaxCalibrationEntries || lut->dotSizes > dithra::kMaxRankDotSizes) __builtin_trap();
  for (uint32_t e = 0; e < lut->entryCount; ++e) {
    for (uint32_t d = 0; d < lut->dotSizes; ++d) {
      if (lut->kind == 1 && lut->lines[e][d].levelA == lut->lines[e][d].levelB) __builtin_trap();
    }
  }
  return 0;
}
