// The directory of a tagged table: a count at 20 and, from 24, entries of a
// four-character tag and the offset of its section from the table's start.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/support/block_fields.h"

namespace dithra {

class TaggedDirectory {
 public:
  // False when the count or any section offset lies outside the table (a
  // section must at least hold its own tag).
  bool Read(const BlockFields& table);
  static constexpr size_t kAbsent = SIZE_MAX;
  // The section offset of the last entry with `tag`; kAbsent when there is none.
  size_t Find(const char (&tag)[5]) const;
  // The section offset of the last entry with either tag; kAbsent when none.
  size_t FindEither(const char (&tag)[5], const char (&other)[5]) const;

 private:
  const BlockFields* table_ = nullptr;
  uint32_t count_ = 0;
};

}  // namespace dithra
