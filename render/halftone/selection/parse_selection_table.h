// The lookup-table separation's first resource: the halftone selection
// table. The row that matches the job names every further resource of the
// separation's chain.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/lut_records/lut_separation.h"

namespace dithra {

// Parses `size` bytes of text, matches the job (s->config, s->sep and
// s->docTypeCode) and fills the separation and its record from the last
// matching row. Returns that row's CMM-ID; 0 with *error set on failure
// (768 for the text or no match, 257..260 for the buffers).
uint32_t ParseSelectionTableLut(LutSeparation* s, const uint8_t* text, size_t size, uint32_t* error);

}  // namespace dithra
