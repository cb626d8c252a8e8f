/*
 * Steps through a bounded byte text for the key and section readers. At the end Peek gives -1,
 * which passes none of the character tests, so the loops stop there without a check of their own.
 * A failed Expect or ExpectText leaves the cursor in place, but SkipTo and the word and number
 * readers may have moved it.
 */
#include "render/halftone/icdata/ic_text_cursor.h"

namespace dithra {
namespace {

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
// Takes in '_' and the lower-case letters, so "h_res" is one word.
bool StartsWord(int c) { return c >= 'A'; }

}  // namespace

void IcTextCursor::SkipSpace() {
  while (!AtEnd() && text_[pos_] <= 0x20) ++pos_;
}

bool IcTextCursor::Expect(char c) {
  if (Peek() != static_cast<uint8_t>(c)) return false;
  ++pos_;
  return true;
}

bool IcTextCursor::ExpectText(const char* s) {
  size_t n = 0;
  for (; s[n]; ++n) {
    if (pos_ + n >= size_ || text_[pos_ + n] != static_cast<uint8_t>(s[n])) return false;
  }
  pos_ += n;
  return true;
}

bool IcTextCursor::SkipTo(char c) {
  while (!AtEnd()) {
    if (text_[pos_] == static_cast<uint8_t>(c)) return true;
    ++pos_;
  }
  return false;
}

size_t IcTextCursor::ReadWord(char* out, size_t max) { return Read(out, max, true); }
size_t IcTextCursor::ReadLetters(char* out, size_t max) { return Read(out, max, false); }

size_t IcTextCursor::Read(char* out, size_t max, bool digits) {
  if (!StartsWord(Peek())) return 0;
  size_t n = 0;
  while (StartsWord(Peek()) || (digits && IsDigit(Peek()))) {
    // Too long: the cursor is left inside the word and out has no NUL.
    if (n == max) return 0;
    out[n++] = static_cast<char>(text_[pos_++]);
  }
  out[n] = '\0';
  return n;
}

bool IcTextCursor::ReadNumber(uint32_t* out) {
  if (!IsDigit(Peek())) return false;
  uint32_t value = 0;
  int digits = 0;
  while (IsDigit(Peek())) {
    if (++digits > 10) return false;
    // Ten digits can wrap: 4294967297 becomes 1.
    value = value * 10 + static_cast<uint32_t>(text_[pos_++] - '0');
  }
  *out = value;
  return true;
}

}  // namespace dithra
