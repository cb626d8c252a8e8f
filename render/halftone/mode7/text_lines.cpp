/*
 * Cuts a byte text into cleaned lines and those into fields. The cursor fixes the end of the text
 * at construction, and each ReadTextLine call copies one line and moves the cursor on to the next.
 * SplitFields stores pointers into the line it is given, so that buffer must stay unchanged while
 * the fields are in use.
 */
#include "render/halftone/mode7/text_lines.h"

#include <cstring>

namespace dithra {
namespace {

bool IsLineEnd(uint8_t c) { return c == '\r' || c == '\n'; }

}  // namespace

TextCursor::TextCursor(const uint8_t* text, size_t size) : text_(text), end_(0) {
  // A null text leaves end_ at 0, so AtEnd holds at once and no byte is read.
  if (!text) return;
  while (end_ < size && text[end_] != 0 && text[end_] != 26) ++end_;
}

void TextCursor::SkipPhysicalLine() {
  while (!AtEnd() && !IsLineEnd(text_[pos_])) ++pos_;
  while (!AtEnd() && IsLineEnd(text_[pos_])) ++pos_;
}

int32_t ReadTextLine(TextCursor& cursor, char* line, size_t capacity, bool atJoins) {
  size_t n = 0;
  bool tooLong = false;
  size_t pos = cursor.position();
  while (pos < cursor.end() && (cursor.At(pos) == ' ' || cursor.At(pos) == '\t')) ++pos;
  while (pos < cursor.end()) {
    uint8_t c = cursor.At(pos);
    if (IsLineEnd(c)) break;
    if (atJoins && c == '@') {
      // The join leaves one space: "ab@note", a line end and "cd" read as "ab cd".
      c = ' ';
      while (pos < cursor.end() && !IsLineEnd(cursor.At(pos))) ++pos;
      while (pos < cursor.end() && IsLineEnd(cursor.At(pos))) ++pos;
    } else {
      ++pos;
      if (c == '\t') c = ' ';
    }
    if (n + 1 < capacity) {
      line[n++] = static_cast<char>(c);
    } else {
      // Reading goes on after an overflow, so the cursor still ends at the next line.
      tooLong = true;
    }
  }
  while (pos < cursor.end() && IsLineEnd(cursor.At(pos))) ++pos;
  cursor.Seek(pos);
  line[n] = '\0';
  if (tooLong) return -1;
  return static_cast<int32_t>(SqueezeSpaces(line));
}

size_t SqueezeSpaces(char* text) {
  size_t out = 0;
  for (size_t in = 0; text[in] != '\0'; ++in) {
    if (text[in] == ' ' && out > 0 && text[out - 1] == ' ') continue;
    text[out++] = text[in];
  }
  if (out > 0 && text[out - 1] == ' ') --out;
  text[out] = '\0';
  return out;
}

void SplitFields(const char* line, size_t length, LineFields* out) {
  out->count = 0;
  out->overflow = false;
  size_t start = 0;
  while (start < length) {
    size_t end = start;
    while (end < length && line[end] != ' ') ++end;
    if (out->count == LineFields::kMax) {
      out->overflow = true;
      return;
    }
    out->field[out->count] = line + start;
    out->length[out->count] = end - start;
    ++out->count;
    // Steps over one space; a second one would yield an empty field.
    start = end + 1;
  }
}

bool FieldIs(const char* field, size_t length, const char* text) {
  return std::strlen(text) == length && std::memcmp(field, text, length) == 0;
}

}  // namespace dithra
