// A cursor over the ic_data text, bounded by the resource's real size: the
// text carries no length of its own, so running off its end is a format
// error like any other.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dithra {

class IcTextCursor {
 public:
  IcTextCursor(const uint8_t* text, size_t size) : text_(text), size_(text ? size : 0) {}

  size_t position() const { return pos_; }
  bool AtEnd() const { return pos_ >= size_; }
  // The byte at the cursor, -1 at the end.
  int Peek() const { return AtEnd() ? -1 : text_[pos_]; }
  void Advance(size_t n) { pos_ = n > size_ - pos_ ? size_ : pos_ + n; }

  // Whitespace is any byte 0x00..0x20.
  void SkipSpace();
  // Consumes `c` when it is next.
  bool Expect(char c);
  // Consumes the characters of `s` when they are next.
  bool ExpectText(const char* s);
  // Moves to the next `c` (not consumed): false when there is none.
  bool SkipTo(char c);

  // A word: a byte 'A' (0x41) or above, then bytes 0x41 or above and
  // digits. Copies it NUL-terminated into out (room for max + 1 bytes):
  // its length, or 0 when no word starts here or it is longer than max.
  size_t ReadWord(char* out, size_t max);
  // The same without digits: a run of bytes 'A' or above.
  size_t ReadLetters(char* out, size_t max);
  // 1 to 10 decimal digits, taken modulo 2^32: false when the cursor is
  // not at a digit or there are more digits.
  bool ReadNumber(uint32_t* out);

 private:
  size_t Read(char* out, size_t max, bool digits);

  const uint8_t* text_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace dithra
