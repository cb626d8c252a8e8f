/*
 * Checks a tagged table's directory once, so that lookups can load entries without further checks.
 * The BlockFields given to Read must outlive the directory, which keeps only its address.
 */
#include "render/halftone/color_tables/tagged_directory.h"

#include <cstring>

namespace dithra {
namespace {

constexpr size_t kCountOffset = 20;
constexpr size_t kFirstEntry = 24;
constexpr size_t kEntrySize = 8;

}  // namespace

bool TaggedDirectory::Read(const BlockFields& table) {
  table_ = nullptr;
  count_ = 0;
  if (!table.Has(kCountOffset, 4)) return false;
  uint32_t count = table.LoadU32LE(kCountOffset);
  // Multiplied in 64 bits: a count of 0x20000000 times 8 would wrap to 0 in 32 bits and pass.
  if (!table.Has(kFirstEntry, static_cast<uint64_t>(count) * kEntrySize)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = table.LoadU32LE(kFirstEntry + i * kEntrySize + 4);
    if (!table.Has(offset, 4)) return false;
  }
  table_ = &table;
  count_ = count;
  return true;
}

size_t TaggedDirectory::Find(const char (&tag)[5]) const { return FindEither(tag, tag); }

size_t TaggedDirectory::FindEither(const char (&tag)[5], const char (&other)[5]) const {
  // Runs backwards so that the later entry wins; a count of 0 never touches the null table_.
  for (uint32_t i = count_; i-- > 0;) {
    const size_t entry = kFirstEntry + i * kEntrySize;
    if (std::memcmp(table_->At(entry), tag, 4) == 0 || std::memcmp(table_->At(entry), other, 4) == 0) {
      return table_->LoadU32LE(entry + 4);
    }
  }
  return kAbsent;
}

}  // namespace dithra
