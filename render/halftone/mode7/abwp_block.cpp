#include "render/halftone/mode7/abwp_block.h"

#include <cmath>

#include "render/halftone/mode7/mode7_separation.h"
#include "render/halftone/mode7/param_items.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr int32_t kAbwpInks = 8;
constexpr int32_t kCurveRows = 256;
constexpr int32_t kRowShift = 7;
constexpr int32_t kLastDotRow = 511;
constexpr int32_t kAbwpIdRows = 3;

// One value of a target triple by rule letter, in 64 bits; -1 for an unknown letter.
int64_t RuleValue(int32_t letter, const int32_t* row, int32_t i, int32_t n) {
  int64_t sum = 0;
  for (int32_t k = 0; k < n; ++k) sum += row[k];
  switch (letter) {
    case 'a':
      return row[i] + (int64_t{50} * n - sum) / n;
    case 'm':
      return row[i] - sum / n + 50;
    case 'n':
      return row[i];
    default:
      return -1;
  }
}

// W(T): the triple weighted by the dot mix, 0 without any weighted dot.
int64_t Weighted(const int32_t t[3], const int32_t w[3], const int32_t mix[3], const int32_t* rates) {
  int64_t d = 0;
  int64_t sum = 0;
  for (int c = 0; c < 3; ++c) {
    d += int64_t{w[c]} * mix[c];
    int64_t term = int64_t{t[c]} * mix[c] * w[c];
    if (rates) term *= rates[c];
    sum += term;
  }
  if (d == 0) return 0;
  if (rates) sum = static_cast<int64_t>(std::trunc(static_cast<double>(sum) * 0.01));
  return sum / d;
}

int64_t Delta(int32_t i, int32_t j, const int32_t w[3], const int32_t mix[3], const AbwpTargets& t,
              const int32_t* rates) {
  if (i == j) return Weighted(t.b[j], w, mix, rates) - Weighted(t.a[i], w, mix, rates);
  return (Weighted(t.b[i], w, mix, rates) + Weighted(t.b[j], w, mix, rates)) / 2 -
         (Weighted(t.a[i], w, mix, rates) + Weighted(t.a[j], w, mix, rates)) / 2;
}

uint16_t Key(const AbwpBlock& b, int32_t i) { return b.keys.LoadU16LE(2 * static_cast<uint64_t>(i)); }

// The keys the lookup divides by: at least two, strictly rising.
bool KeysUsable(const AbwpBlock& b) {
  if (b.count() < 2) return false;
  for (int32_t i = 1; i < b.count(); ++i) {
    if (Key(b, i) <= Key(b, i - 1)) return false;
  }
  return true;
}

bool PairsUsable(const IcData7State& ic) {
  for (int32_t k = 0; k < kAbwpInks; ++k) {
    if (ic.pairFirst[k] < 0 || ic.pairFirst[k] >= kAbwpTriples) return false;
    if (ic.pairSecond[k] < 0 || ic.pairSecond[k] >= kAbwpTriples) return false;
  }
  return true;
}

// The dot mix of curve value v in a 512-row table; the last row has no successor.
void DotMix(const int32_t* table, uint16_t v, int32_t mix[3]) {
  const int32_t r = v >> kRowShift;
  const int32_t f = v - (r << kRowShift);
  const int32_t next = r < kLastDotRow ? r + 1 : kLastDotRow;
  for (int c = 0; c < 3; ++c) {
    const int64_t lo = table[3 * r + c];
    const int64_t hi = table[3 * next + c];
    mix[c] = static_cast<int32_t>(lo + (hi - lo) * f / 128);
  }
}

}  // namespace

uint32_t ComputeAbwpTargets(const IcData7State& ic, const int32_t (*rows)[20], int32_t rowCount,
                            int32_t targets[kAbwpTriples][3]) {
  const int32_t n = ic.inkNum;
  if (n < 1 || n > kAbwpTriples) return kBadData;
  const IcModeRecord& m = ic.mode;
  int32_t parts;
  if (m.kind == kIcDual) {
    parts = 3;
  } else if (m.kind == kIcSingle || m.kind == kIcSmbRate) {
    parts = 1;
  } else {
    return kBadData;
  }
  for (int32_t p = 0; p < parts; ++p) {
    if (m.numbers[p] < 1 || m.numbers[p] > rowCount) return kBadData;
  }
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t c = 0; c < 3; ++c) {
      const int32_t p = parts == 3 ? c : 0;
      const int64_t v = RuleValue(m.letters[p], rows[m.numbers[p] - 1], i, n);
      if (v < 0 || v > INT32_MAX) return kBadData;
      targets[i][c] = static_cast<int32_t>(v);
    }
  }
  return kOk;
}

