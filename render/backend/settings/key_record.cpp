/*
 * Holds at most 64 keys, searched linearly; Set overwrites a known id, so an id never has two
 * entries.
 */
#include "render/backend/settings/key_record.h"

namespace chromel {

void KeyRecord::Set(uint16_t id, int32_t value) {
  uint16_t word = static_cast<uint16_t>(static_cast<uint32_t>(value));
  for (int i = 0; i < count_; ++i) {
    if (entries_[i].id == id) {
      entries_[i].value = word;
      return;
    }
  }
  // When the record is full a new id is dropped, and Get then returns 0xFFFF for it.
  if (count_ < kCapacity) entries_[count_++] = Entry{id, word};
}

uint16_t KeyRecord::Get(uint16_t id) const {
  for (int i = 0; i < count_; ++i) {
    if (entries_[i].id == id) return entries_[i].value;
  }
  return 0xFFFF;
}

bool KeyRecord::Defines(uint16_t id) const {
  for (int i = 0; i < count_; ++i) {
    if (entries_[i].id == id) return true;
  }
  return false;
}

}  // namespace chromel
