/*
 * Prepares a band for the second engine's kernels and turns its two input lines into packed greys.
 * BeginHt2Band fills the Ht2Frame but can stop early with an error code, so its result is tested
 * before the frame is used. PlaceHt2Head gives the line routines' start, TakeHt2HeadPair serves a
 * band that begins at an odd offset, and ConvertLinesToGrey makes the remaining greys. Tables,
 * error rows and grey line live in the engine.
 */
#include "render/halftone/engine2/kernels/ht2_frame.h"

#include <cstring>

#include "render/halftone/engine2/kernels/ht2_grey_pairs.h"
#include "render/halftone/kernels/blend_levels.h"
#include "render/halftone/kernels/matrix_indices.h"
#include "render/halftone/kernels/plane_pointers.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {

void StartMatrixIndices7(uint32_t out[kHt2Inks], const ThresholdMatrix& m, int64_t x, int64_t y) {
  for (int32_t k = 0; k < kHt2Inks; ++k) {
    out[k] = MatrixStartIndex(m.offsets[k][0], m.offsets[k][1], m.width, m.height, x, y);
  }
}

// Columns are walked in pairs, so a line of 101 pixels gets zones over 102.
int32_t Ht2ZoneWidth(const HtEngine2& e) { return static_cast<int32_t>(e.lineWidth + (e.lineWidth & 1)); }

void BuildEdgeZones(HtEngine2& e) {
  const int32_t* w = e.tables.edgeWidths;  // L, Lr, R, Rr
  BuildZones(Ht2ZoneWidth(e), w[0], w[1], w[2], w[3], &e.edgeZones);
}

uint32_t ClipEdgeZones(const HtEngine2& e, int32_t x, LineWindow* out) {
  const int32_t xEnd = static_cast<int32_t>(e.band.xEnd);
  const uint32_t code = ClipZones(e.edgeZones, Ht2ZoneWidth(e), x, xEnd, out);
  if (code != kOk) return code;
  // A zone made even past the band's end stops at it: the pairs walked are
  // the same, and no zone reaches a column the band does not hold.
  for (ZoneRecord& z : out->zone) {
    if (z.end > xEnd) z.end = xEnd;
  }
  return kOk;
}

BandSet ChooseLevelSet7(const HtEngine2& e) { return SelectLevelSet(e.band.lineY, e.tables.verticalBounds); }

// Sets 0 and 1 are only read and set 2 alone is written, so the rebuild can be repeated for any
// line.
void BlendSet2ByRow(int64_t y, int32_t* tables, int32_t values, const int32_t ramp[6], const int32_t bounds[6]) {
  const bool upper = y < bounds[2];
  const int32_t w = upper ? VerticalBlendStep(y, ramp[1], ramp[2]) : VerticalBlendStep(y, ramp[3], ramp[4]);
  for (int32_t s = 0; s < kHt2Inks; ++s) {
    const int32_t* edge = tables + static_cast<size_t>(s) * kDotTableSets * values;
    const int32_t* body = edge + values;
    int32_t* out = const_cast<int32_t*>(body) + values;
    for (int32_t g = 0; g < values; ++g) {
      out[g] = upper ? BlendZoneValue(edge[g], body[g], w) : BlendZoneValue(body[g], edge[g], w);
    }
  }
}

void BlendVerticalLevelSet(int64_t y, int32_t tables[kEngineDotSlots][kDotTableSets][kGreyLevels],
                           const int32_t ramp[6], const int32_t bounds[6]) {
  BlendSet2ByRow(y, &tables[0][0][0], kGreyLevels, ramp, bounds);
}

void ClearErrorRows(HtEngine2& e) {
  // In 64 bits: a previous line near the top of the range must not wrap.
  const int64_t y = e.band.lineY;
  const int64_t p = e.band.prevLineY;
  if (y > p + 2) {
    std::memset(e.errorBlock, 0, static_cast<size_t>(e.errorBlockBytes));
    return;
  }
  const uint32_t xEnd = e.band.xEnd;
  if (y == p + 1 && y % 16 == 15 && xEnd != 0 && xEnd < e.lineWidth) {
    for (int32_t i = 0; i < kHt2Inks; ++i) {
      for (int32_t l = 0; l < 2; ++l) {
        std::memset(e.errorRows[i][l] + xEnd, 0, sizeof(int32_t) * (e.lineWidth - xEnd));
      }
    }
  }
}

