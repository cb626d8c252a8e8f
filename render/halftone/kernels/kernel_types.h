// The records both engines' kernels read: the planes of a band, the
// dot-level tables, the threshold matrix as the kernels address it, and the
// five zones of a line. Each engine keeps them in its own block.
#pragma once

#include <cstdint>

namespace dithra {

constexpr int32_t kPlaneCount = 8;          // level tables, level arrays and planes of an eight-ink band
constexpr int32_t kDotLevelSets = 3;        // 0 margins, 1 page middle, 2 blended bands
constexpr int32_t kDotLevelEntries = 512;   // an ink byte v selects entry 2v
constexpr int32_t kZoneCount = 5;
constexpr uint32_t kOneDot = 4080;          // one full dot on the dot-level scale

struct DotLevelEntry {
  uint32_t value[3];
};

struct DotLevelTable {
  DotLevelEntry set[kDotLevelSets][kDotLevelEntries];
};

// The threshold matrix as the kernels address it: w x h cells in row pairs
// plus two wrap cells, and one start offset per plane.
struct MatrixDesc {
  int32_t width;
  int32_t height;
  uint32_t headerValue;   // byte 25 of a kind-1 block, byte 24 of a kind-2 block
  uint32_t headerValue2;  // byte 26
  int16_t offsets[2 * kPlaneCount];  // (ox, oy) per plane
  const int16_t* cells;
};

// A piece of the page line: {start, end, length, flag}; flag 1 takes one
// dot-level set, flag 0 ramps between two.
struct ZoneRecord {
  int32_t start;
  int32_t end;
  int32_t length;
  int32_t flag;
};

struct LineWindow {
  ZoneRecord zone[kZoneCount];  // left margin, left ramp, middle, right ramp, right margin
};

// The level table and the ink byte each output plane reads (four-ink bytes
// of the one ink word; eight-ink bytes of w0 for 0..3 and w1 for 4..7).
constexpr int32_t kPlaneLevelTable[kPlaneCount] = {1, 2, 3, 0, 4, 5, 6, 7};

}  // namespace dithra
