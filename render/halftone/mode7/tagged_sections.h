// The sections a tagged parameter block may carry: each known tag with the
// bytes its reader needs at least (the tag included) and the reader that
// fills its part of the ink-parameter record. The directory walk checks the
// tag and the minimum size before a reader runs, so a reader loads fields
// inside its minimum without checks and bounds only what reaches further.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/mode7/ink_param_record.h"
#include "render/halftone/support/block_fields.h"

namespace dithra {

struct TaggedSection {
  char tag[5];  // four letters
  size_t minimumSize;
  // `section` runs from the section's tag to the end of the block.
  uint32_t (*read)(const BlockFields& section, InkParamRecord& record);
};

// The known section named by the four bytes at `tag`; null for a tag the
// walk skips.
const TaggedSection* FindTaggedSection(const uint8_t* tag);

}  // namespace dithra
