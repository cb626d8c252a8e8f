// The binary reply: "@BDC ST2\r\n", the field-area length T (16-bit
// little-endian), then T bytes of {type, length, data} fields.
#include <algorithm>
#include <cstring>

#include "common/byte_reader.h"
#include "monitor/core/status/ink_codes.h"
#include "monitor/core/status/status_info.h"

namespace pellark {
namespace {

constexpr size_t kAreaOffset = 12;

// The field's bytes as one big-endian integer. A field wider than the
// record's 32 bits keeps its last four bytes, as shifting each byte into a
// 32-bit word does: a printer that sends a wider word still reports the rest
// of its status.
uint32_t ReadWordBE(const uint8_t* data, size_t size) {
  const size_t skip = size > 4 ? size - 4 : 0;
  uint32_t v = 0;
  for (size_t i = skip; i < size; ++i) v = (v << 8) | data[i];
  return v;
}

// List fields keep what fits in their record field.
size_t CopyClamped(void* dst, size_t capacity, const uint8_t* src, size_t size) {
  size_t n = std::min(size, capacity);
  if (n) std::memcpy(dst, src, n);
  return n;
}

uint8_t RemainOf(uint8_t value) {
  switch (value) {
    case 'n':
      return kRemainNotAvailable;
    case 'r':
    case 'w':
      return kRemainError;
    case 'i':
      return kRemainNoCartridge;
    default:
      return value > 100 ? 100 : value;
  }
}

int FindFrom(const uint8_t (&list)[kInkKinds], uint8_t value, size_t start) {
  for (size_t n = 0; n < kInkKinds; ++n) {
    size_t k = (start + n) % kInkKinds;
    if (list[k] == value) return static_cast<int>(k);
  }
  return -1;
}

// data: the entry size U (3 or 4), then whole entries of U bytes, one per
// ink slot: code, colour, remain[, extra]. Trailing bytes too few for a whole
// entry are dropped; the entries before them stand.
bool ParseInkEntries(StatusBuff& s, const uint8_t* data, size_t size) {
  if (size == 0) return true;
  const size_t entrySize = data[0];
  if (entrySize != 3 && entrySize != 4) return false;
  size_t slot = 0;
  for (size_t pos = 1; pos + 1 < size; pos += entrySize, ++slot) {
    if (entrySize > size - pos) break;  // a partial last entry
    if (slot >= kInkSlots) return false;
    const uint8_t* entry = data + pos;
    const uint8_t code = entry[0];
    const uint8_t colour = entry[1];
    int k = FindFrom(kInkCodeList, code, 0);
    if (k < 0) k = FindFrom(kInkColourList, colour, slot);
    if (k < 0) return false;
    s.wInkCode[slot] = kInkCodeList[k];
    s.wInkCode[kInkSlots + slot] = colour;
    s.byInkRemain[slot] = RemainOf(entry[2]);
    if (entrySize == 4) s.byInkExtra[slot] = entry[3];
    // The field describes every slot: a second ink field replaces the first
    // rather than counting past the record's ten slots.
    s.byInkCount = static_cast<uint8_t>(slot + 1);
    s.byInkCodeCount = static_cast<uint8_t>(slot + 1);
  }
  return true;
}

// Job field: kind, then for kinds 0 to 3 the job id (32-bit little-endian)
// and the name bytes.
bool ParseJob(StatusBuff& s, const uint8_t* data, size_t size) {
  if (size == 0) return false;
  if (data[0] > 3) return true;
  if (size < 5) return false;
  s.dwJobID = common::LoadU32LE(data + 1);
  std::memset(s.szJobName, 0, sizeof(s.szJobName));
  CopyClamped(s.szJobName, kJobNameBytes, data + 5, size - 5);
  return true;
}

bool ApplyField(StatusBuff& s, uint8_t type, uint8_t length, const uint8_t* data, bool& sawStatus) {
  switch (type) {
    case 0x01:
      if (length != 1) return false;
      s.byStatus = data[0];
      sawStatus = true;
      return true;
    case 0x02:
      if (length != 1) return false;
      s.byError = data[0];
      return true;
    case 0x04:
      s.byWarningCount = static_cast<uint8_t>(CopyClamped(s.byWarning, kWarnings, data, length));
      return true;
    case 0x06:
      CopyClamped(s.byMedia, kMediaBytes, data, length);
      return true;
    case 0x0D:
      s.byTankCount = static_cast<uint8_t>(CopyClamped(s.byTankData, kTankBytes, data, length));
      return true;
    case 0x0E:
      s.dwCheckMask = ReadWordBE(data, length);
      return true;
    case 0x0F:
      return ParseInkEntries(s, data, length);
    case 0x13:
      if (length != 1) return false;
      s.bCancelRequest = data[0] == 0x81 ? 1 : 0;
      return true;
    case 0x19:
      return ParseJob(s, data, length);
    case 0x21:
      s.byPaperRemainValid = 1;
      s.byPaperRemainUnit = data[0];
      s.byPaperRemainHigh = data[1];
      s.byPaperRemainLow = data[2];
      return true;
    case 0x24:
      s.dwLogoFlagWord = ReadWordBE(data, length);
      return true;
    case 0x28:
      s.byJobAlertFlags = data[0];
      return true;
    case 0x29:
      s.dwGenuineResult = ReadWordBE(data, length);
      return true;
    case 0x2A:
      s.dwUnreadWord = ReadWordBE(data, length);
      return true;
    case 0x2C:
      CopyClamped(s.byMediaSize, kMediaBytes, data, length);
      return true;
    case 0x2D:
      CopyClamped(s.byMediaType, kMediaBytes, data, length);
      return true;
    default:
      return true;
  }
}

// Bytes of data a field occupies: its length byte, except for the two types
// whose data size is fixed whatever the length byte says.
size_t DataSizeOf(uint8_t type, uint8_t length) {
  switch (type) {
    case 0x21:
      return 3;
    case 0x28:
      return 4;
    default:
      return length;
  }
}

}  // namespace

int CStatusInfo::ConvertBinaryStatus(StatusBuff* status, const uint8_t* reply, size_t length) const {
  if (!status || !reply || length < kAreaOffset) return 0;
  const size_t total = common::LoadU16LE(reply + 10);
  if (total == 0) return 0;
  const uint8_t* area = reply + kAreaOffset;
  const size_t areaSize = length - kAreaOffset;
  bool sawStatus = false;
  size_t pos = 0;  // never above areaSize: every field below is checked to fit
  while (pos < total) {
    if (areaSize - pos < 2) return 0;
    const uint8_t type = area[pos];
    const uint8_t fieldLength = area[pos + 1];
    const size_t dataSize = DataSizeOf(type, fieldLength);
    if (dataSize > areaSize - pos - 2) return 0;
    if (!ApplyField(*status, type, fieldLength, area + pos + 2, sawStatus)) return 0;
    pos += 2 + dataSize;
  }
  return sawStatus ? 1 : 0;
}

}  // namespace pellark
