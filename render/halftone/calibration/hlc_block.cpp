/*
 * Parses a little-endian block of typed records into the layout, ink selection and rank group of a
 * DensityCalibration. ReadHlcBlock checks the header, then walks the records and hands a body,
 * bounded by its stated length, to the reader for its type. The dot size list and a matching
 * selection are checked against the layout, so its record comes first. The walk ends at the first
 * failure or when the Micro text turns calibration off, and the fields may then be partly filled.
 */
#include "render/halftone/calibration/hlc_block.h"

#include <cstring>

#include "common/byte_reader.h"

namespace dithra {
namespace {

constexpr uint8_t kHlcMagic[4] = {'H', 'L', '<', 'c'};
constexpr uint32_t kHeaderBytes = 12;
constexpr uint32_t kRecordHeaderBytes = 3;  // u16 length, u8 type
constexpr size_t kMaxSelectionName = 14;
constexpr uint8_t kEndType = 255;
constexpr uint8_t kMicroOff = 255;

enum HlcResult : uint32_t { kHlcOk = 0, kWrongMagic = 1, kWrongRecord = 2, kEarlyEnd = 3, kWrongVersion = 4 };

// A NUL-terminated name of at most `max` characters (max 0: any length that
// fits the record); false when the record ends first.
bool ReadName(common::ByteReader& r, char* out, size_t outSize, size_t max, size_t* length) {
  size_t n = 0;
  for (;;) {
    uint8_t c = 0;
    if (!r.U8(c)) return false;
    if (c == 0) break;
    if (max != 0 && n >= max) return false;
    // Characters that do not fit are dropped but still counted, so a caller can tell a cut name
    // from a whole one by its length.
    if (out && n + 1 < outSize) out[n] = static_cast<char>(c);
    ++n;
  }
  if (out) out[n < outSize ? n : outSize - 1] = '\0';
  *length = n;
  return true;
}

bool ReadLayout(DensityCalibration& d, common::ByteReader& r, bool* haveLayout) {
  uint8_t v[4] = {};
  if (r.remaining() != 4 || !r.ReadBytes(v, 4) || v[0] != 1) return false;
  d.rankSlots = v[1];
  d.rankGroups = v[2];
  d.rankDotSizes = v[3];
  *haveLayout = true;
  return true;
}

bool ReadVersionBytes(common::ByteReader& r) {
  const uint8_t expected[3] = {2, 0, 1};
  uint8_t v[3] = {};
  return r.remaining() == 3 && r.ReadBytes(v, 3) && std::memcmp(v, expected, 3) == 0;
}

bool ReadDotSizeList(const DensityCalibration& d, common::ByteReader& r, bool haveLayout) {
  // The list must be the plain sequence 0, 1, 2 and so on, one byte per dot size of the layout.
  if (!haveLayout || r.remaining() != static_cast<size_t>(d.rankDotSizes)) return false;
  for (int32_t i = 0; i < d.rankDotSizes; ++i) {
    uint8_t v = 0;
    if (!r.U8(v) || v != i) return false;
  }
  return true;
}

// A selection record: applies (replacing an earlier one) when its ink set
// and name are this separation's; others are skipped unread.
bool ReadHlcSelection(DensityCalibration& d, common::ByteReader& r) {
  uint8_t inkSet = 0;
  char name[kMaxSelectionName + 1] = {};
  size_t length = 0;
  if (!r.U8(inkSet) || !ReadName(r, name, sizeof name, kMaxSelectionName, &length)) return false;
  // An empty name matches whatever the ink set text is.
  if (inkSet != d.inkSet || (length != 0 && std::strcmp(name, d.inkSetText) != 0)) return true;
  uint8_t n = 0, s = 0;
  if (!r.U8(n) || !r.U8(s)) return false;
  // Every slot index must name a slot the values really have.
  if (n > kMaxCalibrationEntries || static_cast<int32_t>(n) > d.rankSlots || (s != 1 && s != 2)) return false;
  // Gathered in locals first, so a record that fails halfway leaves the earlier selection whole.
  uint32_t codes[kMaxCalibrationEntries] = {};
  uint32_t slots[kMaxCalibrationEntries][2] = {};
  for (uint32_t e = 0; e < n; ++e) {
    uint8_t code = 0;
    if (!r.U8(code)) return false;
    codes[e] = code;
    for (uint32_t k = 0; k < s; ++k) {
      uint8_t slot = 0;
      if (!r.U8(slot) || slot >= kMaxRankSlots || static_cast<int32_t>(slot) >= d.rankSlots) return false;
      slots[e][k] = slot;
    }
  }
  d.entryCount = n;
  d.slotsPerEntry = s;
  // Entries past n are reset too, so a shorter selection leaves nothing of the one it replaces.
  for (int32_t e = 0; e < kMaxCalibrationEntries; ++e) {
    d.entryCodes[e] = e < n ? codes[e] : kUnsetInkCode;
    d.entrySlots[e][0] = slots[e][0];
    d.entrySlots[e][1] = slots[e][1];
  }
  return true;
}

// The Micro record: kHlcOk with rankGroup and oneBitDotSize set,
// kNoCalibrationForMicro, or kWrongRecord (also when the text is not listed).
uint32_t ReadMicroValues(DensityCalibration& d, common::ByteReader& r) {
  uint16_t count = 0;
  if (!r.U16LE(count)) return kWrongRecord;
  for (uint32_t i = 0; i < count; ++i) {
    char name[sizeof d.microText] = {};
    size_t length = 0;
    uint8_t value = 0;
    if (!ReadName(r, name, sizeof name, 0, &length) || !r.U8(value)) return kWrongRecord;
    // A cut name could compare equal to the text, so the full length is tested first.
    if (length >= sizeof name || std::strcmp(name, d.microText) != 0) continue;
    if (value == kMicroOff) return kNoCalibrationForMicro;
    // The low four bits pick the group, the high four the dot size for one-bit output: 0x21 gives
    // group 1 and dot size 2. The first matching name decides, and the rest goes unread.
    d.rankGroup = value & 0x0F;
    d.oneBitDotSize = value >> 4;
    return kHlcOk;
  }
  return kWrongRecord;
}

}  // namespace

uint32_t ReadHlcBlock(DensityCalibration& d, const uint8_t* data, size_t size) {
  common::ByteReader r(data, size);
  uint8_t magic[4] = {};
  if (!r.ReadBytes(magic, 4) || std::memcmp(magic, kHlcMagic, 4) != 0) return kWrongMagic;
  uint16_t version = 0, count = 0;
  if (!r.Seek(8) || !r.U16LE(version) || version != 1) return kWrongVersion;
  if (!r.U16LE(count)) return kWrongRecord;
  d.slotsPerEntry = 0;
  bool haveLayout = false;
  bool microFound = false;
  size_t at = kHeaderBytes;
  for (uint32_t i = 0; i < count; ++i) {
    // The count ends at byte 12, so size is at least that and size - at cannot wrap; the length
    // test below keeps this true for the next record.
    common::ByteReader head(data + at, size - at);
    uint16_t length = 0;
    uint8_t type = 0;
    // A record shorter than its own header, or longer than the block, is refused.
    if (!head.U16LE(length) || !head.U8(type) || length < kRecordHeaderBytes || length > size - at) return kWrongRecord;
    common::ByteReader body(data + at + kRecordHeaderBytes, length - kRecordHeaderBytes);
    // The length includes the 3-byte record header: a layout record with its 4 bytes states 7.
    at += length;
    bool ok = true;
    switch (type) {
      case 0: ok = ReadLayout(d, body, &haveLayout); break;
      case 1: ok = ReadVersionBytes(body); break;
      case 2: ok = ReadDotSizeList(d, body, haveLayout); break;
      case 3: ok = ReadHlcSelection(d, body); break;
      case 4: {
        const uint32_t micro = ReadMicroValues(d, body);
        if (micro != kHlcOk) return micro;
        microFound = true;
        break;
      }
      default:
        // Types 5 to 254 are refused. An end record must be the last one counted, but a block
        // without one is accepted.
        if (type < kEndType) return kWrongRecord;
        if (i + 1 != count) return kEarlyEnd;
        break;
    }
    if (!ok) return kWrongRecord;
  }
  if (!microFound) return kWrongRecord;
  // The group is checked after the walk because the Micro record may come before the layout. The
  // range of oneBitDotSize is left to AverageRanks, which tests it for one-bit output.
  if (d.rankSlots < 1 || d.rankSlots > kMaxRankSlots || d.rankGroups < 1 || d.rankGroups > kMaxRankGroups ||
      d.rankDotSizes < 1 || d.rankDotSizes > kMaxRankDotSizes || d.rankGroup < 0 || d.rankGroup >= d.rankGroups) {
    return kWrongRecord;
  }
  return kHlcOk;
}

}  // namespace dithra