uint32_t ConvertLinesToGrey(HtEngine2& e, int32_t phase, int32_t x, uint8_t* linePair[2]) {
  int32_t pattern[kPatternLength];
  GetInterleavePattern(e.interleaveCode, pattern);
  if (pattern[0] == -1) return kBadData;
  const int32_t xEnd = static_cast<int32_t>(e.band.xEnd);
  const bool plain = e.interleaveCode == 0;
  uint32_t* out = Ht2GreyLine(e);
  const uint8_t* in0 = linePair[0];
  const uint8_t* in1 = linePair[1];
  if (phase < 0 || phase >= kPatternLength || pattern[phase] == -1) phase = 0;
  if (plain && x < xEnd) {
    // Every whole pair at once; an odd last pixel is left to the loop.
    const int32_t pairs = (xEnd - x) / 2;
    // Seven remaining pixels make three pairs and move each input 24 bytes on; the loop then
    // doubles the seventh instead of reading an eighth.
    GreyPairs(in0, in1, pairs, out);
    x += 2 * pairs;
    in0 += 8 * pairs;
    in1 += 8 * pairs;
    out += pairs;
  }
  for (; x < xEnd; x += 2) {
    // One pixel of each line serves both positions of the pair.
    const uint32_t g0 = GreyOf(in0), g1 = GreyOf(in1);
    *out++ = PackGreys(g0, g0, g1, g1);
    // A zero entry holds the input pixel for the next pair too. Were the pattern 1, 0, -1, pair 0
    // would use pixel A and pairs 1 and 2 both pixel B.
    if (pattern[phase] != 0) {
      in0 += 4;
      in1 += 4;
    }
    ++phase;
    if (phase >= kPatternLength || pattern[phase] == -1) phase = 0;
  }
  linePair[0] = const_cast<uint8_t*>(in0);
  linePair[1] = const_cast<uint8_t*>(in1);
  return kOk;
}

uint32_t BeginHt2Band(HtEngine2& e, Ht2SetRewrite rewrite, Ht2Frame* f) {
  const Ht2BandFields& b = e.band;
  StartMatrixIndices7(f->matrixIndex, e.tables.matrix, b.xStart, b.lineY);
  f->wrapMask = Ht2WrapMask(e.tables.matrix);
  BuildPlanePointers(f->planes, b.outLines, b.planeStride, b.lineCount, kHt2Inks);
  f->input[0] = b.inLines[0];
  f->input[1] = b.inLines[1];
  GetInterleavePattern(e.interleaveCode, f->pattern);
  // Clipping reads e.edgeZones, so the zones are built first.
  BuildEdgeZones(e);
  uint32_t code = ClipEdgeZones(e, static_cast<int32_t>(b.xStart), &f->zones);
  if (code != kOk) return code;
  const BandSet set = ChooseLevelSet7(e);
  if (set.code != kOk) return set.code;
  f->set = set.set;
  if (set.blend && rewrite) rewrite(e);
  ClearErrorRows(e);
  f->x = static_cast<int32_t>(b.xStart);
  f->position = 0;
  f->pairPhase = 0;
  for (uint32_t& w : f->words) w = 0;
  return kOk;
}

void Ht2DrawEmptyLineNoise(HtEngine2& e, bool diffused) {
  if (!diffused) return;
  constexpr int32_t kDiffusedInks = 3;  // output inks 4, 5 and 6
  for (int32_t k = 0; k < kDiffusedInks; ++k) NextRandom(&e.random);
}

Ht2Head PlaceHt2Head(uint32_t bitOffset, uint32_t xStart, const int32_t pattern[kPatternLength]) {
  const int32_t x = static_cast<int32_t>(xStart);
  if (bitOffset == 0) return {false, x, 0, 0};
  const bool odd = (bitOffset & 1) != 0;
  const int32_t p = bitOffset <= 2 ? 1 : 2;
  const int32_t phase = pattern[p] != -1 ? p : 0;
  const int32_t offset = static_cast<int32_t>(bitOffset);
  // Offset 3 makes a head pair at positions 2 and 3. The first lies before the band, so x moves by
  // one column only and the line routines start at position 4.
  return odd ? Ht2Head{true, x + 1, offset + 1, phase} : Ht2Head{false, x, offset, phase};
}

void TakeHt2HeadPair(HtEngine2& e, Ht2Frame* f, uint32_t greys[4]) {
  const uint32_t g0 = GreyOf(f->input[0]), g1 = GreyOf(f->input[1]);
  // ConvertLinesToGrey also writes from entry 0 and replaces this value, so the head pair is
  // finished, or kept in `greys`, before it runs.
  Ht2GreyLine(e)[0] = PackGreys(g0, g0, g1, g1);
  greys[0] = greys[1] = g0;
  greys[2] = greys[3] = g1;
  // The mask acts as a remainder only when width x height is a power of two: for 32 x 32 it is
  // 1023, and 1020 + 4 returns to 0.
  for (uint32_t& i : f->matrixIndex) i = (i + 4) & f->wrapMask;
  if (f->pattern[0] != 0) {
    f->input[0] += 4;
    f->input[1] += 4;
  }
}

}  // namespace dithra
