/*
 * Fills the row counts, feed patterns, mask ids and pass limits of the groups from three tables.
 * Two of them hold rows whose length is their first value; the third is a chain of entries of
 * varying size, searched by key. Each reader collects its values in a local array before it writes
 * to the state, so a short table changes nothing. Special values such as -1 are turned into the
 * state's own constants on the way.
 */
#include "render/passes/tables/geometry_tables.h"

#include "render/passes/state/fv_state.h"
#include "render/passes/tables/pass_table.h"

namespace weftrun {
namespace {

constexpr int32_t kGroup1Param = 100;
constexpr int32_t kLayoutUnbounded = -2;

// A header's feed word: negative values are planner opcodes without a feed
// pattern, others name the feed pattern.
void SetFeedWord(FvGroup& group, int32_t value) {
  if (value < 0) {
    group.program = value;
    group.feeds.id = -1;
  } else {
    group.program = kProgramFeedPattern;
    group.feeds.id = value;
  }
}

// A feed pattern id where -1 means the repeat program.
void SetFeedId(FvGroup& group, int32_t value) {
  // Only -1 is special here, whereas SetFeedWord takes every negative value as an opcode.
  group.feeds.id = value;
  group.program = value == -1 ? kProgramRepeat : kProgramFeedPattern;
}

// Only -1 counts as unset; other negative values pass through unchanged.
int32_t ZeroIfUnset(int32_t value) { return value == -1 ? 0 : value; }
int32_t ComputedIfUnset(int32_t value) { return value == -1 ? kPassLimitComputed : value; }

}  // namespace

bool ReadGeometryRow(FvState& state, const FvEnv* env, int32_t modeId) {
  PassTable table(env, kGeometryTableId);
  const TableValues& values = table.values();
  int16_t length = 0;
  if (!values.Value(0, length) || length < kMinGeometryRow) return false;
  int16_t v[20] = {};
  // The first 16 columns are required and up to four more are read when the row has them. Columns
  // beyond 20 are not read, but the full length is still needed to locate the row.
  int columns = length < 20 ? length : 20;
  for (int c = 0; c < columns; ++c) {
    if (!values.RowValue(modeId, length, c, v[c])) return false;
  }
  FvGeometry& g2 = state.geometry[2];
  FvGroup& group1 = state.groups[1];
  FvGroup& group2 = state.groups[2];
  FvGroup& group3 = state.groups[3];
  // The first four row counts stand together; the fifth comes from column 12.
  for (int r = 0; r < 4; ++r) g2.rows[r] = v[r];
  SetFeedWord(group1, v[4]);
  group1.masks.id = v[5];
  SetFeedId(group2, v[6]);
  group2.masks.id = v[7];
  SetFeedWord(group3, v[8]);
  group3.masks.id = v[9];
  group3.param = v[10];
  g2.splitRaw = v[11];
  g2.rows[4] = ZeroIfUnset(v[12]);
  g2.passesOverride = v[13];
  group2.param = v[14];
  group1.passLimit = ComputedIfUnset(v[15]);
  group1.param = kGroup1Param;
  group2.passLimit = kPassLimitUnbounded;
  group3.passLimit = kPassLimitComputed;
  // The column can change or switch off an edge mode that is already on, but cannot switch one on:
  // with edgeMode 0 it is ignored.
  if (columns > 16 && v[16] != -1 && state.run.edgeMode != 0) state.run.edgeMode = static_cast<uint16_t>(v[16]);
  // Columns the row lacks are written as 0, so no value of an earlier mode stays behind.
  state.run.lineTracking = columns > 17 ? ZeroIfUnset(v[17]) : 0;
  state.params.topOverride = columns > 18 ? ZeroIfUnset(v[18]) : 0;
  state.params.topExtra = columns > 19 ? ZeroIfUnset(v[19]) : 0;
  return true;
}

bool ReadGroup4Row(FvState& state, const FvEnv* env, int32_t subId) {
  PassTable table(env, kGroup4TableId);
  const TableValues& values = table.values();
  int16_t length = 0;
  if (!values.Value(0, length) || length < kMinGroup4Row) return false;
  int16_t v[kMinGroup4Row] = {};
  // Rows may be longer, but only their first eight columns are used.
  for (int c = 0; c < kMinGroup4Row; ++c) {
    if (!values.RowValue(subId, length, c, v[c])) return false;
  }
  FvGeometry& g4 = state.geometry[4];
  FvGroup& group4 = state.groups[4];
  for (int r = 0; r < 4; ++r) g4.rows[r] = v[r];
  // The row has no columns for the fifth row count and the split, so both get fixed values.
  g4.rows[4] = 0;
  g4.splitRaw = -1;
  SetFeedId(group4, v[4]);
  group4.masks.id = v[5];
  group4.param = v[6];
  g4.passesOverride = v[7];
  group4.passLimit = kPassLimitUnbounded;
  return true;
}

// Overwrites every field that ReadGroup4Row sets, so nothing of an earlier row survives.
void ClearGroup4(FvState& state) {
  FvGeometry& g4 = state.geometry[4];
  FvGroup& group4 = state.groups[4];
  for (int32_t& r : g4.rows) r = 0;
  g4.splitRaw = -1;
  g4.passesOverride = -1;
  group4.feeds.id = -1;
  group4.masks.id = -1;
  group4.program = 0;
  group4.param = 0;
  group4.passLimit = kPassLimitUnused;
}

bool ReadGroupLayout(FvState& state, const FvEnv* env, int32_t modeId) {
  PassTable table(env, kGroupLayoutTableId);
  const TableValues& values = table.values();
  int64_t at = 0;
  for (;;) {
    int16_t key = 0;
    int16_t a = 0;
    int16_t b = 0;
    if (!values.Value(at, key)) return false;
    // A negative key ends the chain, so the mode has no entry.
    if (key < 0) return false;
    if (!values.Value(at + 1, a) || !values.Value(at + 2, b) || a < 0 || b < 0) return false;
    int64_t count = static_cast<int64_t>(a) * b;
    if (key != modeId) {
      // An entry is its key, a and b, then a x b values. One of 6 x 15 takes 93 values, so the
      // next key lies 93 further on.
      at += 3 + count;
      continue;
    }
    // A larger entry is accepted, but only its first 90 values are used, as 15 for each group
    // whatever a and b are.
    if (count < kLayoutValues) return false;
    int16_t v[kLayoutValues];
    for (int k = 0; k < kLayoutValues; ++k) {
      if (!values.Value(at + 3 + k, v[k])) return false;
    }
    for (int g = 0; g < kPassGroups; ++g) {
      const int16_t* col = v + kLayoutValuesPerGroup * g;
      FvGeometry& geometry = state.geometry[g];
      FvGroup& group = state.groups[g];
      for (int r = 0; r < 5; ++r) geometry.rows[r] = col[r];
      geometry.splitRaw = col[5];
      SetFeedWord(group, col[6]);
      group.masks.id = col[7];
      geometry.passesOverride = col[8];
      // Here -1 stands for a computed limit and -2 for none; another value is the limit itself.
      group.passLimit = col[9] == -1 ? kPassLimitComputed : col[9] == kLayoutUnbounded ? kPassLimitUnbounded : col[9];
      group.param = col[10];
      state.params.topOverride = ZeroIfUnset(col[11]);
    }
    state.params.topExtra = 0;
    return true;
  }
}

}  // namespace weftrun
