// Any bytes as the CalibrationBlock behind two calibration requests whose
// codes, columns and grid come from the input's first bytes: the reader and
// the calibration step may refuse them but never read outside the block,
// and a rebuilt table stays on the kernels' scale.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/halftone/engine2/fuzz/engine2_fuzz_world.h"
#include "render/halftone/engine2/ht2_calibration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  constexpr size_t kSetup = 8;
  if (size < kSetup) return 0;
  dithra::HtEngine2& e = fuzzing::FuzzEngine2();
  dithra::CalibrationState& s = e.calibration;
  s.dims[0] = 4;
  s.dims[1] = 2;
  s.dims[2] = 3;
  s.selectedRow = bytes[0] % 3;
  for (int c = 0; c < 3; ++c) s.channelOrder[c] = (bytes[1] >> (2 * c)) % 4;
  s.requestCount = 2;
  for (int k = 0; k < 2; ++k) {
    s.requests[k][0] = bytes[2 + k] % 16 == 15 ? 255 : bytes[2 + k] % 16;
    s.requests[k][1] = bytes[4 + k] % 5;
    s.requests[k][2] = bytes[4 + k] / 5 % 5;
  }
  for (int i = 0; i < 24; ++i) s.grid[i] = (bytes[6] + 37 * i) % 256;
  e.outBits = bytes[7] % 2 + 1;
  std::vector<uint8_t> block(bytes + kSetup, bytes + size);
  block.shrink_to_fit();  // exact size: any read past the end is caught
  if (dithra::ReadCalibrationBlock(block.data(), block.size(), &e.tables.calibrationTables) != 0) return 0;
  // The requests one by one: the expansion that follows each is the
  // loader's plain arithmetic and would only slow the run.
  for (int32_t k = 0; k < s.requestCount; ++k) {
    int32_t slot = -1;
    if (dithra::CalibrateRequest(e, k, &slot) != 0) return 0;
    if (slot < 0) continue;
    for (int32_t v : e.tables.dotLevels[slot][0]) {
      if (v < 0 || v > dithra::kDotTop) __builtin_trap();
    }
  }
  return 0;
}
