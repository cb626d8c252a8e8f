// The dot levels of a band's lead-in pair by the zone of the first engine's
// window that holds its column: set 0 in the margins, the band set in the
// middle, the ramps blended between the two.
#pragma once

#include <cstdint>

#include "render/halftone/engine1/kernels/band/work_block.h"
#include "render/halftone/kernels/dot_levels.h"
#include "render/halftone/kernels/ink_grid.h"

namespace dithra {

// The level record of the lead-in pair at column x by the zone of the clipped
// window that holds it: set 0 in the margins, the band set in the middle, the
// ramps blended. A column at or past the last zone's end writes nothing.
void ZoneDotValues4(const HtEngine1Work& w, int32_t x, const LineWindow& clipped, const InkRecord& inks,
                    int32_t bandSet, LevelRecord* out);
void ZoneDotValues8(const HtEngine1Work& w, int32_t x, const LineWindow& clipped, const InkRecord& inks,
                    int32_t bandSet, LevelRecord* out);

// Value 2 of the lead-in pair's levels by the zone of `column`: the first
// zone of the clipped window whose end lies beyond it decides (the margins
// read set 0, the middle the band set, the ramps blend the two). Past the
// last zone nothing is written.
void LeadInDotLevels4(int32_t column, const InkRecord& inks, const LineWindow& clipped, const HtEngine1Work& w,
                      int32_t bandSet, LevelRecord* out);
void LeadInDotLevels8(int32_t column, const InkRecord& inks, const LineWindow& clipped, const HtEngine1Work& w,
                      int32_t bandSet, LevelRecord* out);

}  // namespace dithra
