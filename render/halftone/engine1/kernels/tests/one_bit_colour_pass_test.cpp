// The one-bit colour pass against its rule stated pair by pair, over random
// bands of four and eight inks: flat pairs, runs of flat pairs that move a
// little (smoothed or not), detail pairs, both ink tables by tag, every
// interleave code with its pattern positions, a last single pixel, level
// scales outside the grid, and the generator state the pass leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "render/halftone/engine1/kernels/colour_pass/input_pixel.h"
#include "render/halftone/engine1/kernels/colour_pass/one_bit_colour_pass.h"
#include "render/halftone/kernels/band_frame.h"
#include "render/halftone/kernels/ink_grid.h"
#include "render/halftone/kernels/interleave_pattern.h"
#include "render/halftone/kernels/one_bit_output.h"
#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/case_random.h"
#include "testing/harness/dithra/kernel_harness.h"

namespace dithra {
namespace {

constexpr uint32_t kPassMaxWidth = 512;
// Expected and actual arrays both start filled with this value, so comparing them whole also shows
// a write to an entry the pass must leave alone.
constexpr uint32_t kUnwritten = 0xDEADBEEF;

using Random = dithra_test::CaseRandom;

// What a pass leaves: the planes' level words, the detail bitmap, its
// result and how far it moved each input line.
struct PassResult {
  // One word per pixel pair: a flat pair holds a single ink byte, a detail pair holds four, one
  // per pixel.
  std::vector<uint32_t> levels[kPlaneCount];
  std::vector<uint32_t> bitmap;
  uint32_t code;
  ptrdiff_t moved[2];
  RandomState state;
};

// Both limits are inclusive and every channel must pass: with a spread of 25, a difference of 25
// is near and 26 is not.
bool Near(const InputPixel& a, const InputPixel& b, const int32_t (&spread)[3]) {
  for (int32_t k = 0; k < 3; ++k) {
    if (a.c[k] - b.c[k] < -spread[k] || a.c[k] - b.c[k] > spread[k]) return false;
  }
  return true;
}

// Plane s's ink byte of the node entry at e.
uint32_t PlaneByteOf(const uint32_t* e, int32_t inks, int32_t s) {
  // Plane 0 sits in the top byte: for 0x283C5064 plane 0 gets 0x28 and plane 3 gets 0x64.
  if (inks == 4) return (e[0] >> (8 * (3 - s))) & 255u;
  return (e[kEightInkSlots[s].word] >> kEightInkSlots[s].shift) & 255u;
}

// The rule, one pair after the other, as plainly as it can be put.
PassResult RulePass(const HtEngine1Work& w, int32_t inks, int32_t patternIndex, int32_t x, const uint8_t* const in[2],
                    const uint32_t* bitTable, size_t pairs) {
  constexpr int32_t kFlat[3] = {25, 25, 25};
  constexpr int32_t kSmooth[3] = {8, 8, 20};
  PassResult out;
  for (int32_t s = 0; s < inks; ++s) out.levels[s].assign(pairs, kUnwritten);
  out.bitmap.assign(pairs / 32 + 2, kUnwritten);
  // Works on a copy, so the kernel called afterwards starts from the same generator state.
  out.state = w.randomState;
  int32_t row[kPatternLength];
  GetInterleavePattern(w.interleaveCode, row);
  PatternWalk pattern(row, patternIndex);
  // One word is drawn for the whole pass, even when the band is empty; later pairs only step that
  // word. The state left behind therefore does not depend on the band's length.
  uint32_t r = DrawNoiseWord(&out.state);
  const uint8_t* line[2] = {in[0], in[1]};
  bool previousFlat = false;
  InputPixel previousFirst{};
  uint32_t previousBytes[kPlaneCount] = {};
  const int32_t endX = static_cast<int32_t>(w.endX);
  uint32_t bitmapWord = 0;
  for (uint32_t pair = 0, bit = 0, word = 0; x < endX; x += 2, ++pair) {
    const uint32_t noise = NoiseOf(r);
    const uint32_t b = RoundingBitOf(r);
    // A single last pixel is read as mode 1, so no second column is fetched. This comes before the
    // refusal, so a band of one pixel passes even with code -1.
    const int32_t mode = x == endX - 1 ? 1 : w.interleaveCode;
    if (mode == -1) {
      out.code = kBadData;
      out.moved[0] = line[0] - in[0];
      out.moved[1] = line[1] - in[1];
      return out;
    }
    InputPixel p[4];
    bool flat;
    if (mode == 0) {
      p[0] = ReadInputPixel(line[0]);
      p[1] = ReadInputPixel(line[0] + 4);
      p[2] = ReadInputPixel(line[1]);
      p[3] = ReadInputPixel(line[1] + 4);
      line[0] += 8;
      line[1] += 8;
      // Three comparisons decide, not all six. With one channel at 100, 125, 150, 100 the pair is
      // flat, although p[0] and p[2] differ by 50.
      flat = Near(p[0], p[3], kFlat) && Near(p[1], p[0], kFlat) && Near(p[1], p[2], kFlat);
    } else {
      // One input pixel per line serves both columns, and the pattern decides whether the next
      // pair reads the same pixel again or moves on.
      p[0] = p[1] = ReadInputPixel(line[0]);
      p[2] = p[3] = ReadInputPixel(line[1]);
      if (pattern.Advance()) {
        line[0] += 4;
        line[1] += 4;
      }
      flat = Near(p[0], p[2], kFlat);
    }
    const auto entryOf = [&](const InputPixel& q, int32_t c0, int32_t c1, int32_t c2) {
      const uint32_t* table = q.tag == kTagInkTableA ? w.inkTables[0] : w.inkTables[1];
      return table + (inks / 4) * InkGridNode(w.levelScale, c0, c1, c2, noise);
    };
    if (flat) {
      int32_t mean[3];
      for (int32_t k = 0; k < 3; ++k) mean[k] = (p[0].c[k] + p[1].c[k] + p[2].c[k] + p[3].c[k]) / 4;
      // The mean picks the node, but the tag of p[0] alone picks the table for the whole pair.
      const uint32_t* e = entryOf(p[0], mean[0], mean[1], mean[2]);
      // The comparison is with the first pixel of the pair just before, not with the start of the
      // run, so a slow drift stays smoothed however far it goes. A detail pair in between ends the
      // run.
      const bool smoothed = previousFlat && Near(p[0], previousFirst, kSmooth);
      for (int32_t s = 0; s < inks; ++s) {
        uint32_t v = PlaneByteOf(e, inks, s);
        // The smoothed byte is stored as the next pair's predecessor, so earlier pairs keep fading
        // into later ones. With 40 before, 51 now and a rounding bit of 1, the result is 92 >> 1 =
        // 46; with 0 it is 45. Plane 2 keeps its table byte.
        if (smoothed && s != 2) v = (v + previousBytes[s] + b) >> 1;
        out.levels[s][pair] = previousBytes[s] = v;
      }
      previousFirst = p[0];
    } else {
      bitmapWord |= bitTable[bit];
      const uint32_t* e[4] = {entryOf(p[0], p[0].c[0], p[0].c[1], p[0].c[2]),
                              entryOf(p[1], p[1].c[0], p[1].c[1], p[1].c[2]),
                              entryOf(p[2], p[2].c[0], p[2].c[1], p[2].c[2]),
                              entryOf(p[3], p[3].c[0], p[3].c[1], p[3].c[2])};
      for (int32_t s = 0; s < inks; ++s) {
        out.levels[s][pair] = PlaneByteOf(e[0], inks, s) << 24 | PlaneByteOf(e[1], inks, s) << 16 |
                              PlaneByteOf(e[2], inks, s) << 8 | PlaneByteOf(e[3], inks, s);
      }
    }
    previousFlat = flat;
    r = StepNoise(r);
    // A zero entry in the bit table marks the end of a bitmap word.
    if (bitTable[++bit] == 0) {
      out.bitmap[word++] = bitmapWord;
      bitmapWord = 0;
      bit = 0;
    }
    // Stores a word that is only partly filled. When the band ends exactly on a word boundary, bit
    // is already 0 and no further word is written.
    if (x + 2 >= endX && bit != 0) out.bitmap[word] = bitmapWord;
  }
  out.code = kOk;
  out.moved[0] = line[0] - in[0];
  out.moved[1] = line[1] - in[1];
  return out;
}

// A line pair of input: stretches of near-flat pixels that drift (so that
// flat pairs follow one another and sometimes move too far to be smoothed),
// stretches of noise, and tags that are mostly 0, sometimes 3 or another value.
std::vector<uint8_t> RandomLine(Random& r, size_t pixels, const std::vector<uint8_t>& other) {
  std::vector<uint8_t> line(4 * pixels);
  int32_t base[3] = {r.Below(256), r.Below(256), r.Below(256)};
  int32_t kind = 0;
  for (size_t i = 0; i < pixels; ++i) {
    if (r.Below(16) == 0) kind = r.Below(3);
    for (int32_t k = 0; k < 3; ++k) {
      int32_t v;
      if (kind == 0) {  // near the other line's pixel, or the drifting base
        const int32_t around = other.empty() ? base[k] : other[4 * i + k];
        // Offsets of up to 30 either way fall on both sides of the flat limit of 25.
        v = around + r.Below(61) - 30;
      } else if (kind == 1) {
        // The base wanders by up to 24 per pixel with little jitter, so neighbouring flat pairs
        // land on both sides of the smoothing limits.
        base[k] += r.Below(2 * 24 + 1) - 24;
        v = base[k] + r.Below(7) - 3;
      } else {
        v = r.Below(256);
      }
      base[k] = std::min(std::max(base[k], 0), 255);
      line[4 * i + k] = static_cast<uint8_t>(std::min(std::max(v, 0), 255));
    }
    const int32_t t = r.Below(10);
    line[4 * i + 3] = static_cast<uint8_t>(t < 7 ? 0 : t < 9 ? kTagInkTableA : r.Below(256));
  }
  return line;
}

TEST(OneBitColourPass, EqualsTheRulePairByPairOverRandomBands) {
  Random r(20261215);
  OneBitTables tables;
  BuildOneBitTables(&tables);
  const int32_t codes[] = {0, 0, 0, 0, 1, 3, 7, 15, -1};
  for (int32_t inks : {4, 8}) {
    dithra_test::KernelHarness h(kPassMaxWidth, inks, 1);
    HtEngine1Work& w = h.work();
    for (int32_t t = 0; t < 2; ++t) {
      for (size_t i = 0; i < 64 * 64 * 64 * static_cast<size_t>(inks / 4); ++i) w.inkTables[t][i] = r.Word();
    }
    const size_t pairs = kPassMaxWidth / 2 + 2;
    for (int32_t band = 0; band < 3000; ++band) {
      SCOPED_TRACE(testing::Message() << inks << " inks, band " << band);
      switch (r.Below(4)) {
        case 0:  // anywhere, the noise may carry a scale far outside the grid
          // The shift of 1 to 24 keeps the sign, so scales range from small to huge and may be
          // negative.
          for (int32_t& s : w.levelScale) s = static_cast<int32_t>(r.Word()) >> (1 + r.Below(24));
          break;
        case 1:
          for (int32_t v = 0; v < 256; ++v) w.levelScale[v] = r.Below(64 * 256);
          break;
        default:
          for (int32_t v = 0; v < 256; ++v) w.levelScale[v] = dithra_test::KernelHarness::LevelScaleOf(v);
      }
      w.interleaveCode = codes[r.Below(static_cast<int32_t>(std::size(codes)))];
      const int32_t x = r.Below(4);
      // About one band in six has 0 to 3 pixels, to hit the empty band, the single pixel and the
      // odd tail often. The longest band has 503, which with x at most 3 stays inside the level
      // arrays.
      const int32_t length = r.Below(6) == 0 ? r.Below(4) : r.Below(static_cast<int32_t>(kPassMaxWidth) - 8);
      w.endX = static_cast<uint32_t>(x + length);
      int32_t row[kPatternLength];
      GetInterleavePattern(w.interleaveCode, row);
      int32_t patternIndex = r.Below(3);
      // An entry of -1 is no position to start from, so the walk begins at 0 instead.
      if (row[patternIndex] == -1) patternIndex = 0;
      // Moves the generator on by at most two steps; the limit is drawn anew at each check.
      for (int32_t k = 0; k < r.Below(3); ++k) NextRandom(&w.randomState);

      const size_t pixels = static_cast<size_t>(length) + 4;
      std::vector<uint8_t> line0 = RandomLine(r, pixels, {});
      std::vector<uint8_t> line1 = RandomLine(r, pixels, line0);
      uint8_t* const lines[2] = {line0.data(), line1.data()};
      // Must run before the kernel call, which moves w.randomState.
      const PassResult want = RulePass(w, inks, patternIndex, x, lines, tables.bitTable, pairs);

      for (int32_t s = 0; s < inks; ++s) std::fill(w.levelArrays[s], w.levelArrays[s] + pairs, kUnwritten);
      std::fill(w.detailBitmap, w.detailBitmap + want.bitmap.size(), kUnwritten);
      // The kernel advances these pointers, so it gets copies and the line starts stay available
      // for measuring the movement.
      uint8_t* in[2] = {lines[0], lines[1]};
      const uint32_t code = (inks == 4 ? ConvertBandLevelsOneBit4 : ConvertBandLevelsOneBit8)(w, patternIndex, x, in,
                                                                                                tables.bitTable);
      ASSERT_EQ(code, want.code);
      EXPECT_EQ(in[0] - lines[0], want.moved[0]);
      EXPECT_EQ(in[1] - lines[1], want.moved[1]);
      for (int32_t s = 0; s < inks; ++s) {
        ASSERT_EQ(std::vector<uint32_t>(w.levelArrays[s], w.levelArrays[s] + pairs), want.levels[s]) << "plane " << s;
      }
      ASSERT_EQ(std::vector<uint32_t>(w.detailBitmap, w.detailBitmap + want.bitmap.size()), want.bitmap);
      ASSERT_EQ(std::memcmp(&w.randomState, &want.state, sizeof want.state), 0);
    }
  }
}

}  // namespace
}  // namespace dithra
