#include "monitor/core/cartridge/csic_record.h"

#include <cstdio>
#include <cstring>

#include "monitor/core/cartridge/digit_text.h"

namespace pellark {
namespace {

// Every chip reply opens with these nine bytes.
constexpr char kReplyPrefix[] = "@BDC PS\r\n";
constexpr size_t kPrefixBytes = 9;
constexpr size_t kTagBytes = 3;       // "II:" / "IR:" at bytes 9-11
constexpr size_t kIndexEnd = 14;      // index digits at 12-13, ';' at 14
constexpr uint8_t kEndMarkerA = 0xFF;
constexpr uint8_t kEndMarkerB = 0x0C;  // form feed

uint8_t Upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

// `count` bytes at `p` equal the upper-case `tag`, whatever their case.
bool TagAt(const uint8_t* p, const char* tag, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (Upper(p[i]) != static_cast<uint8_t>(tag[i])) return false;
  }
  return true;
}

// `digits` hex digits as one number; false when any is not a hex digit.
bool HexNumber(const uint8_t* p, size_t digits, uint32_t& out) {
  uint32_t v = 0;
  for (size_t i = 0; i < digits; ++i) {
    const int d = HexDigitValue(p[i]);
    if (d < 0) return false;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  out = v;
  return true;
}

bool HasPrefix(const uint8_t* reply, size_t length) {
  return length >= kPrefixBytes && std::memcmp(reply, kReplyPrefix, kPrefixBytes) == 0;
}

bool IsEndMarker(uint8_t c) { return c == kEndMarkerA || c == kEndMarkerB; }

struct NumberField {
  const char* tag;
  size_t digits;
};

// The numeric fields in the order of the record; a malformed value leaves
// its field unset (the rest of the reply is still read).
constexpr NumberField kNumberFields[] = {
    {"PDY:", 2}, {"PDM:", 2}, {"IC1:", 4}, {"IC2:", 4}, {"IK1:", 2}, {"IK2:", 2},
};

void StoreNumber(CsicInfoRecord& record, size_t field, uint32_t v) {
  switch (field) {
    case 0: record.pdy = static_cast<uint8_t>(v); break;
    case 1: record.pdm = static_cast<uint8_t>(v); break;
    case 2: record.ic1 = static_cast<uint16_t>(v); break;
    case 3: record.ic2 = static_cast<uint16_t>(v); break;
    case 4: record.ik1 = static_cast<uint8_t>(v); break;
    case 5: record.ik2 = static_cast<uint8_t>(v); break;
    default: break;
  }
}

}  // namespace

int AnalyzeInfomationData(const uint8_t* reply, size_t length, CsicInfoRecord* records, size_t recordCount,
                          int slot) {
  if (!reply || length == 0 || !records || slot < 0 || static_cast<size_t>(slot) >= recordCount ||
      static_cast<size_t>(slot) >= kCsicSlots) {
    return -1;
  }
  CsicInfoRecord& record = records[slot];
  record.Reset();
  if (!HasPrefix(reply, length)) return -1;
  if (length < kPrefixBytes + kTagBytes) return -1;
  if (!TagAt(reply + kPrefixBytes, "II:", kTagBytes)) return -1;
  if (length < kIndexEnd) return -1;
  uint32_t index = 0;
  if (HexNumber(reply + 12, 2, index)) record.replyIndex = static_cast<uint8_t>(index);
  if (length < kIndexEnd + 1) return -1;
  if (reply[kIndexEnd] != ';') return -1;

  size_t pos = kIndexEnd;
  while (pos < length) {
    const size_t left = length - pos;
    if (reply[pos] == ';') {
      // A ';' ends the index or a field; the byte behind it may end the reply.
      if (left < 2) return -1;
      if (IsEndMarker(reply[pos + 1])) return 1;
      ++pos;
      continue;
    }
    if (left >= 4 && TagAt(reply + pos, "LOG:", 4)) {
      size_t end = pos + 4;
      while (end < length && reply[end] != ';') ++end;
      if (end >= length) return -1;
      std::wstring logo;
      for (size_t i = pos + 4; i < end; ++i) logo.push_back(static_cast<wchar_t>(reply[i]));
      record.logo = logo;
      pos = end;
      continue;
    }
    bool known = false;
    for (size_t f = 0; f < sizeof(kNumberFields) / sizeof(kNumberFields[0]); ++f) {
      const NumberField& field = kNumberFields[f];
      if (left < 4 || !TagAt(reply + pos, field.tag, 4)) continue;
      // Tag, digits and the closing ';' must all lie inside the reply.
      if (left < 4 + field.digits + 1) return -1;
      const uint8_t* value = reply + pos + 4;
      if (value[field.digits] != ';') return -1;
      uint32_t v = 0;
      if (HexNumber(value, field.digits, v)) StoreNumber(record, f, v);
      pos += 4 + field.digits;  // at the ';'
      known = true;
      break;
    }
    if (!known) ++pos;  // not a tag: skipped one byte at a time
  }
  return -1;
}

int AnalyzeInkRemainReply(const uint8_t* reply, size_t length, uint32_t values[kCsicSlots]) {
  if (!reply || length == 0 || !values || !HasPrefix(reply, length) || length < kPrefixBytes + kTagBytes) {
    return -1;
  }
  if (!TagAt(reply + kPrefixBytes, "IR:", kTagBytes)) return 0;
  if (length < 20) return -1;
  uint32_t read[kCsicSlots] = {};
  for (size_t k = 0; k < kCsicSlots; ++k) {
    const size_t at = 12 + 4 * k;
    if (at + 4 > length) return -1;
    if (TagAt(reply + at, "NAVL", 4) || TagAt(reply + at, "BUSY", 4)) return 0;
    if (!HexNumber(reply + at, 4, read[k])) return -1;
  }
  if (length <= 48 || reply[48] != ';') return -1;
  for (size_t k = 0; k < kCsicSlots; ++k) values[k] = read[k];
  return 1;
}

std::wstring CsicReplyTraceText(const uint8_t* reply, size_t length, size_t maxBytes) {
  if (!reply || length == 0) return L"NULL";
  const size_t shown = length < maxBytes ? length : maxBytes;
  std::wstring out;
  for (size_t i = 0; i < shown; ++i) {
    const uint8_t c = reply[i];
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<wchar_t>(c));
    } else {
      wchar_t hex[8];
      std::swprintf(hex, 8, L"\\x%02X", c);
      out += hex;
    }
  }
  if (shown < length) out += L"...";
  return out;
}

}  // namespace pellark
