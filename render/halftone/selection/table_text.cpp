/*
 * Splits the table's text into lines and tokens without copying it, and turns tokens into numbers
 * and field texts. One position moves forward through the buffer; ReadTableToken does not leave
 * the current line, so callers need NextLine to go on. Tokens are pointers into the caller's bytes
 * with a length and no terminator, and they are valid only as long as that buffer.
 */
#include "render/halftone/selection/table_text.h"

#include <cstring>
#include <limits>

namespace dithra {
namespace {

bool IsSeparator(char c) { return c == '\t' || c == ' '; }
bool IsTokenChar(char c) { return c != '\t' && c != ' ' && c != '\r' && c != '\n' && c != '@'; }

}  // namespace

TableText::TableText(const uint8_t* data, size_t size) : text_(reinterpret_cast<const char*>(data)), end_(0) {
  if (!data) return;
  while (end_ < size && data[end_] != 0 && data[end_] != 0x1A) ++end_;
}

bool TableText::IsLineEnd(size_t pos) const {
  if (pos >= end_ || text_[pos] == '\n') return true;
  return text_[pos] == '\r' && (pos + 1 >= end_ || text_[pos + 1] == '\n');
}

TableToken TableText::ReadTableToken(bool atIsSpace) {
  TableToken token;
  // Tabs, spaces and a CR that does not end the line separate tokens; in a
  // line read whole, so does '@'.
  while (!IsLineEnd(pos_) && (IsSeparator(text_[pos_]) || text_[pos_] == '\r' || (atIsSpace && text_[pos_] == '@'))) {
    ++pos_;
  }
  if (IsLineEnd(pos_)) return token;
  size_t start = pos_;
  while (!IsLineEnd(pos_) && IsTokenChar(text_[pos_])) ++pos_;
  token.text = text_ + start;
  token.length = pos_ - start;
  if (!atIsSpace && !IsLineEnd(pos_) && text_[pos_] == '@') {
    token.continues = true;
    while (!IsLineEnd(pos_)) ++pos_;  // the rest of the line is skipped
  }
  return token;
}

bool TableText::NextLine() {
  while (pos_ < end_ && text_[pos_] != '\n') ++pos_;
  if (pos_ >= end_) return false;
  ++pos_;
  // False too when the newline was the last character, so a final line break does not open one
  // more empty line.
  return pos_ < end_;
}

bool TableText::FindDoubleSlash() {
  for (size_t i = pos_; i + 1 < end_; ++i) {
    if (text_[i] == '/' && text_[i + 1] == '/') {
      pos_ = i + 2;
      return true;
    }
  }
  return false;
}

char TableText::Peek() const { return pos_ < end_ ? text_[pos_] : '\0'; }

int32_t ParseDecimal(const TableToken& token, bool* overflow) {
  constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  bool negative = false;
  bool saturated = false;
  for (size_t i = 0; i < token.length; ++i) {
    char c = token.text[i];
    if (c == '-') {
      negative = true;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      // Clamping after each digit keeps the next multiplication within 64 bits however long the
      // token is: 99999999999 passes the limit at its tenth digit and stays at 2147483647.
      if (value > kLimit) {
        value = kLimit;
        saturated = true;
      }
    }
  }
  // Set but never cleared here, so one flag can collect the outcome of many calls.
  if (saturated && overflow) *overflow = true;
  return static_cast<int32_t>(negative ? -value : value);
}

bool CopyText(const TableToken& token, char* field, size_t width) {
  // A 12-byte field takes 11 characters; on refusal the field is left as it was.
  if (token.length >= width) return false;
  if (token.length) std::memcpy(field, token.text, token.length);
  field[token.length] = '\0';
  return true;
}

uint32_t CompareText(const TableToken& token, const char* text) {
  size_t n = std::strlen(text);
  return (n == token.length && (n == 0 || std::memcmp(token.text, text, n) == 0)) ? 0u : 1u;
}

}  // namespace dithra
