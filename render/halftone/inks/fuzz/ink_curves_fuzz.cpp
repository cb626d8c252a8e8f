// Any bytes as an ink curve block: the reader may refuse them but never
// read outside them, and whatever it accepts must hold together for the
// operations that follow it at the same stage.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/halftone/inks/ink_curve_ops.h"
#include "render/halftone/inks/read_ink_curves.h"
#include "testing/harness/fuzz/reused_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the output depth and ink set of the operations.
  const uint8_t options = bytes[0];
  std::vector<uint8_t> block(bytes + 1, bytes + size);
  block.shrink_to_fit();  // exact size: any read past the end is caught

  static fuzzing::ReusedRecord<dithra::InkCurveSet> sets;
  dithra::InkCurveSet* set = &sets.Zeroed();
  if (dithra::ReadInkCurves(set, block.data(), block.size()) != 0) return 0;
  dithra::FoldSmallDotCurves(set, (options & 1) + 1);
  dithra::RemapInkCurves(set, (options >> 1) % 13);
  for (int32_t code = 0; code <= 14; ++code) {
    dithra::InkSlot* slot = dithra::FindInkSlot(set, code);
    dithra::DotSplitGroup* group = dithra::FindInkGroup(set, code);
    if (slot && group && group->dotCount > 8) __builtin_trap();
  }
  return 0;
}
