// The tagged parameter block: a directory of tagged sections that fill the
// kind-7 separation's ink-parameter record. Every offset in it is checked
// against the block's real size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/mode7/ink_param_record.h"

namespace dithra {

// Walks the directory in order; a known section is read where its entry
// points, an unknown tag is skipped. 0, or 768 for a block or section the
// data's rules refuse.
uint32_t ReadTaggedParamBlock(const uint8_t* block, size_t size, InkParamRecord& record);

}  // namespace dithra
