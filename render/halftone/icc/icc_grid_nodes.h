// The profile's node positions brought to the 8-bit scale and checked: the
// whole use of a profile that carries node positions but no table.
#pragma once

#include <cstdint>

#include "render/halftone/lut_records/lut_separation.h"

namespace dithra {

// Shifts every axis's positions right by 8 (the last of each axis 255).
void ScaleIccNodesTo8Bit(IccState& st);

// The check of the first axis's 8-bit positions: 0, or 768 when they do
// not spread into distinct steps (too few nodes below 85 or 210).
uint32_t CheckIccNodes(const IccState& st);

// 0, or 768 without object or record or when the check fails.
uint32_t UseIccGridNodes(LutSeparation* s);

}  // namespace dithra
