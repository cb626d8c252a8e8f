/*
 * Splits the bytes of a status data file into entries, and entry values into fields and numbers.
 * ReadSectionEntries pulls trimmed, comment-free lines from a LineCursor and keeps the key and
 * value of the usable ones in the wanted section; the field functions take one such value apart.
 * No state outlives a call, and malformed input gives an empty or shortened result, not an error.
 */
#include "monitor/core/datafile/dat_text.h"

#include <cstdint>
#include <limits>

namespace pellark {

bool IsDatSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string TrimDat(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsDatSpace(text[begin])) ++begin;
  while (end > begin && IsDatSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool EqualsNoCaseAscii(const std::string& a, const std::string& b) { return UpperAscii(a) == UpperAscii(b); }

namespace {

// Walks the file line by line: each line ends at a line feed (the last one
// may lack it), loses everything from its first semicolon on and is trimmed.
class LineCursor {
 public:
  // A null pointer counts as zero bytes, so Next returns false at once.
  LineCursor(const char* data, size_t size) : data_(data), size_(data ? size : 0) {}

  bool Next(std::string& line) {
    if (pos_ >= size_) return false;
    size_t end = pos_;
    while (end < size_ && data_[end] != '\n') ++end;
    std::string raw(data_ + pos_, end - pos_);
    pos_ = end < size_ ? end + 1 : end;
    // Quotes do not protect a semicolon: "a;b" is cut to "a, which then no longer counts as
    // quoted.
    size_t comment = raw.find(';');
    if (comment != std::string::npos) raw.resize(comment);
    line = TrimDat(raw);
    return true;
  }

 private:
  const char* data_;
  size_t size_;
  size_t pos_ = 0;
};

bool IsSectionEnd(const std::string& line) { return !line.empty() && line.front() == '[' && line.back() == ']'; }

}  // namespace

std::vector<DatEntryLine> ReadSectionEntries(const char* data, size_t size, const std::string& name) {
  std::vector<DatEntryLine> entries;
  LineCursor cursor(data, size);
  std::string line;
  // Lines are trimmed outside the brackets only, so "[ Install ]" does not match the name Install.
  const std::string header = "[" + name + "]";
  bool found = false;
  while (cursor.Next(line)) {
    if (line.empty()) continue;
    if (EqualsNoCaseAscii(line, header)) {
      found = true;
      break;
    }
  }
  if (!found) return entries;
  // The cursor is shared with the loop above, so reading resumes on the line after the header.
  while (cursor.Next(line)) {
    if (line.empty()) continue;
    // A second header of the same name ends the section too, and what follows it is not read.
    if (IsSectionEnd(line)) break;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The split is at the first equals sign; later ones stay in the value.
    DatEntryLine entry{TrimDat(line.substr(0, eq)), TrimDat(line.substr(eq + 1))};
    if (entry.key.empty() || entry.value.empty()) continue;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string DatField(const std::string& value, size_t index) {
  size_t start = 0;
  for (size_t field = 0;; ++field) {
    if (start > value.size()) return std::string();
    size_t end;
    // After a trailing comma start equals the size, so the bound is tested before the character.
    // The quote must be the field's very first byte: a blank before it lets commas inside the
    // quotes cut.
    if (start < value.size() && value[start] == '"') {
      // A quoted field may hold commas until its closing quote.
      size_t close = value.find('"', start + 1);
      end = close == std::string::npos ? std::string::npos : value.find(',', close + 1);
    } else {
      end = value.find(',', start);
    }
    if (end == std::string::npos) end = value.size();
    if (field == index) {
      std::string cut = value.substr(start, end - start);
      std::string collapsed;
      collapsed.reserve(cut.size());
      // Of each pair one quote is kept: "say ""hi""" becomes "say "hi"", whose outer quotes
      // UnquoteDat can still strip.
      for (size_t i = 0; i < cut.size(); ++i) {
        collapsed.push_back(cut[i]);
        if (cut[i] == '"' && i + 1 < cut.size() && cut[i + 1] == '"') ++i;
      }
      return TrimDat(collapsed);
    }
    if (end >= value.size()) return std::string();  // no further field
    start = end + 1;
  }
}

bool IsQuotedDat(const std::string& field) { return field.size() >= 2 && field.front() == '"' && field.back() == '"'; }

std::string UnquoteDat(const std::string& field) {
  if (!IsQuotedDat(field)) return std::string();
  return field.substr(1, field.size() - 2);
}

// Text without a leading digit gives 0, as do a bare sign and a bare "0x".
int32_t ParseDatNumber(const std::string& field) {
  size_t i = 0;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  int base = 10;
  if (i + 1 < field.size() && field[i] == '0' && (field[i + 1] == 'x' || field[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Accumulate in 64 bits and stop growing once past the 32-bit range.
  const int64_t limit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
  int64_t magnitude = 0;
  for (; i < field.size(); ++i) {
    char c = field[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      break;
    }
    if (digit >= base) break;
    magnitude = magnitude * base + digit;
    // The cap is 2147483648, one above the largest int32_t, so that -0x80000000 is still exact
    // after negation. Capping at every digit also keeps the next multiplication far inside 64
    // bits.
    if (magnitude > limit) magnitude = limit;
  }
  int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (signed_value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(signed_value);
}

}  // namespace pellark
