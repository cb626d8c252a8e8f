// Logical lines of the kind-7 separation's text resources. Both texts end
// at the byte 26, a NUL or the end of the data, whichever comes first; a
// line ends at CR or LF.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dithra {

class TextCursor {
 public:
  TextCursor(const uint8_t* text, size_t size);
  bool AtEnd() const { return pos_ >= end_; }
  size_t position() const { return pos_; }
  void Seek(size_t pos) { pos_ = pos > end_ ? end_ : pos; }
  // The byte at `pos`, 0 at or past the end of the text.
  uint8_t At(size_t pos) const { return pos < end_ ? text_[pos] : 0; }
  size_t end() const { return end_; }
  // Moves past the rest of the current physical line and its CR and LF bytes.
  void SkipPhysicalLine();

 private:
  const uint8_t* text_;
  size_t end_;
  size_t pos_ = 0;
};

// Reads one logical line into `line` (room for `capacity` bytes with the
// terminator): leading spaces and tabs skipped, tabs read as spaces, runs of
// spaces squeezed to one and one space at the end removed; then every CR
// and LF after it is skipped. With `atJoins` an '@' starts a comment: it
// reads as a space, the rest of its physical line and its line end are
// skipped and the line goes on with the next physical line.
// The line's length, or -1 when it has more than capacity - 1 characters
// (read before squeezing).
int32_t ReadTextLine(TextCursor& cursor, char* line, size_t capacity, bool atJoins);

// Collapses runs of spaces into one and removes one space at the end, in
// place; the new length.
size_t SqueezeSpaces(char* text);

// The fields of a squeezed line, split at single spaces.
struct LineFields {
  static constexpr int kMax = 512;  // a 1023-character line has fewer
  const char* field[kMax];
  size_t length[kMax];
  int count = 0;
  bool overflow = false;  // more than kMax fields
};
// Splits `line` (of `length` characters) at spaces; an empty line has no field.
void SplitFields(const char* line, size_t length, LineFields* out);

// True when the `length` characters equal the NUL-terminated `text`.
bool FieldIs(const char* field, size_t length, const char* text);

}  // namespace dithra
