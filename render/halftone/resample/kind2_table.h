// The kind-2 rebuild of a separation's ink table: every node's colour goes
// through the colour table's own adjustments before it is looked up again.
#pragma once

#include <cstdint>

#include "render/halftone/lut_records/lut_separation.h"

namespace dithra {

// 0; 768 without a record, with more than 8 inks, more than 17 nodes on the
// third axis, a grid the look-up cannot read, or a profile space kind other
// than 0, 1 and 2; 1 when a row cannot be looked up; 257 / 258; 259 / 260
// when the old table cannot be released (the record then holds no table).
uint32_t AdjustKind2Table(LutSeparation& s);

// Replaces the record's ink table by `fresh`: 0, or 259 / 260 when the old
// block cannot be released; then the fresh one is released too and the
// record keeps no table, so nothing is freed twice.
uint32_t InstallInkTable(HtParamRecord& r, MemBlock freshBlock, uint8_t* fresh);

}  // namespace dithra
