// Any bytes as the caller's curve table item: the reader may refuse them but
// never reads outside them, and a refused item leaves every tone as it was.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/file_item_data.h"
#include "render/halftone/calibration/compose_curves.h"
#include "testing/harness/fuzz/reused_record.h"

namespace {

// Every slot holds an ink code (0..13, then every other ink) and a tone
// table of its own, so an accepted curve always has a slot to land on.
void FillTones(dithra::InkCurveSet& set) {
  set.slotCount = dithra::kInkSlotCount;
  for (int32_t s = 0; s < dithra::kInkSlotCount; ++s) {
    set.slots[s].code = s < 14 ? static_cast<uint32_t>(s) : dithra::kEveryOtherInk;
    for (uint32_t v = 0; v < 256; ++v) set.slots[s].tone[v] = v * (16 + static_cast<uint32_t>(s)) + static_cast<uint32_t>(s);
  }
}

bool TonesUntouched(const dithra::InkCurveSet& set) {
  for (int32_t s = 0; s < dithra::kInkSlotCount; ++s) {
    for (uint32_t v = 0; v < 256; ++v) {
      if (set.slots[s].tone[v] != v * (16 + static_cast<uint32_t>(s)) + static_cast<uint32_t>(s)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  bytes.shrink_to_fit();  // exact size: any read past the end is caught
  static fuzzing::ReusedRecord<dithra::InkCurveSet> sets;
  dithra::InkCurveSet& set = sets.Zeroed();
  FillTones(set);
  const common::FileItemData item{bytes.size(), bytes.empty() ? nullptr : bytes.data()};
  const uint32_t result = dithra::ApplyCalibrationItem(set, &item);
  if (result > 3) __builtin_trap();
  if (result != 0 && !TonesUntouched(set)) __builtin_trap();
  return 0;
}
