#include "render/halftone/inks/read_ink_curves.h"

#include <cstring>

#include "render/halftone/support/block_fields.h"
#include "render/halftone/inks/ink_curve_layouts.h"
#include "render/halftone/inks/split_values.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// Without the magic, a block whose first three bytes are 0 and whose fourth
// is below 21 is a bare table of 256 levels of three dot sizes.
bool IsHeaderless(const BlockFields& block) {
  if (!block.Has(0, 4)) return false;
  const uint8_t* p = block.At(0);
  return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] < 21;
}

bool HasMagic(const BlockFields& block) {
  return block.Has(4, 4) && std::memcmp(block.At(4), kInkCurveMagic, sizeof kInkCurveMagic) == 0;
}

void ResetCurves(InkCurveSet& set) {
  for (DotSplitGroup& group : set.groups) std::memset(group.dotLevels, 0, sizeof group.dotLevels);
  for (InkSlot& slot : set.slots) {
    for (uint32_t v = 0; v < kToneLevels; ++v) slot.tone[v] = v * 256;
  }
}

// Whatever the form, the set must name at least one group and every slot
// in use must point at a group in use.
bool CountsHold(const InkCurveSet& set) {
  if (set.groupCount < 1 || set.groupCount > kDotSplitGroupCount) return false;
  if (set.slotCount < 1 || set.slotCount > kInkSlotCount) return false;
  for (int32_t s = 0; s < set.slotCount; ++s) {
    if (set.slots[s].group < 0 || set.slots[s].group >= set.groupCount) return false;
  }
  for (int32_t g = 0; g < set.groupCount; ++g) {
    const int32_t dots = set.groups[g].dotCount;
    if (dots < 1 || dots > kDotSizeCount) return false;
  }
  return true;
}

}  // namespace

uint32_t ReadInkCurves(InkCurveSet* set, const uint8_t* block, size_t size) {
  if (!set) return kBadArgument;
  const BlockFields fields(block, size);
  ResetCurves(*set);

  bool (*reader)(InkCurveSet&, const BlockFields&) = nullptr;
  if (HasMagic(fields)) {
    uint32_t version = 0;
    if (!fields.U32(8, version)) return kBadData;
    switch (version) {
      case 0: reader = ReadCurvesV0; break;
      case 2: reader = ReadCurvesV2; break;
      case 3: reader = ReadCurvesV3; break;
      case 4: reader = ReadCurvesV4; break;
      case 5: reader = ReadCurvesV5; break;
      default: return kBadInkCurve;
    }
  } else if (IsHeaderless(fields)) {
    reader = ReadHeaderlessCurves;
  } else {
    return kBadInkCurve;
  }

  if (reader(*set, fields) && CountsHold(*set)) return kOk;
  set->slotCount = 0;
  set->groupCount = 0;
  return kBadData;
}

}  // namespace dithra
