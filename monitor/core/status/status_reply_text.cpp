// The text reply: "@BDC ST\r\n", then tagged fields ("ST:04;") up to a byte
// 0xFF or a form feed. Tags are compared without regard to case.
#include "monitor/core/status/status_info.h"

namespace pellark {
namespace {

// Length of the header: "@BDC" 4, space 1, "ST" 2, CR and LF 2.
constexpr size_t kFieldsOffset = 9;
constexpr size_t kMaxRemainItems = kInkSlots;

enum class Tag { kStatus, kError, kInkRemain, kWarning, kRC, kInkCode, kCancel };

struct TagName {
  const char* text;
  Tag tag;
};

// In the order they are tried.
constexpr TagName kTags[] = {
    {"ST:", Tag::kStatus}, {"ER:", Tag::kError}, {"IQ:", Tag::kInkRemain}, {"WR:", Tag::kWarning},
    {"RC:", Tag::kRC},     {"INK:", Tag::kInkCode}, {"CA:", Tag::kCancel},
};

uint8_t UpperAscii(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

// A cursor over the reply; every read checks the length first.
class Cursor {
 public:
  Cursor(const uint8_t* data, size_t size, size_t pos) : data_(data), size_(size), pos_(pos) {}

  bool AtEnd() const { return pos_ >= size_; }
  // Has no length check of its own, so AtEnd must be tested first.
  uint8_t Peek() const { return data_[pos_]; }
  void Advance() { ++pos_; }

  // Moves the cursor only on a full match, so the next tag can be tried from the same place. Only
  // the reply is folded to upper case; the tag text must already be in capitals.
  bool MatchTag(const char* tag) {
    size_t n = 0;
    for (; tag[n]; ++n) {
      if (pos_ + n >= size_) return false;
      if (UpperAscii(data_[pos_ + n]) != static_cast<uint8_t>(tag[n])) return false;
    }
    pos_ += n;
    return true;
  }
  bool Take(uint8_t c) {
    if (AtEnd() || data_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool TakePair(char& a, char& b) {
    // The first test keeps the unsigned subtraction from wrapping: with a reply of only nine
    // bytes, the main loop steps the cursor one past the size.
    if (pos_ > size_ || size_ - pos_ < 2) return false;
    a = static_cast<char>(data_[pos_]);
    b = static_cast<char>(data_[pos_ + 1]);
    pos_ += 2;
    return true;
  }
  bool TakeHexByte(uint8_t& out) {
    char a, b;
    return TakePair(a, b) && HexPairToByte(a, b, out);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_;
};

bool ReadByteValue(Cursor& c, uint8_t& out) { return c.TakeHexByte(out) && c.Take(';'); }

// Two-letter markers are tested before hex and must be in capitals. Otherwise "32" gives 50, while
// "FF" (255) and unreadable pairs such as "ZZ" give 100.
uint8_t RemainItem(char a, char b) {
  if (a == 'N' && b == 'A') return kRemainNotAvailable;
  if ((a == 'R' || a == 'W') && b == 'E') return kRemainError;
  if (a == 'C' && b == 'I') return kRemainNoCartridge;
  uint8_t v;
  if (!HexPairToByte(a, b, v) || v > 100) return 100;
  return v;
}

// Pairs follow each other without separators: "3264;" gives 50 and 100. A lone ";" sets the count
// to 0, and an item beyond the slots rejects the reply.
bool ReadRemains(Cursor& c, StatusBuff& s) {
  size_t n = 0;
  while (!c.Take(';')) {
    if (n == kMaxRemainItems) return false;
    char a, b;
    if (!c.TakePair(a, b)) return false;
    s.byInkRemain[n++] = RemainItem(a, b);
  }
  s.byInkCount = static_cast<uint8_t>(n);
  return true;
}

// The comma after a code is optional, so "1011;" and "10,11,;" both give two codes. The count is
// stored only once the closing ";" is reached.
bool ReadWarnings(Cursor& c, StatusBuff& s) {
  size_t n = 0;
  while (!c.Take(';')) {
    if (n == kWarnings) return false;
    if (!c.TakeHexByte(s.byWarning[n++])) return false;
    c.Take(',');
  }
  s.byWarningCount = static_cast<uint8_t>(n);
  return true;
}

bool ReadInkCodes(Cursor& c, StatusBuff& s) {
  size_t n = 0;
  while (!c.Take(';')) {
    if (n == kInkCodes) return false;
    uint8_t high, low;
    if (!c.TakeHexByte(high) || !c.TakeHexByte(low)) return false;
    // The first pair is the high byte: "1234" becomes 0x1234.
    s.wInkCode[n++] = static_cast<uint16_t>((high << 8) | low);
    c.Take(',');
  }
  s.byInkCodeCount = static_cast<uint8_t>(n);
  return true;
}

bool ReadField(Tag tag, Cursor& c, StatusBuff& s, bool& sawStatus) {
  uint8_t v = 0;
  switch (tag) {
    case Tag::kStatus:
      if (!ReadByteValue(c, s.byStatus)) return false;
      sawStatus = true;
      return true;
    case Tag::kError:
      return ReadByteValue(c, s.byError);
    case Tag::kRC:
      return ReadByteValue(c, s.byRC);
    case Tag::kCancel:
      if (!ReadByteValue(c, v)) return false;
      s.bCancelRequest = v == 0x81 ? 1 : 0;
      return true;
    case Tag::kInkRemain:
      return ReadRemains(c, s);
    case Tag::kWarning:
      return ReadWarnings(c, s);
    case Tag::kInkCode:
      return ReadInkCodes(c, s);
  }
  return false;
}

}  // namespace

// Tries every tag at each position and skips one byte when none fits, so unknown fields are passed
// over. A malformed known field, a missing end byte or a reply without "ST:" returns 0, with the
// fields read so far already written to the record. A repeated field overwrites the earlier one.
int CStatusInfo::ConvertAsciiStatus(StatusBuff* status, const uint8_t* reply, size_t length) const {
  if (!status || !reply || length < kFieldsOffset) return 0;
  Cursor c(reply, length, kFieldsOffset);
  bool sawStatus = false;
  for (;;) {
    bool matched = false;
    for (const TagName& t : kTags) {
      if (c.MatchTag(t.text)) {
        if (!ReadField(t.tag, c, *status, sawStatus)) return 0;
        matched = true;
        break;
      }
    }
    if (!matched) c.Advance();
    if (c.AtEnd()) return 0;
    if (c.Peek() == 0xFF || c.Peek() == 0x0C) return sawStatus ? 1 : 0;
  }
}

}  // namespace pellark
