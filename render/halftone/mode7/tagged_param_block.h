// The tagged parameter block: a directory of tagged sections that fill the
// kind-7 separation's ink-parameter record. Every offset in it is checked
// against the block's real size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/mode7/ink_param_record.h"

namespace dithra {

// A section: its bytes from the section start to the end of the block.
struct Section {
  const uint8_t* data;
  size_t size;
};

uint32_t ReadTaggedParamBlock(const uint8_t* block, size_t size, InkParamRecord& record);

uint32_t ReadInkdSection(Section s, InkParamRecord& record);
uint32_t ReadAbwpSection(Section s, InkParamRecord& record);
uint32_t ReadCtcnSection(Section s, InkParamRecord& record);
uint32_t ReadCtcnRanges(Section s, ToningTable& table);
uint32_t ReadCtcnAbscissae(Section s, ToningTable& table);
uint32_t ReadCtcnOrdinates(Section s, ToningTable& table);

}  // namespace dithra
