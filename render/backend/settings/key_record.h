// The selection key values of one start id. Keys are compared as 16-bit
// words; a key the record does not define reads as -1, which only a -1 cell
// matches.
#pragma once

#include <cstdint>

namespace chromel {

class KeyRecord {
 public:
  static constexpr int kCapacity = 64;

  // Defines (or redefines) key `id`.
  void Set(uint16_t id, int32_t value);
  // The key's value as a 16-bit word; 0xFFFF when undefined.
  uint16_t Get(uint16_t id) const;
  bool Defines(uint16_t id) const;
  int count() const { return count_; }

 private:
  struct Entry {
    uint16_t id;
    uint16_t value;
  };
  Entry entries_[kCapacity] = {};
  int count_ = 0;
};

// A key cell matches when it is -1 or equal to the key's word.
inline bool KeyCellMatches(uint16_t cell, uint16_t key) { return cell == 0xFFFF || cell == key; }

}  // namespace chromel
