/*
 * Reads entries and the byte list from a private copy of a job data block. Load checks the total
 * size, copies that much and keeps the header's numbers as claimed, so a later call must check
 * them before it reads. Entry lookups go through EntryAt, which turns an index into an offset that
 * fits both the table and the copy.
 */
#include "monitor/core/launch/param_block.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/byte_reader.h"

namespace pellark {
namespace {

// start + length lies inside `size` bytes, computed without overflow.
bool Inside(uint64_t start, uint64_t length, size_t size) { return start <= size && length <= size - start; }

}  // namespace

// Checks nothing itself: the caller must know that four bytes lie at `at`. Load's header check and
// EntryAt provide that.
uint32_t ParamBlock::Word(size_t at) const { return common::LoadU32LE(bytes_.data() + at); }

int ParamBlock::Load(const void* block, size_t available) {
  // Emptied first, so a failed load does not leave an earlier block readable.
  bytes_.clear();
  totalSize_ = tableOffset_ = tableSize_ = entryCount_ = byteListLength_ = 0;
  if (!block || available < kHeaderBytes) return 0;
  const uint32_t total = common::LoadU32LE(static_cast<const uint8_t*>(block));
  if (total == 0 || total < kHeaderBytes || total > available) return 0;
  try {
    bytes_.assign(static_cast<const uint8_t*>(block), static_cast<const uint8_t*>(block) + total);
  } catch (const std::bad_alloc&) {
    bytes_.clear();
    return 0;
  }
  totalSize_ = total;
  tableOffset_ = Word(4);
  tableSize_ = Word(8);
  entryCount_ = Word(16);
  byteListLength_ = Word(20);
  return 1;
}

bool ParamBlock::EntryAt(uint32_t index, size_t& at) const {
  // In 32 bits, index 0x10000000 times 16 would wrap to 0 and pass as the first entry.
  const uint64_t offset = static_cast<uint64_t>(index) * kEntryBytes;
  // The entry must fit whole: a table of 40 bytes holds indexes 0 and 1, as index 2 would need
  // bytes 32 to 47.
  if (!Inside(offset, kEntryBytes, tableSize_)) return false;
  const uint64_t start = static_cast<uint64_t>(tableOffset_) + offset;
  if (!Inside(start, kEntryBytes, bytes_.size())) return false;
  at = static_cast<size_t>(start);
  return true;
}

int ParamBlock::GetEntryInfo(uint32_t index, uint32_t* size, uint32_t* itemId) const {
  if (index >= entryCount_) return -1;
  size_t at = 0;
  if (!EntryAt(index, at)) return 0;
  if (size) *size = Word(at + 4);
  if (itemId) *itemId = Word(at + 8);
  return 1;
}

int ParamBlock::GetEntryData(uint32_t index, void* out, uint32_t length) const {
  if (index >= entryCount_) return -1;
  size_t at = 0;
  if (!EntryAt(index, at)) return 0;
  const uint32_t dataOffset = Word(at);
  // `length` is checked against the block, not against the entry's own data size, which callers
  // get from GetEntryInfo.
  if (dataOffset == 0 || !Inside(dataOffset, length, bytes_.size())) return 0;
  if (length && !out) return 0;
  if (length) std::memcpy(out, bytes_.data() + dataOffset, length);
  return 1;
}

bool ParamBlock::GetEntryText(uint32_t index, std::u16string& text) const {
  text.clear();
  uint32_t size = 0;
  // Comparing with the block before allocating keeps a huge claimed size from asking for that much
  // memory.
  if (GetEntryInfo(index, &size, nullptr) != 1 || size % 2 != 0 || size > bytes_.size()) return false;
  std::vector<uint8_t> data(size);
  if (GetEntryData(index, data.data(), size) != 1) return false;
  text = common::Utf16LeText(data.data(), data.size());
  return true;
}

int64_t ParamBlock::FindEntry(uint32_t itemId) const {
  for (uint32_t i = 0; i < entryCount_; ++i) {
    uint32_t id = 0;
    // Stopping here also bounds the loop when the header claims far more entries than the block
    // holds.
    if (GetEntryInfo(i, nullptr, &id) != 1) return -1;  // the rest of the table is outside the block
    if (id == itemId) return i;
  }
  return -1;
}

int ParamBlock::GetByteList(void* out, uint32_t outSize) const {
  const uint64_t start = static_cast<uint64_t>(tableOffset_) + tableSize_;
  // The loaded check matters: without a block all numbers are 0, and an empty range at 0 would
  // pass as inside.
  if (!IsLoaded() || !Inside(start, byteListLength_, bytes_.size())) return 0;
  if (outSize < byteListLength_ || (byteListLength_ && !out)) return 0;
  if (byteListLength_) std::memcpy(out, bytes_.data() + start, byteListLength_);
  return 1;
}

bool ParamBlock::ByteListHolds(uint8_t value) const {
  const uint64_t start = static_cast<uint64_t>(tableOffset_) + tableSize_;
  if (!IsLoaded() || !Inside(start, byteListLength_, bytes_.size())) return false;
  const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(start);
  const auto last = first + static_cast<std::ptrdiff_t>(byteListLength_);
  return std::find(first, last, value) != last;
}

}  // namespace pellark
