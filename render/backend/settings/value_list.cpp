/*
 * Appends to a fixed array until it is full, and looks up values by scanning from the oldest
 * entry.
 */
#include "render/backend/settings/value_list.h"

namespace chromel {

bool ValueList::Append(int16_t id, int16_t value) {
  if (count_ >= kCapacity) return false;
  items_[count_++] = Item{id, value};
  return true;
}

int16_t ValueList::Find(int16_t id) const {
  for (int i = 0; i < count_; ++i) {
    if (items_[i].id == id) return items_[i].value;
  }
  return -1;
}

}  // namespace chromel
