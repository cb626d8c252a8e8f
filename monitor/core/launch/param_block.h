// The job data block the driver hands to the exports and that instances pass
// to each other: a header of six little-endian 32-bit numbers (total size,
// entry table offset, table size, reserved, entry count, byte-list length), a
// table of 16-byte entries (data offset, data size, item id, reserved) and a
// byte list right behind the table. The block comes from outside: it is
// copied only as far as the caller says it reaches, and every offset and
// size is checked against the copy. Platform-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pellark {

class ParamBlock {
 public:
  static constexpr size_t kHeaderBytes = 24;
  static constexpr size_t kEntryBytes = 16;

  // Copies the block: its total size, which must lie between the header's
  // size and `available`. 1 on success; 0 for a null block, a total of 0, a
  // total beyond `available` or below the header, or no memory.
  int Load(const void* block, size_t available);

  // 1 with the entry's data size and item id; -1 when the index is not
  // below the entry count; 0 when the entry lies outside the table or block.
  int GetEntryInfo(uint32_t index, uint32_t* size, uint32_t* itemId) const;
  // Copies `length` bytes from the entry's data. 1 on success; -1 for an
  // index not below the count; 0 for an entry outside the table, data offset
  // 0, or data that does not lie inside the block.
  int GetEntryData(uint32_t index, void* out, uint32_t length) const;
  // The entry's data as UTF-16 text, ending at its first zero or its size.
  // False as GetEntryData fails, and for an odd data size.
  bool GetEntryText(uint32_t index, std::u16string& text) const;
  // The index of the first entry with `itemId`, or -1.
  int64_t FindEntry(uint32_t itemId) const;
  // Copies the byte list; 1 on success, 0 when `out` is smaller than the list
  // or the list does not lie inside the block.
  int GetByteList(void* out, uint32_t outSize) const;
  // True when the byte list holds `value`; false when the list does not lie
  // inside the block, whatever length the header claims for it.
  bool ByteListHolds(uint8_t value) const;

  bool IsLoaded() const { return !bytes_.empty(); }
  uint32_t TotalSize() const { return totalSize_; }
  uint32_t EntryCount() const { return entryCount_; }
  uint32_t ByteListLength() const { return byteListLength_; }

 private:
  // The entry's offset in the block, or false when it is outside the table
  // or the block.
  bool EntryAt(uint32_t index, size_t& at) const;
  uint32_t Word(size_t at) const;

  std::vector<uint8_t> bytes_;
  uint32_t totalSize_ = 0;
  uint32_t tableOffset_ = 0;
  uint32_t tableSize_ = 0;
  uint32_t entryCount_ = 0;
  uint32_t byteListLength_ = 0;
};

}  // namespace pellark
