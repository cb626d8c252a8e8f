// The page line window: five zones (left margin, left ramp, middle, right
// ramp, right margin) that say which dot-level set serves each column, cut
// to a band, and the blend of the ramps.
#pragma once

#include <cstdint>

#include "render/halftone/kernels/kernel_types.h"

namespace dithra {

// The five zones of a line of k columns (k even) with the margins l1, l2
// (outer and inner left) and r1, r2 (outer and inner right).
void BuildZones(int32_t k, int32_t l1, int32_t l2, int32_t r1, int32_t r2, LineWindow* out);
// `zones` (of a line of k columns) clipped to the columns x .. endX, every
// zone of even length: 0, or 768 when x or endX lies in no zone. With no
// column left (x = endX inside the line) every zone is empty, x's at x.
uint32_t ClipZones(const LineWindow& zones, int32_t k, int32_t x, int32_t endX, LineWindow* out);
// The blend step t (0..31) of a column in an uncut zone; 0 for an empty zone.
int32_t ZoneStep(const ZoneRecord& uncut, int32_t column);

// The two dot-level sets zone k reads for the band set s: a flag-1 zone
// takes set B; a flag-0 zone ramps from B at its start to A.
struct ZoneSets {
  int32_t a;
  int32_t b;
};
ZoneSets ZoneSetsOf(int32_t zone, int32_t bandSet);

// (b x (32 - t) + a x t) / 32, truncating toward zero.
inline int32_t BlendZoneValue(int32_t a, int32_t b, int32_t t) { return (b * (32 - t) + a * t) / 32; }

}  // namespace dithra
