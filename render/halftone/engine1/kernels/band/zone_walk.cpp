/*
 * Scans every zone's end for the maximum, so the ends need not be in order.
 */
#include "render/halftone/engine1/kernels/band/zone_walk.h"

namespace dithra {

int32_t FinalColumn(const LineWindow& window) {
  int32_t xe = window.zone[0].end;
  for (int32_t k = 1; k < kZoneCount; ++k) {
    if (window.zone[k].end > xe) xe = window.zone[k].end;
  }
  return xe;
}

}  // namespace dithra
