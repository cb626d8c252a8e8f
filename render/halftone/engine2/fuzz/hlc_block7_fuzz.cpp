// Any bytes as the HlcBlock, then the grid of the caller's values: the
// reader may refuse them but never reads outside them, and whatever it
// accepts addresses only cells of the grid.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/halftone/engine2/ht2_calibration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1) return 0;
  dithra::CalibrationState s{};
  s.inkSet = 9;
  std::strcpy(s.inkSetText, "HOUSE8");
  std::strcpy(s.microText, "M1");
  s.valueCount = bytes[0] % 128;
  for (int32_t i = 0; i < s.valueCount; ++i) s.values[i] = i;
  std::vector<uint8_t> block(bytes + 1, bytes + size);
  block.shrink_to_fit();  // exact size: any read past the end is caught
  if (dithra::ReadHlcBlock7(block.data(), block.size(), &s) != 0) return 0;
  if (s.requestCount > 32 || s.selectedRow > 31) __builtin_trap();
  for (int32_t k = 0; k < s.requestCount; ++k) {
    if (s.requests[k][1] > 31 || s.requests[k][2] > 31) __builtin_trap();
  }
  if (dithra::ArrangeHlcGrid(&s) != 0) return 0;
  for (int32_t row = 0; row < 32; ++row) {
    for (int32_t column = 0; column < 32; ++column) {
      for (int32_t channel = 0; channel < 3; ++channel) dithra::HlcGridCell(s, row, column, channel);
    }
  }
  return 0;
}
