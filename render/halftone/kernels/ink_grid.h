// The colour pass's look-up: channel values of a pixel pair to the ink bytes
// of the nearest grid node, the noise standing in for interpolation.
#pragma once

#include <cstdint>

namespace dithra {

// Input of a look-up: v[0] unread; channel 0 of pixels p0..p3 in v[1..4],
// channel 1 in v[5..8], channel 2 in v[9..12], the tags in v[13..16]
// (p0, p1 line 0 first and second column; p2, p3 line 1).
struct PairRecord {
  int32_t v[17];
};

// Output: per pixel, element c = twice plane c's ink byte (its entry in the
// dot-level tables).
constexpr int32_t kInkRecordStride = 14;
struct InkRecord {
  int32_t pixel[4][kInkRecordStride];
};

constexpr uint32_t kTagInkTableA = 3;  // pixels with this tag read ink table A

// Four inks: one u32 per node, plane c from byte 3 - c.
void LookupInkGrid4(const PairRecord& pair, const int32_t levelScale[256], const uint32_t* tableA,
                    const uint32_t* tableB, uint32_t noise, InkRecord* out);

// Eight inks: two u32 per node (w0, w1); planes 0..7 from w0 byte 3, w0
// byte 1, w1 byte 2, w1 byte 3, w0 byte 2, w0 byte 0, w1 byte 1, w1 byte 0.
void LookupInkGrid8(const PairRecord& pair, const int32_t levelScale[256], const uint32_t* tableA,
                    const uint32_t* tableB, uint32_t noise, InkRecord* out);

// Where plane s of an eight-ink node sits: word (0 or 1) and bit shift.
struct InkByteSlot {
  int32_t word;
  int32_t shift;
};
constexpr InkByteSlot kEightInkSlots[8] = {{0, 24}, {0, 8}, {1, 16}, {1, 24}, {0, 16}, {0, 0}, {1, 8}, {1, 0}};

// Node index of channel values (c0, c1, c2) with the noise n.
inline uint32_t InkGridNode(const int32_t levelScale[256], int32_t c0, int32_t c1, int32_t c2, uint32_t noise) {
  const int32_t n = static_cast<int32_t>(noise);
  uint32_t i0 = static_cast<uint32_t>((levelScale[c0 & 255] + n) >> 8) & 63u;
  uint32_t i1 = static_cast<uint32_t>((levelScale[c1 & 255] + n) >> 8) & 63u;
  uint32_t i2 = static_cast<uint32_t>((levelScale[c2 & 255] + n) >> 8) & 63u;
  return (i0 * 64 + i1) * 64 + i2;
}

}  // namespace dithra
