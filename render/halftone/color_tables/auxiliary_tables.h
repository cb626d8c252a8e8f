// The two auxiliary resources the stage machine may load before the colour
// table: an RGB -> RGB table (into a ClutBlock) and a gamma-and-matrix
// table. Both are tagged tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/lut_records/lut_separation.h"

namespace dithra {

// Fills `b` from the table's last 'clut' section (three axes; at least three
// channels): 0, 768, 257 / 258, or 259 / 260 when an earlier table of the
// block cannot be released.
uint32_t ReadClutBlock(LutSeparation* s, const uint8_t* table, size_t size, ClutBlock* b);

// Fills s->clutGamma ('gama') and s->clutMatrix (the 'clut' section's nine
// values): 0, or 768 when either is missing or outside the table.
uint32_t ReadGammaClut(LutSeparation* s, const uint8_t* table, size_t size);

}  // namespace dithra
