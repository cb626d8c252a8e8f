// The first engine's 64 x 64 x 64 ink table: the separation's ink table
// sampled at 64 levels per axis by tetrahedral interpolation in the
// linearised level domain, with the extra-gray values on its diagonal.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/levels/grid_index.h"
#include "render/halftone/levels/linear_tables.h"
#include "render/halftone/lut_records/ht_param_record.h"

namespace dithra {

constexpr uint32_t kInkTableLevelCount = 64;
// The levels the first engine samples on each axis.
extern const uint8_t kInkTableLevels[kInkTableLevelCount];

// Fills `table` (tableSize bytes; 64^3 x K are written, the first axis
// slowest) from the record copy and the index: 0; 768 for bad data (black
// curve values the linearisation cannot hold, an index that does not fit
// the record's ink count or table, an unusable extra-gray table, a table
// too small); 257 / 258 when the work block cannot be had; 259 / 260 when
// it cannot be released.
uint32_t BuildInkTable3D(uint8_t* table, size_t tableSize, const HtParamRecord& record, const GridIndex& index,
                         const uint8_t levels[kInkTableLevelCount]);

// One node: the ink bytes at levels (l1, l2, l3) into out[0..K-1].
void InterpolateNode3D(uint32_t l1, uint32_t l2, uint32_t l3, const GridIndex& index, const LinearTables& lin,
                       uint8_t* out);

// Writes the record's extra-gray values over the diagonal nodes of a
// 64^3 table sampled at `levels`: 1 ok; 0 when the extra-gray table is
// unusable (not 8-bit, no values, fewer than 2 positions or more than 256,
// positions not strictly ascending from 0 to 255, channels other than the
// record's ink count, values other than 0..255).
uint32_t ApplyGreyCurves(uint8_t* table, const HtParamRecord& record, const uint8_t levels[kInkTableLevelCount],
                         const LinearTables& lin);

}  // namespace dithra
