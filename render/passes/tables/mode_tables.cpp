/*
 * Finds the table row that fits the state's print settings and turns it into a mode id, a sub id,
 * the interleave and the identifier bytes. FindModeRowA takes all of these from the matching row
 * itself. FindModeRowB gets only a row number, which ReadModeRowB follows to the ids before
 * ReadIdRow fetches the identifier. Rows are tried in table order and the first match decides,
 * even when its contents then make the call fail.
 */
#include "render/passes/tables/mode_tables.h"

#include <cstring>

#include "render/passes/state/fv_state.h"
#include "render/passes/tables/pass_table.h"

namespace weftrun {
namespace {

// Columns shared by both tables' first five.
enum : int { kColKind = 0, kColResX = 1, kColResY = 2, kColWeave = 3, kColDotMode = 4 };
// Table A
enum : int {
  kAModeId = 5, kADotSize = 6, kABits = 7, kAPassRes = 8, kASubId = 9, kAIdByte = 10, kAEdge = 11,
  kAPlaneMode = 12
};
// Table B
enum : int { kBBits = 5, kBFlag16 = 6, kBModeRow = 9 };
// ModeRowTable
enum : int { kRPlainMode = 0, kREdgeMode = 1, kRSubId = 2, kRExtendedMode = 3, kRPassRes = 4, kRIdSel = 8 };

// Reads a whole row; false when the table ends inside it.
template <int N>
bool ReadRow(const TableValues& values, int64_t row, int16_t (&out)[N]) {
  for (int c = 0; c < N; ++c) {
    if (!values.RowValue(row, N, c, out[c])) return false;
  }
  return true;
}

bool MatchCommon(const FvState& state, const int16_t* row) {
  const FvParams& p = state.params;
  // A -1 in the row or anyKind in the state accepts every kind; otherwise only the low 16 bits are
  // compared.
  bool kind = row[kColKind] == -1 || state.run.anyKind ||
              static_cast<uint16_t>(row[kColKind]) == static_cast<uint16_t>(p.kind & 0xFFFF);
  return kind && static_cast<uint16_t>(row[kColResX]) == p.resX && static_cast<uint16_t>(row[kColResY]) == p.resY &&
         row[kColWeave] == p.weaveMode && MatchDotMode(row[kColDotMode], p.dotModeBit, p.extendedLayout != 0);
}

// A column of 0 or less accepts any number of bits per dot.
bool MatchBits(int16_t column, int32_t bitsPerDot) { return column <= 0 || column == bitsPerDot; }

bool MatchEdge(int16_t column, uint16_t edgeMode) {
  if (column == -1) return true;
  // A nonzero column only asks that some edge mode is on, not that the numbers agree.
  return column == 0 ? edgeMode == 0 : edgeMode != 0;
}

// Interleave from a pass resolution: the rows of one pass lie resY / passRes apart.
bool SetWeave(FvParams& p, bool weave, int16_t passRes) {
  // The pass resolution is not looked at without weave, so such a row may hold 0 there.
  if (!weave) {
    p.interleave = 1;
    return true;
  }
  if (passRes <= 0) return false;
  p.weaveMode = 1;
  // With resY 720 and a pass resolution of 180 the interleave is 4; a remainder is dropped.
  p.interleave = p.resY / passRes;
  return true;
}

}  // namespace

bool MatchDotMode(int32_t code, uint16_t dotModeBit, bool extendedLayout) {
  // Codes 0 and 1 test the bit alone, 4 and 5 add the normal layout, 8 and 9 the extended one, and
  // -4 and -8 test the layout alone. Code 9 thus needs bit 1 and the extended layout. An unknown
  // code matches nothing.
  switch (code) {
    case -1: return true;
    case 0:
    case 1: return code == dotModeBit;
    case 4:
    case 5: return !extendedLayout && code - 4 == dotModeBit;
    case 8:
    case 9: return extendedLayout && code - 8 == dotModeBit;
    case -4: return !extendedLayout;
    case -8: return extendedLayout;
    default: return false;
  }
}

bool FindModeRowA(FvState& state, const FvEnv* env, uint32_t id, ModeChoice& out) {
  PassTable table(env, id);
  const TableValues& values = table.values();
  int16_t rows = 0;
  if (!values.Value(0, rows) || rows < 0) return false;
  for (int32_t r = 0; r < rows; ++r) {
    int16_t row[kModeRowAColumns];
    if (!ReadRow(values, r, row)) return false;
    if (!MatchCommon(state, row) || !MatchBits(row[kABits], state.params.bitsPerDot) ||
        !MatchEdge(row[kAEdge], state.run.edgeMode)) {
      continue;
    }
    FvParams& p = state.params;
    // SetWeave is the one step here that can fail, and it does so before it writes, so running it
    // first leaves the state unchanged on a bad pass resolution.
    if (!SetWeave(p, row[kAModeId] != 0, row[kAPassRes])) return false;
    p.dotSizeCode = static_cast<uint8_t>(row[kADotSize]);
    p.idLength = 1;
    // The row supplies a single identifier byte, so the others are cleared of what an earlier mode
    // left.
    std::memset(p.idBytes, 0, sizeof p.idBytes);
    p.idBytes[0] = static_cast<uint8_t>(row[kAIdByte]);
    state.run.planeModeCode = row[kAPlaneMode];
    out.modeId = row[kAModeId];
    out.subId = row[kASubId];
    return true;
  }
  return false;
}

bool FindModeRowB(FvState& state, const FvEnv* env, uint32_t id, ModeChoice& out) {
  int32_t modeRow = -1;
  {
    // The inner scope ends this table's life before ReadModeRowB opens the next one.
    PassTable table(env, id);
    const TableValues& values = table.values();
    int16_t rows = 0;
    if (!values.Value(0, rows) || rows < 0) return false;
    for (int32_t r = 0; r < rows && modeRow < 0; ++r) {
      int16_t row[kModeRowBColumns];
      if (!ReadRow(values, r, row)) return false;
      if (!MatchCommon(state, row) || !MatchBits(row[kBBits], state.params.bitsPerDot)) continue;
      if (row[kBFlag16] != -1 && row[kBFlag16] != state.params.flag16) continue;
      // A matching row without a mode row ends the search as a failure; later rows are not tried.
      if (row[kBModeRow] < 0) return false;
      modeRow = row[kBModeRow];
    }
  }
  if (modeRow < 0) return false;
  return ReadModeRowB(state, env, modeRow, out);
}

bool ReadModeRowB(FvState& state, const FvEnv* env, int32_t rowIndex, ModeChoice& out) {
  int16_t length = 0;
  FvBlock copy;
  {
    PassTable table(env, kModeRowTableId);
    const TableValues& values = table.values();
    if (!values.Value(0, length) || length < kMinModeRowLength) return false;
    // The row length is known only at run time, so the row is copied into a block. The copy
    // outlives the table, which is gone before ReadIdRow opens its own.
    copy.reset(FvAlloc(static_cast<size_t>(length) * sizeof(int16_t)));
    if (!copy) return false;
    int16_t* row = copy.as<int16_t>();
    for (int c = 0; c < length; ++c) {
      if (!values.RowValue(rowIndex, length, c, row[c])) return false;
    }
  }
  const int16_t* row = copy.as<const int16_t>();
  FvParams& p = state.params;
  // The edge mode is tested first, so its column wins when the extended layout is on as well.
  int32_t modeId = state.run.edgeMode != 0 ? row[kREdgeMode]
                   : p.extendedLayout     ? row[kRExtendedMode]
                                          : row[kRPlainMode];
  // Whether the mode weaves depends on the plain column, whichever column gave the id.
  if (!SetWeave(p, row[kRPlainMode] != 0, row[kRPassRes])) return false;
  if (modeId < 0) return false;
  out.modeId = modeId;
  out.subId = row[kRSubId];
  // These are columns 8 to 10, which is why a row needs at least 11 values.
  return ReadIdRow(state, env, row[kRIdSel], row[kRIdSel + 1], row[kRIdSel + 2]);
}

bool ReadIdRow(FvState& state, const FvEnv* env, int32_t s0, int32_t s1, int32_t s2) {
  PassTable table(env, kIdTableId);
  const TableValues& values = table.values();
  int16_t length = 0;
  int16_t idLength = 0;
  int16_t dotSize = 0;
  if (!values.Value(0, length) || length < 2) return false;
  // Column 1 has two meanings: in row s0 it is the first identifier byte, in row s1 the dot-size
  // code.
  if (!values.RowValue(s0, length, 0, idLength) || !values.RowValue(s1, length, 1, dotSize)) return false;
  if (idLength < 0 || idLength > kIdBytes) return false;
  // The bytes are gathered here so that a short table leaves the state's identifier alone. The
  // zero filling also clears the unused tail, since all 16 bytes are copied.
  uint8_t bytes[kIdBytes] = {};
  for (int i = 0; i < idLength; ++i) {
    int16_t v = 0;
    if (!values.RowValue(s0, length, 1 + i, v)) return false;
    bytes[i] = static_cast<uint8_t>(v);
  }
  FvParams& p = state.params;
  p.idLength = static_cast<uint16_t>(idLength);
  std::memcpy(p.idBytes, bytes, sizeof bytes);
  p.dotSizeCode = static_cast<uint8_t>(dotSize);
  state.run.planeModeCode = static_cast<int16_t>(s2);
  return true;
}

}  // namespace weftrun
