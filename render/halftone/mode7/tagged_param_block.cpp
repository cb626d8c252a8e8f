/*
 * Walks a directory of tag and offset pairs and hands each known section to its reader, which
 * fills part of one shared record. The walk stops at the first refusal, and what earlier sections
 * wrote stays in the record. A tag listed twice is read twice, so the later values replace the
 * earlier ones.
 */
#include "render/halftone/mode7/tagged_param_block.h"

#include <cstring>

#include "render/halftone/mode7/tagged_sections.h"
#include "render/halftone/support/block_fields.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr uint64_t kCountOffset = 20;
constexpr uint64_t kDirectoryOffset = 24;
constexpr uint64_t kEntrySize = 8;  // tag, then the section's offset from the block start

}  // namespace

int32_t FindInkSlot(const InkParamRecord& record, uint32_t code) {
  for (int32_t i = 0; i < 8; ++i) {
    if (record.inkCodes[i] == code) return i;
  }
  return -1;
}

uint32_t ReadTaggedParamBlock(const uint8_t* data, size_t size, InkParamRecord& record) {
  const BlockFields block(data, size);
  if (!block.Has(0, kDirectoryOffset)) return kBadData;
  // A count below one reads nothing.
  const int32_t count = static_cast<int32_t>(block.LoadU32LE(kCountOffset));
  for (int32_t k = 0; k < count; ++k) {
    const uint64_t entry = kDirectoryOffset + kEntrySize * static_cast<uint64_t>(k);
    if (!block.Has(entry, kEntrySize)) return kBadData;
    // An unknown tag is skipped before its offset is looked at, so that offset may hold anything.
    const TaggedSection* known = FindTaggedSection(block.At(entry));
    if (!known) continue;
    const int32_t offset = static_cast<int32_t>(block.LoadU32LE(entry + 4));
    if (offset < 0 || !block.Has(static_cast<uint64_t>(offset), known->minimumSize)) return kBadData;
    const BlockFields section(block.At(static_cast<uint64_t>(offset)), block.size() - static_cast<uint64_t>(offset));
    // The section must repeat the tag its directory entry gave.
    if (std::memcmp(section.At(0), known->tag, 4) != 0) return kBadData;
    const uint32_t code = known->read(section, record);
    if (code != kOk) return code;
  }
  return kOk;
}

}  // namespace dithra
