#include "render/halftone/levels/level_curve.h"

#include "render/halftone/levels/breakpoints.h"

namespace dithra {
namespace {

// The first engine's ratio codes name the shared lists differently from the
// second engine's classes: code 1 (vertical twice horizontal) takes class 3,
// code 3 (four to one) class 2, codes 2 and 4 the class-1 lists.
const BreakpointList* ListFor(uint32_t ratioCode, uint32_t outBits) {
  switch (ratioCode) {
    case 0: return &kBreakpointsClass0;
    case 1: return &kBreakpointsClass3;
    case 3: return &kBreakpointsClass2;
    case 2:
    case 4:
      if (outBits == 1) return &kBreakpointsClass1Bits1;
      if (outBits == 2) return &kBreakpointsClass1Bits2;
      return nullptr;
    default: return nullptr;
  }
}

}  // namespace

void BuildLevelCurve(uint32_t ratioCode, uint32_t outBits, DiffusionThresholdTable table) {
  const BreakpointList* list = ListFor(ratioCode, outBits);
  if (!list) return;
  int32_t curve[256];
  if (InterpolateBreakpoints(curve, *list, 2) < 0) return;
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint32_t>(curve[i]);
}

}  // namespace dithra
