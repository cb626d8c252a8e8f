// The pieces of the engine's two load steps, one file each.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/engine1/ht_engine1.h"
#include "render/halftone/levels/ink_table_3d.h"

namespace dithra {

// n rounded up to the next multiple of 4 that is strictly greater.
inline uint64_t RoundUpPast4(uint64_t n) { return (n & ~uint64_t{3}) + 4; }
// Entries of one error line: maxWidth and 30 on either side.
inline uint64_t ErrorLineEntries(uint32_t maxWidth) { return RoundUpPast4(uint64_t{maxWidth} + 60); }
inline uint64_t LevelArrayBytes(uint32_t maxWidth) { return RoundUpPast4(2 * uint64_t{maxWidth}); }
inline uint64_t DetailBitmapBytes(uint32_t maxWidth) { return RoundUpPast4(uint64_t{maxWidth} / 8 + 1); }

// 0 for equal resolutions, 2 for x = 2y, 3 for x = 4y, 1 for 2x = y, 4 for x = 3y; else 5.
uint32_t RatioCodeOf(uint32_t resX, uint32_t resY);
// The inks the engine halftones for an ink set: 4, 6, 7, 8, or -1.
int32_t EngineInkCount(uint32_t inkSet);
// Input level v on the grid axis `nodes`, x 256.
int32_t LevelScaleAt(const uint8_t nodes[kInkTableLevelCount], int32_t v);

// Packs a resampled table of `gridInkCount` bytes per node in place into
// the entries the kernels read: 0, or 768 when the nodes cannot hold the
// set's inks (fewer bytes than inks; 6 inks from more than 8; 7 or 8 inks
// from other than 8).
uint32_t PackInkTable(uint8_t* table, uint32_t gridInkCount, int32_t inkCount);

// Reads a threshold-matrix block of `size` bytes into the work block's
// matrix description and buffer slot 3: 0, 768 for a block the engine
// cannot use, 257 / 258.
uint32_t ReadMatrixBlock(HtEngine1& e, const uint8_t* data, size_t size);

// The dot-level tables (set 1) and level rows from record 1's ink curves: 0, 512, 768.
uint32_t BuildDotLevelTables(HtEngine1& e);

uint32_t LoadStep1(HtEngine1& e, int32_t* nextId);
uint32_t LoadStep2(HtEngine1& e, const uint8_t* data, size_t size, int32_t* nextId);

}  // namespace dithra
