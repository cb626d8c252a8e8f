// The token reader of the halftone selection table's text. Lines end at
// CR LF or LF; the text ends at a NUL byte, the byte 0x1A or the end of the
// data, whichever comes first. A token is a run of characters other than
// tab, space, CR, LF, NUL, 0x1A and '@'; an '@' continues a list on the next
// line (the rest of its line is skipped).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dithra {

struct TableToken {
  const char* text = nullptr;
  size_t length = 0;  // 0: the line (or the text) had no further token
  bool continues = false;  // an '@' followed: the list goes on on the next line
};

class TableText {
 public:
  TableText(const uint8_t* data, size_t size);

  // The next token of the current line (empty at its end; the position then
  // stays at the line's end). `atIsSpace`: the line is read whole, so an '@'
  // separates tokens like a space instead of continuing the list.
  TableToken ReadTableToken(bool atIsSpace = false);
  // Moves to the start of the next line; false when the text has ended.
  bool NextLine();
  // Moves past the first "//" of the text; false when there is none.
  bool FindDoubleSlash();
  // The character at the position, 0 at the end of the text.
  char Peek() const;
  bool AtEnd() const { return pos_ >= end_; }

 private:
  bool IsLineEnd(size_t pos) const;

  const char* text_;
  size_t end_;  // where the text ends: the first NUL or 0x1A, or the size
  size_t pos_ = 0;
};

// The number rule: the token's digits read as decimal, accumulated wide and
// saturated to the 32-bit range (*overflow set when that happened); a '-'
// anywhere makes the value negative; other characters are ignored; an empty
// token reads as 0.
int32_t ParseDecimal(const TableToken& token, bool* overflow);

// Copies the token into a text field of `width` bytes (NUL-terminated):
// false when it does not fit (width - 1 characters at most).
bool CopyText(const TableToken& token, char* field, size_t width);

// 0 when the token equals the NUL-terminated text, 1 otherwise.
uint32_t CompareText(const TableToken& token, const char* text);

}  // namespace dithra
