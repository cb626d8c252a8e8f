// Colour tables of the header layout (version byte '1', '2', '3', or 0x80
// for four axes): fixed header fields, some of them big-endian, then node
// positions, node data, the gray diagonal's black values, and by version
// the gray table and the tone curve.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/lut_records/lut_separation.h"

namespace dithra {

constexpr uint8_t kFourAxisVersion = 0x80;

// Reads `size` bytes into the record and the object: 0, 768 for a table
// outside its limits, 257..260 for memory.
uint32_t ReadHeaderColorTable(LutSeparation* s, const uint8_t* table, size_t size);

}  // namespace dithra
