// The items one start id yields: at most 99 {id, value} pairs in chain
// order, with a read cursor for the handlers that walk them in order.
#pragma once

#include <cstdint>

namespace chromel {

class ValueList {
 public:
  static constexpr int kCapacity = 99;

  struct Item {
    int16_t id;
    int16_t value;
  };

  // False when the list is full: the 100th item is refused.
  bool Append(int16_t id, int16_t value);
  // The value of the first item with `id`, or -1.
  int16_t Find(int16_t id) const;
  int count() const { return count_; }
  const Item& at(int index) const { return items_[index]; }

  // Cursor.
  void Rewind() { cursor_ = 0; }
  bool Valid() const { return cursor_ < count_; }
  int16_t CurrentId() const { return items_[cursor_].id; }
  int16_t CurrentValue() const { return items_[cursor_].value; }
  void Advance() {
    if (cursor_ < count_) ++cursor_;
  }

 private:
  Item items_[kCapacity] = {};
  int count_ = 0;
  int cursor_ = 0;
};

}  // namespace chromel
