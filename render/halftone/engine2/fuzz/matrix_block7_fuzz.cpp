// Any bytes as the second engine's MatrixBlock: the reader may refuse them
// but never reads outside them, and what it accepts has the shape the
// kernels' wrap mask and row pairs need.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/halftone/engine2/fuzz/engine2_fuzz_world.h"
#include "render/halftone/engine2/ht2_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  dithra::HtEngine2& e = fuzzing::FuzzEngine2();
  std::vector<uint8_t> block(bytes, bytes + size);
  block.shrink_to_fit();  // exact size: any read past the end is caught
  if (dithra::ReadMatrixBlock7(e, block.data(), block.size()) == 0) {
    const dithra::ThresholdMatrix& m = e.tables.matrix;
    const uint64_t cells = static_cast<uint64_t>(m.width) * static_cast<uint64_t>(m.height);
    if (m.width < 2 || m.height % 2 != 0 || (cells & (cells - 1)) != 0) __builtin_trap();
    for (uint64_t i = 0; i < cells + 2; ++i) {
      if (m.cells[i] > 0x7FFF) __builtin_trap();
    }
  }
  dithra::ReleaseHt2Slot(e, dithra::kHt2SlotMatrixCells);
  return 0;
}
