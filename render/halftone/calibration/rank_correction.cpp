/*
 * Turns rank differences into per-ink lookup tables and runs the printed data through them.
 * ApplyRankCorrection first checks the step and the length of the curves, then copies rows or
 * single bytes of the rank curves into cal.inkTables. The finished tables rewrite the record's ink
 * grid in place, and ApplyTablesToLevelCurves does the same for the extra-gray values. Since the
 * data is overwritten, a second run would correct values that are already corrected.
 */
#include "render/halftone/calibration/rank_correction.h"

#include <algorithm>
#include <cstdlib>

#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// The rank row for a value: the bounds compared as signed numbers, so a
// negative index takes the lower bound; when the bounds cross, the lower wins.
int64_t RowIndex(int64_t numerator, const RankCalibration& cal) {
  // The division truncates toward zero: with a step of 4, 11 gives row 2 and -3 gives row 0. The
  // step must not be 0, which ApplyRankCorrection checks before it calls this.
  int64_t r = numerator / int64_t{cal.idStep};
  r = std::min<int64_t>(r, cal.rankUpper);
  return std::max<int64_t>(r, cal.rankLower);
}

// A difference equal to ncRange already counts as beyond it, so a range of 0 makes the first ink
// trigger the correction.
bool AnyInkBeyondRange(const RankCalibration& cal, uint32_t inks) {
  for (uint32_t i = 0; i < inks; ++i) {
    const int64_t diff = int64_t{cal.measured.rows[0][i]} - cal.reference.rows[0][i];
    if (std::llabs(diff) >= int64_t{cal.ncRange}) return true;
  }
  return false;
}

}  // namespace

void ApplyTablesToLevelCurves(ExtraGrayTable& table, const uint8_t* tables, uint32_t tableCount) {
  if (!table.values || table.bits < 8 || table.bits > 16) return;
  const uint32_t s = table.bits - 8;
  // Channels without a table keep their values; the row stride below still uses the full channel
  // count.
  const uint32_t channels = std::min(table.channels, tableCount);
  for (uint32_t row = 0; row < table.count; ++row) {
    for (uint32_t j = 0; j < channels; ++j) {
      uint16_t& v = table.values[uint64_t{row} * table.channels + j];
      const uint8_t* t = tables + 256 * j;
      // The top 8 bits choose the table entry and the low s bits are the position between two
      // entries.
      const uint32_t level = v >> s, f = v & ((1u << s) - 1);
      uint32_t out = 0;
      // Level 255 has no following entry to interpolate towards, so its fraction is dropped.
      if (level >= 255) {
        out = uint32_t{t[255]} << s;
      } else if (f == 0) {
        out = uint32_t{t[level]} << s;
      } else {
        // With 10 bits, v = 401 splits into level 100 and f = 1; entries 50 and 54 then give 50 x
        // 4 + 4 x 1 = 204. A falling table gives a negative product, which still adds up correctly
        // in unsigned arithmetic.
        out = (uint32_t{t[level]} << s) + static_cast<uint32_t>((int32_t{t[level + 1]} - t[level]) * int32_t(f));
      }
      v = static_cast<uint16_t>(out);
    }
  }
}

uint32_t ApplyRankCorrection(HtParamRecord& record, const uint8_t* curves, size_t size, RankCalibration& cal,
                             uint32_t mode) {
  if (cal.idStep == 0 || !cal.inkTables) return kBadData;
  // RowIndex lets the lower bound win when the bounds cross, so the larger of the two is the last
  // row it can return. A last row of 20 needs 21 full rows, or 5376 bytes.
  const uint64_t lastRow = std::max(cal.rankUpper, cal.rankLower);
  if (!curves || size / 256 <= lastRow) return kBadData;
  const uint32_t inks = std::min(cal.reference.count, kRankInks);
  if (mode == kRankSingle && !AnyInkBeyondRange(cal, inks)) return kOk;
  for (uint32_t i = 0; i < inks; ++i) {
    if (cal.inkMap[i] >= kRankTableCount) return kBadData;
    // Ranks are read at position i, but the table filled is the one inkMap names for it.
    uint8_t* table = cal.inkTables + 256 * uint32_t{cal.inkMap[i]};
    const int64_t ref = cal.reference.rows[0][i];
    if (mode == kRankSingle) {
      // An ink measured at its reference lands on the nominal rank's row. If kNominalRank -
      // idLowest were 50 and the step 2, a measured rank 3 above the reference would give 53 / 2 =
      // row 26 before the bounds apply.
      const int64_t r = RowIndex(cal.measured.rows[0][i] - ref + int64_t{kNominalRank} - int64_t{cal.idLowest}, cal);
      std::copy(curves + 256 * r, curves + 256 * r + 256, table);
      continue;
    }
    // Here each level picks its own row, and only byte k of that row is taken. Dual mode still has
    // to subtract the reference; the other modes use the level rank without subtracting it here.
    for (uint32_t k = 0; k < 256; ++k) {
      const int64_t level = cal.levelRanks[i][k];
      const int64_t r = mode == kRankDual ? RowIndex(level - ref + int64_t{kNominalRank} - int64_t{cal.idLowest}, cal)
                                          : RowIndex(level - int64_t{cal.idLowest}, cal);
      table[k] = curves[256 * r + k];
    }
  }
  if (record.inkTable) {
    const uint64_t nodes = uint64_t{static_cast<uint32_t>(record.gridR)} * static_cast<uint32_t>(record.gridG) *
                           static_cast<uint32_t>(record.gridB) * static_cast<uint32_t>(record.gridW);
    const uint32_t applied = std::min(record.inkCount, inks);
    for (uint64_t n = 0; n < nodes; ++n) {
      uint8_t* node = record.inkTable + n * record.inkCount;
      // Node column j goes through table j directly, because inkMap was already used when the
      // tables were filled.
      for (uint32_t j = 0; j < applied; ++j) node[j] = cal.inkTables[256 * j + node[j]];
    }
  }
  if (record.extraGray) ApplyTablesToLevelCurves(*record.extraGray, cal.inkTables, inks);
  return kOk;
}

}  // namespace dithra
