// The first engine's work block: everything a band driver reads and writes,
// on the records both engines' kernels share (kernels/kernel_types.h).
// The engine fills it while it loads and before each band; the kernels use
// it band after band. One engine, one block, one band at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/api/halftone_library_api.h"
#include "render/halftone/kernels/kernel_types.h"
#include "render/halftone/levels/grid_index.h"
#include "render/halftone/levels/level_curve.h"
#include "render/halftone/support/random_state.h"

namespace dithra {

constexpr int32_t kErrorLineCount = 16;     // two per plane
constexpr int32_t kErrorLineMargin = 30;    // entries on either side of the page line

struct HtEngine1Work {
  uint32_t* inkTables[2];  // A for pixels tagged 3, B for the others
  uint32_t gridInkCount;
  int32_t inkCount;        // 4, 6, 7, 8, or -1
  int32_t levelScale[256];  // input level -> axis position x 256
  DiffusionThresholdTable thresholds;
  uint32_t ratioCode;
  DotLevelTable dotLevels[kPlaneCount];
  uint32_t levelRows[kPlaneCount][256][8];
  MatrixDesc matrix;
  RandomState randomState;
  GridIndex gridIndex;  // the separation's first axis, for the resampling
  // Sixteen error lines of i32, line k at errorLine[k] (30 entries of margin
  // on either side); errorLineBytes covers all of them with their margins.
  uint32_t errorLineBytes;
  int32_t* errorLineBase;
  int32_t* errorLine[kErrorLineCount];
  uint32_t* detailBitmap;
  uint32_t* levelArrays[kPlaneCount];
  LineWindow window;
  int32_t margins[4];     // outer left, inner left, outer right, inner right
  // The vertical ranges: entry 0 of each is not used; zoneBounds[1..5] are
  // the line bounds B1..B5, zoneEnds[1..4] the blend end points P1..P4.
  int32_t zoneEnds[6];
  int32_t zoneBounds[6];
  uint32_t colourType;
  uint32_t maxWidth;
  uint32_t extra56;
  uint32_t outBits;
  int32_t interleaveCode;
  uint32_t dualOutput;
  // The band being halftoned, as `Halftone` received it; during the driver
  // band.inLines points at the pair of input lines (the only change).
  BandArgs band;
  int32_t lastLine;      // page line of this band; -4 after a page end
  int32_t previousLine;  // lastLine of the band before
  uint32_t mode;
  uint32_t endX;
  uint32_t inkFlags[kPlaneCount];
  // Room for the state that only the line kernels keep; the block's size is
  // fixed, so the engine's working memory does not depend on which kernels exist.
  uint8_t kernelState[105512];
};

constexpr uint64_t kHtEngine1WorkSize = 323208;
static_assert(sizeof(HtEngine1Work) == kHtEngine1WorkSize, "the work block's size is part of the work size");

// The page line width the window covers: maxWidth rounded up to even.
inline int32_t WindowWidth(const HtEngine1Work& w) { return static_cast<int32_t>(w.maxWidth + (w.maxWidth & 1)); }

}  // namespace dithra
