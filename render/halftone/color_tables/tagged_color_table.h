// Colour tables of the tagged layout (version byte '5'): a directory of
// sections, each found by its tag; unknown sections are skipped and a tag
// that occurs twice takes its later entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/lut_records/lut_separation.h"

namespace dithra {

// Reads `size` bytes into the record and the object: 0, 768 for a table
// outside its limits or without a section it needs, 257..260 for memory.
uint32_t ReadTaggedColorTable(LutSeparation* s, const uint8_t* table, size_t size);

}  // namespace dithra
