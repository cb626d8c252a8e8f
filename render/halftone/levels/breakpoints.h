// Level curves expanded from breakpoint lists, and the five lists the two
// engines build their error-diffusion thresholds from. Each engine picks a
// list by its own resolution code; the lists are named here by the second
// engine's ratio classes.
#pragma once

#include <cstdint>

namespace dithra {

struct BreakpointList {
  int32_t count;
  const int32_t* x;  // levels, strictly ascending from 0 to 255
  const int32_t* y;  // one value per level
};

extern const BreakpointList kBreakpointsClass0;
extern const BreakpointList kBreakpointsClass1Bits1;
extern const BreakpointList kBreakpointsClass1Bits2;
extern const BreakpointList kBreakpointsClass2;
extern const BreakpointList kBreakpointsClass3;

// out[i] for i = 0..255, linear between consecutive breakpoints, each value
// shifted left by `shift`, rounded half up in double precision (so a level on
// a breakpoint gets exactly its value). The segment advances one step per
// level. Returns the last value written, or -1 without writing anything when
// the list does not run from 0 to 255 in rising levels.
int32_t InterpolateBreakpoints(int32_t out[256], const BreakpointList& list, int32_t shift);

}  // namespace dithra