int64_t AbwpLevelDelta(int32_t first, int32_t second, const int32_t dotWeights[3], const int32_t mix[3],
                       const AbwpTargets& targets) {
  return Delta(first, second, dotWeights, mix, targets, nullptr);
}

int64_t AbwpLevelDeltaScaled(int32_t first, int32_t second, const int32_t dotWeights[3], const int32_t mix[3],
                             const AbwpTargets& targets, const int32_t rates[3]) {
  return Delta(first, second, dotWeights, mix, targets, rates);
}

uint32_t LookupAbwpValue(const AbwpBlock& b, uint16_t value, int64_t column, uint16_t* out) {
  *out = 0;
  const int32_t count = b.count();
  if (count < 1) return kBadData;
  const uint64_t columnBytes = 2 * static_cast<uint64_t>(count);
  if (column < 0 || static_cast<uint64_t>(column) >= b.columns.size() / columnBytes) return kBadData;
  if (value > Key(b, count - 1)) return kBadData;
  // The column lies whole inside the block: its values load unchecked.
  const uint64_t y = static_cast<uint64_t>(column) * columnBytes;
  // The last segment whose start key is at most the value (keys rise, so a
  // binary search finds what a walk from the first key would).
  int32_t lo = 0, hi = count - 1;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo + 1) / 2;
    if (value >= Key(b, mid)) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  const int32_t i = lo;
  if (i == count - 1) {
    *out = b.columns.LoadU16LE(y + 2 * static_cast<uint64_t>(i));
    return kOk;
  }
  const double y0 = b.columns.LoadU16LE(y + 2 * static_cast<uint64_t>(i));
  const double y1 = b.columns.LoadU16LE(y + 2 * static_cast<uint64_t>(i + 1));
  const double x0 = Key(b, i);
  double v = std::trunc((y1 - y0) * (value - x0) / (Key(b, i + 1) - x0) + y0);
  // Below the first key the line runs on; the value stays a curve value.
  if (v < 0) v = 0;
  if (v > 65535) v = 65535;
  *out = static_cast<uint16_t>(v);
  return kOk;
}

uint32_t LoadAbwpBlock(Mode7Separation& s, const AbwpBlock& block) {
  const IcData7State& ic = s.icData;
  // The curve rows hold eight values and the separation eight dot tables.
  if (ic.inkNum != kAbwpInks) return kBadData;
  AbwpTargets targets{};
  // Id rows 1..3 can be named whatever id_row says: those the text did not
  // give are zero.
  uint32_t code = ComputeAbwpTargets(ic, ic.idRows, kAbwpIdRows, targets.a);
  if (code != kOk) return code;
  int32_t cwRows[kCwMaxRecords][kCwRecordValues];
  WidenCwRecords(s.cwRecords, cwRows);
  code = ComputeAbwpTargets(ic, cwRows, kCwMaxRecords, targets.b);
  if (code != kOk) return code;
  if (ic.mode.kind > kIcSmbRate || !PairsUsable(ic) || !KeysUsable(block)) return kBadData;
  const int32_t step = ic.defaults[0], lowest = ic.defaults[1], lower = ic.defaults[2], upper = ic.defaults[3];
  const int64_t range = ic.defaults[4];
  if (step == 0) return kBadData;
  const int32_t rates[3] = {ic.mode.numbers[1], ic.mode.numbers[2], ic.mode.numbers[3]};
  uint16_t* curves = s.record.ink.inkCurves;
  for (int32_t g = 0; g < kCurveRows; ++g) {
    for (int32_t k = 0; k < kAbwpInks; ++k) {
      uint16_t& v = curves[g * kAbwpInks + k];
      int32_t mix[3];
      DotMix(s.dotTables.tables[k], v, mix);
      const int64_t d = ic.mode.kind == kIcSmbRate
                            ? AbwpLevelDeltaScaled(ic.pairFirst[k], ic.pairSecond[k], s.dotTables.dotWeights, mix,
                                                   targets, rates)
                            : AbwpLevelDelta(ic.pairFirst[k], ic.pairSecond[k], s.dotTables.dotWeights, mix, targets);
      if ((d < 0 ? -d : d) < range) continue;
      int64_t column = d + lowest;
      if (column > upper) column = upper;
      if (column < lower) column = lower;
      code = LookupAbwpValue(block, v, column / step, &v);
      if (code != kOk) return code;
    }
  }
  return kOk;
}

}  // namespace dithra
