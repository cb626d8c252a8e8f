// The multi-column rank modes: a rank per ink and level, from the measured
// and reference ranks of the three dot sizes weighed by how much of each
// dot size a level prints (the ink curve block read once more).
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/icdata/rank_calibration.h"

namespace dithra {

// Per level, the three dot sizes' split values, and their nominal levels.
struct DotSizeLevels {
  uint32_t split[256][3];
  uint32_t dotLevels[3];
};

// The ink curve block's three dot sizes, read by their own field rules
// (versions 0, 3 and 4; 512 entries read as 256): 0, or 768 when the block
// is not one of these forms, breaks a field rule or is shorter than its
// fields.
uint32_t ReadDotSizeLevels(const uint8_t* data, size_t size, DotSizeLevels& out);

// levelRanks by the record's mode from the ink curve block: 0; 768 for a
// wrong block, another mode or a zero weighted sum; 257 / 258 for its work
// area, and 0xFFFFFFFF when the work area cannot be released.
uint32_t LoadLevelRanks(RankCalibration& cal, const uint8_t* data, size_t size);

// Mode "dual": the measured ranks of the three columns weighed by the
// amount each dot size prints at the level. 0, or 768 for a level that
// prints nothing.
uint32_t BlendLevelRanks(RankCalibration& cal, const DotSizeLevels& levels);

// Modes "smbrate" and "smbrate2": the differences from the reference ranks
// weighed by dot amount and column weight, kept within lo..hi. 0, or 768
// for a zero weighted sum or one beyond 64 bits (weights of the text that
// are negative).
uint32_t WeighLevelRanks(RankCalibration& cal, const DotSizeLevels& levels, int64_t lo, int64_t hi);

}  // namespace dithra
