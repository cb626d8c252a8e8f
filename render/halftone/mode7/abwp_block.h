// The AbwpBlock correction of the kind-7 separation's ink curves: where the
// dot-weighted target of the caller's "CW:" records and that of the
// reference rows differ enough at a curve value's dot mix, the value is
// replaced through one column of the block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/mode7/ic_data7.h"
#include "render/halftone/support/block_fields.h"

namespace dithra {

struct Mode7Separation;

constexpr int32_t kAbwpTriples = 9;

// The block as the stage machine hands it over: n rising keys, then columns
// of n values each (as many whole columns as `columns` holds).
struct AbwpBlock {
  BlockFields keys;  // two bytes a key
  BlockFields columns;

  int32_t count() const { return static_cast<int32_t>(keys.size() / 2); }
};

// Targets of the reference rows (A) and of the caller's records (B).
struct AbwpTargets {
  int32_t a[kAbwpTriples][3];
  int32_t b[kAbwpTriples][3];
};

// One triple per ink position from rows of 20 values named 1..`rowCount` by
// the mode row: 0, or 768 for a bad letter, kind, row number, ink count
// (1..9) or a negative target.
uint32_t ComputeAbwpTargets(const IcData7State& ic, const int32_t (*rows)[20], int32_t rowCount,
                            int32_t targets[kAbwpTriples][3]);
// The difference of the dot-weighted targets at a dot mix; first and second
// name target triples 0..8.
int64_t AbwpLevelDelta(int32_t first, int32_t second, const int32_t dotWeights[3], const int32_t mix[3],
                       const AbwpTargets& targets);
// The same with the per-size rates of the smbrate row (in hundredths).
int64_t AbwpLevelDeltaScaled(int32_t first, int32_t second, const int32_t dotWeights[3], const int32_t mix[3],
                             const AbwpTargets& targets, const int32_t rates[3]);
// Column `column`'s value at `value`, linear between keys: 0 with *out, or
// 768 (and *out 0) for a value above the last key or a column outside the block.
uint32_t LookupAbwpValue(const AbwpBlock& block, uint16_t value, int64_t column, uint16_t* out);
uint32_t LoadAbwpBlock(Mode7Separation& s, const AbwpBlock& block);

}  // namespace dithra
