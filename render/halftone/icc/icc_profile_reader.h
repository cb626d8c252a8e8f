// Reads an RGB device-correction profile (big-endian, version-2 tag types)
// into the separation's IccState: its A2B lookup table for the rendering
// intent, and the private 'iptg' switches and 'grdi' node positions. Every
// read is bounded by the bytes the profile really has.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/lut_records/lut_separation.h"

namespace dithra {

// Header and tag-table checks, then the tags: 0, or 768 for any fault,
// 257 / 258 when the table cannot be allocated.
uint32_t ReadIccProfile(LutSeparation* s, const uint8_t* profile, size_t size);

// An "mft1" (lut8) or "mft2" (lut16) tag of `size` bytes: its grid into
// s.icc.table, uniform node positions. 0, 768, 257 / 258.
uint32_t ReadLutTag(LutSeparation* s, const uint8_t* tag, size_t size);

// The three 'iptg' values: 0 or 768.
uint32_t ReadIptgTag(LutSeparation* s, const uint8_t* tag, size_t size);

// The 'grdi' node positions, the same for all three axes: 0 or 768 (a
// count outside 2..64, or unlike the table's grid, positions that do not
// rise strictly or lie above the stated maximum, an unknown maximum).
uint32_t ReadGrdiTag(LutSeparation* s, const uint8_t* tag, size_t size);

}  // namespace dithra
