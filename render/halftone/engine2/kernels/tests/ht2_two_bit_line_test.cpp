// What the two-bit line routines promise beyond bit-exactness: the matrix
// comparison's order and its word layout, the idle counts, full blocks,
// the reach of a lone dot, the regime bounds, the 4:1 history rule, ink that
// never falls along a grey ramp, errors conserved on flat patches, and no
// write outside the band or the error rows' reach.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "render/halftone/engine2/kernels/tests/ht2_two_bit_line_rig.h"

namespace ht2_test {
namespace {

using dithra::Ht2InkLineRoutine;

struct Diffusion {
  const char* name;
  Ht2InkLineRoutine routine;
  ht2_oracle::Routine oracle;
  int32_t idle;
};
const Diffusion kDiffusions[] = {
    {"1:1", dithra::Ht2Line2BitRatio11, ht2_oracle::Routine::kRatio11, 5},
    {"2:1", dithra::Ht2Line2BitRatio21, ht2_oracle::Routine::kRatio21, 7},
    {"4:1", dithra::Ht2Line2BitRatio41, ht2_oracle::Routine::kRatio41, 12},
};

// The two-bit code of position p of a plane line.
uint32_t CodeAt(const std::vector<uint8_t>& line, int32_t p) { return line[p / 4] >> (6 - 2 * (p % 4)) & 3u; }

// Every grey's three thresholds equal to the same values.
void FlatTables(LineRig& rig, int32_t small, int32_t medium, int32_t large) {
  for (int32_t s = 0; s < 3; ++s) {
    for (int32_t g = 0; g < 256; ++g) {
      rig.table(s, g, 0) = small;
      rig.table(s, g, 1) = medium;
      rig.table(s, g, 2) = large;
    }
  }
}

// Grey g maps to thresholds g x (small, medium, large) slopes, grey 0 blank.
void RampTables(LineRig& rig, int32_t smallSlope, int32_t mediumSlope, int32_t largeFrom) {
  for (int32_t s = 0; s < 3; ++s) {
    for (int32_t g = 0; g < 256; ++g) {
      const int32_t large = g > largeFrom ? (g - largeFrom) * 4080 / (255 - largeFrom) : 0;
      const int32_t medium = std::min(4080, std::max(large, g * mediumSlope));
      rig.table(s, g, 0) = std::min(4080, std::max(medium, g * smallSlope));
      rig.table(s, g, 1) = medium;
      rig.table(s, g, 2) = large;
    }
  }
}

void FlatCurve(LineRig& rig, int32_t v) {
  for (int32_t i = 0; i < 256; ++i) rig.curve()[i] = v;
}

// A one-line band of `width` pixels from x 0, all of grey g (or the given entries).
void OneLine(LineRig& rig, uint32_t width, uint32_t grey) {
  rig.UseBand(LineRig::BandOf(0, width, 0));
  for (auto& e : rig.grey()) e = PackGreys(grey, grey, grey, grey);
}

TEST(Ht2ThresholdLine, LargeBeforeMediumBeforeSmallAndEqualIsNotBelow) {
  LineRig rig(64);
  // Thresholds (small, medium, large) = (300, 200, 100) against cells.
  FlatTables(rig, 300, 200, 100);
  struct Row {
    int16_t cell;
    uint32_t code;
  } rows[] = {{99, 3}, {100, 2}, {199, 2}, {200, 1}, {299, 1}, {300, 0}, {-5, 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.cell);
    rig.SetMatrix(2, 2, [&](int32_t, int32_t) { return r.cell; });
    OneLine(rig, 2, 9);
    dithra::Ht2ThresholdLine2Bit(rig.engine(), rig.Line(1, 0));
    EXPECT_EQ(CodeAt(rig.out(0), 0), r.code);
    EXPECT_EQ(CodeAt(rig.out(0), 1), r.code);
  }
  // Thresholds of 0 give no dot for cells of 0 and more.
  FlatTables(rig, 0, 0, 0);
  rig.SetMatrix(2, 2, [](int32_t, int32_t) { return int16_t{0}; });
  OneLine(rig, 2, 9);
  dithra::Ht2ThresholdLine2Bit(rig.engine(), rig.Line(1, 0));
  EXPECT_EQ(rig.out(0)[0], 0);
}

TEST(Ht2ThresholdLine, WordsAndTails) {
  // Full words, then ((width + bitOffset) mod 16 + 3) / 4 bytes; the last
  // byte's positions past the last pair are 0.
  struct Row {
    uint32_t width;
    size_t bytes;
    uint8_t last;
  } rows[] = {{15, 4, 0xFF}, {16, 4, 0xFF}, {20, 5, 0xFF}, {1, 1, 0xF0}, {33, 9, 0xF0}};
  LineRig rig(64);
  FlatTables(rig, 4080, 4080, 4080);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.width);
    rig.UseBand(LineRig::BandOf(0, r.width, 0));
    for (auto& e : rig.grey()) e = PackGreys(1, 1, 1, 1);
    dithra::Ht2ThresholdLine2Bit(rig.engine(), rig.Line(1, 0));
    for (int32_t l = 0; l < 2; ++l) {
      for (size_t i = 0; i + 1 < r.bytes; ++i) EXPECT_EQ(rig.out(l)[i], 0xFF) << i;
      EXPECT_EQ(rig.out(l)[r.bytes - 1], r.last);
      EXPECT_EQ(rig.out(l)[r.bytes], kOutCanary);
    }
  }
  // Width 15: position 15 comes from the last pixel's grey and its own cell.
  FlatTables(rig, 0, 0, 0);
  rig.table(1, 7, 2) = 4080;
  rig.UseBand(LineRig::BandOf(0, 15, 0));
  for (auto& e : rig.grey()) e = 0;
  rig.grey()[7] = PackGreys(0, 7, 0, 0);
  dithra::Ht2ThresholdLine2Bit(rig.engine(), rig.Line(1, 0));
  EXPECT_EQ(rig.out(0)[3], 0x03);
  EXPECT_EQ(rig.out(0)[0], 0x00);
}

TEST(Ht2ThresholdLine, OneLineBandKeepsLineZero) {
  LineRig rig(64);
  FlatTables(rig, 4080, 4080, 4080);
  rig.UseBand(LineRig::BandOf(0, 16, 0));
  // Line 0 greys full, line 1 greys blank.
  for (auto& e : rig.grey()) e = PackGreys(255, 255, 0, 0);
  for (int32_t g = 0; g < 1; ++g) rig.table(1, g, 0) = rig.table(1, g, 1) = rig.table(1, g, 2) = 0;
  dithra::Ht2InkLine line = rig.Line(1, 0);
  line.out[1] = line.out[0];
  dithra::Ht2ThresholdLine2Bit(rig.engine(), line);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(rig.out(0)[i], 0xFF);
  EXPECT_EQ(rig.out(1)[0], kOutCanary);
}

class Ht2TwoBitDiffusion : public ::testing::TestWithParam<Diffusion> {};

// After a non-zero block, the first `idle` blank blocks pass error on, and
// the next one stores 0 behind it.
TEST_P(Ht2TwoBitDiffusion, IdleBlocksPassErrorOnThenStop) {
  const Diffusion& d = GetParam();
  LineRig rig(96);
  FlatTables(rig, 0, 0, 0);
  rig.table(1, 200, 0) = rig.table(1, 200, 1) = 2000;
  FlatCurve(rig, 4080 * 4);  // no dot: every block is quiet
  const int32_t blanks = d.idle + 2;
  rig.UseBand(LineRig::BandOf(0, static_cast<uint32_t>(2 * (blanks + 1)), 0));
  for (auto& e : rig.grey()) e = 0;
  rig.grey()[0] = PackGreys(200, 200, 200, 200);
  rig.ResetRows(800);  // errors of the line above to pass on
  d.routine(rig.engine(), rig.Line(1, 0));
  for (int32_t k = 1; k <= blanks; ++k) {
    SCOPED_TRACE(k);
    const int32_t x = 2 * k;
    // E[x - 1] of block k: non-zero while the idle count lasts.
    if (k <= d.idle) {
      EXPECT_TRUE(rig.rowA()[x - 2] != 0 || rig.rowA()[x - 1] != 0);
      EXPECT_TRUE(rig.rowB()[x - 2] != 0 || rig.rowB()[x - 1] != 0);
    } else {
      EXPECT_EQ(rig.rowA()[x - 2], 0);
      EXPECT_EQ(rig.rowA()[x - 1], 0);
      EXPECT_EQ(rig.rowB()[x - 1], 0);
    }
  }
}

// Full blocks print at least a medium dot everywhere whatever the errors;
// large dots stay large and the small pass never downgrades a medium dot.
TEST_P(Ht2TwoBitDiffusion, FullBlocksAndLargeDotsStay) {
  const Diffusion& d = GetParam();
  LineRig rig(96);
  rig.SetMatrix(2, 2, [](int32_t x, int32_t) { return static_cast<int16_t>(x == 0 ? 100 : 3000); });
  FlatTables(rig, 4080, 4080, 2000);
  FlatCurve(rig, 500);
  for (int32_t v : {-100000, 0, 100000}) {
    SCOPED_TRACE(v);
    rig.ResetRows(v);
    OneLine(rig, 64, 7);
    d.routine(rig.engine(), rig.Line(1, 0));
    for (int32_t p = 0; p < 64; ++p) {
      EXPECT_GE(CodeAt(rig.out(0), p), 2u) << p;
      EXPECT_GE(CodeAt(rig.out(1), p), 2u) << p;
      // Cells of 100 at the first pixel of each pair: large by the matrix.
      if (p % 2 == 0) {
        EXPECT_EQ(CodeAt(rig.out(0), p), 3u) << p;
      }
    }
  }
}

// Rows at a 12-bit full scale give a pixel up to 4095 (4096 where the
// expansion between two rows rounds up): a block of four such small
// thresholds sums to 16384 and takes the last level threshold, here far
// above anything the pass carries, so no small dot is set.
TEST_P(Ht2TwoBitDiffusion, BlocksBeyondFourDotsTakeTheLastLevelThreshold) {
  const Diffusion& d = GetParam();
  LineRig rig(96);
  FlatTables(rig, 4096, 0, 0);
  FlatCurve(rig, 0);
  rig.curve()[255] = 1 << 24;
  rig.ResetRows(0);
  OneLine(rig, 16, 7);
  d.routine(rig.engine(), rig.Line(1, 0));
  for (int32_t p = 0; p < 16; ++p) {
    EXPECT_EQ(CodeAt(rig.out(0), p), 0u) << p;
    EXPECT_EQ(CodeAt(rig.out(1), p), 0u) << p;
  }
  EXPECT_TRUE(rig.RowCanariesIntact());
}

// A lone dot reaches x - 9 .. x + 10 (1:1, sum 100, q = 0), x - 11 .. x + 16
// (2:1, sum 50) and x - 17 .. x + 18 (4:1, sum 50), and no further.
TEST_P(Ht2TwoBitDiffusion, ReachOfALoneDot) {
  const Diffusion& d = GetParam();
  const int32_t sum = d.idle == 5 ? 100 : 50;
  const int32_t lo = d.idle == 5 ? -9 : d.idle == 7 ? -11 : -17;
  const int32_t hi = d.idle == 5 ? 10 : d.idle == 7 ? 16 : 18;
  LineRig rig(96);
  FlatTables(rig, 0, 0, 0);
  rig.table(1, 5, 1) = sum / 4;
  rig.table(1, 5, 0) = sum / 4;
  FlatCurve(rig, 0);
  const int32_t x = 40;
  // A noise state whose first medium draw picks pixel 0 (q = 0).
  bool found = false;
  for (uint32_t seed = 1; seed < 100000 && !found; ++seed) {
    dithra::RandomState s{7, seed * 0x9E3779B9u, 11, 13};
    dithra::RandomState probe = s;
    const uint32_t S = dithra::NextRandom(&probe) * 17u - 1u;
    if (((S >> 16) & 3u) == 0 && (S >> 16) != 0) {
      rig.engine().random = s;
      found = true;
    }
  }
  ASSERT_TRUE(found);
  rig.UseBand(LineRig::BandOf(static_cast<uint32_t>(x), 2, 0));
  rig.grey()[0] = PackGreys(5, 5, 5, 5);
  rig.ResetRows(0);
  d.routine(rig.engine(), rig.Line(1, 0));
  EXPECT_EQ(CodeAt(rig.out(0), 0), 2u);
  EXPECT_NE(rig.rowA()[x + lo], 0);
  EXPECT_NE(rig.rowA()[x + hi], 0);
  for (int32_t k = -18; k < 96 + 19 - x; ++k) {
    if (k < lo || k > hi) {
      EXPECT_EQ(rig.rowA()[x + k], 0) << k;
    }
  }
  EXPECT_TRUE(rig.RowCanariesIntact());
}

// Flat patches: what the dots hold, 4080 each, matches what the thresholds
// asked for within what the error rows still hold (plus the carries dropped
// at each line's end and the shifts' rounding), for each pass on its own.
struct Patch {
  int64_t dots[2];  // medium pass (codes 2, 3), small pass (codes 1, 2, 3)
  int64_t asked[2];
  int64_t held[2];
};
Patch RunPatch(Ht2InkLineRoutine routine, LineRig& rig, int32_t lines, int32_t width, uint32_t grey) {
  Patch p{};
  rig.ResetRows(0);
  for (int32_t y = 0; y < lines; ++y) {
    rig.UseBand(LineRig::BandOf(0, static_cast<uint32_t>(width), 0));
    for (auto& e : rig.grey()) e = PackGreys(grey, grey, grey, grey);
    routine(rig.engine(), rig.Line(1, static_cast<uint32_t>(y * 4 * width) & 63u));
    for (int32_t l = 0; l < 2; ++l) {
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t c = CodeAt(rig.out(l), x);
        p.dots[0] += c >= 2;
        p.dots[1] += c >= 1;
      }
    }
    p.asked[0] += int64_t{2} * width * rig.table(1, static_cast<int32_t>(grey), 1);
    p.asked[1] += int64_t{2} * width * rig.table(1, static_cast<int32_t>(grey), 0);
  }
  for (int32_t x = -18; x < width + 19; ++x) {
    p.held[0] += std::llabs(rig.rowA()[x]);
    p.held[1] += std::llabs(rig.rowB()[x]);
  }
  return p;
}

TEST_P(Ht2TwoBitDiffusion, ConservesOnFlatPatches) {
  const Diffusion& d = GetParam();
  constexpr int32_t kLines = 48, kWidth = 128;
  LineRig rig(kWidth);
  rig.SetMatrix(8, 8, [](int32_t x, int32_t y) { return static_cast<int16_t>(((x * 37 + y * 21) % 64) * 63 + 20); });
  // No large dots: they are the matrix's, and the light regimes of the
  // medium pass do not count them.
  RampTables(rig, 16, 10, 255);
  for (int32_t i = 0; i < 256; ++i) rig.curve()[i] = 600 + 6 * i;
  for (uint32_t grey = 2; grey < 256; grey += 11) {
    SCOPED_TRACE(grey);
    const Patch p = RunPatch(d.routine, rig, kLines, kWidth, grey);
    for (int32_t pass = 0; pass < 2; ++pass) {
      // Besides what the rows hold: half a dot per line for the carries
      // dropped at its end, the entries its first pair overwrites and the
      // rounding of the shifts.
      const int64_t slack = p.held[pass] + kLines * 2040;
      EXPECT_LE(std::llabs(4080 * p.dots[pass] - p.asked[pass]), slack) << "pass " << pass << " dots " << p.dots[pass] << " asked " << p.asked[pass] / 4080;
    }
  }
}

// Along a grey ramp of patches the dot-weighted ink (small 1, medium 2,
// large 3) never falls.
TEST_P(Ht2TwoBitDiffusion, InkNeverFallsAlongARamp) {
  const Diffusion& d = GetParam();
  constexpr int32_t kLines = 32, kWidth = 128;
  LineRig rig(kWidth);
  rig.SetMatrix(8, 8, [](int32_t x, int32_t y) { return static_cast<int16_t>(((x * 37 + y * 21) % 64) * 63 + 20); });
  for (int32_t shape = 0; shape < 2; ++shape) {
    SCOPED_TRACE(shape);
    if (shape == 0) RampTables(rig, 16, 12, 128);
    else RampTables(rig, 32, 20, 200);
    for (int32_t i = 0; i < 256; ++i) rig.curve()[i] = 500 + 8 * i;
    int64_t previous = -1;
    for (uint32_t grey = 0; grey < 256; grey += 4) {
      SCOPED_TRACE(grey);
      rig.ResetRows(0);
      int64_t ink = 0;
      for (int32_t y = 0; y < kLines; ++y) {
        rig.UseBand(LineRig::BandOf(0, kWidth, 0));
        for (auto& e : rig.grey()) e = PackGreys(grey, grey, grey, grey);
        d.routine(rig.engine(), rig.Line(1, static_cast<uint32_t>(y * 12) & 63u));
        for (int32_t l = 0; l < 2; ++l) {
          for (int32_t x = 0; x < kWidth; ++x) ink += CodeAt(rig.out(l), x);
        }
      }
      EXPECT_GE(ink, previous);
      previous = ink;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ratios, Ht2TwoBitDiffusion, ::testing::ValuesIn(kDiffusions),
                         [](const ::testing::TestParamInfo<Diffusion>& info) {
                           return std::string(info.param.name[0] == '1' ? "Ratio11"
                                              : info.param.name[0] == '2' ? "Ratio21"
                                                                          : "Ratio41");
                         });

// The 2:1 one-dot rule for sums 129..320 with q = 0 replaces the entry
// behind the pair, as every other rule does: that entry still holds the
// error the previous pair has taken in, and adding to it would count that
// error twice. What the pair leaves there must not depend on it.
TEST(Ht2DiffusionRatio21, TheLightOneDotRuleReplacesTheEntryBehind) {
  LineRig rig(96);
  FlatTables(rig, 0, 0, 0);
  for (int32_t k = 0; k < 2; ++k) rig.table(1, 9, k) = 50;  // block sum 200
  FlatCurve(rig, 0);
  // A noise state whose medium draw for the second pair picks pixel 0: the
  // first refill serves both passes of the first pair and the second's medium pass.
  dithra::RandomState chosen{};
  bool found = false;
  for (uint32_t seed = 1; seed < 100000 && !found; ++seed) {
    dithra::RandomState s{7, seed * 0x9E3779B9u, 11, 13};
    dithra::RandomState probe = s;
    const uint32_t n = ((dithra::NextRandom(&probe) * 17u - 1u) >> 16) >> 8;
    if ((n & 3u) == 0 && n != 0 && (n & 15u) < 4) {
      chosen = s;
      found = true;
    }
  }
  ASSERT_TRUE(found);
  // The first pair (x 40) is blank: it takes E[40] and E[41] in and passes
  // 3/8 of them on; the second (x 42) places its dot and stores E[41].
  const int32_t x = 42;
  for (int32_t held : {0, 400, 2000}) {
    SCOPED_TRACE(held);
    rig.engine().random = chosen;
    rig.UseBand(LineRig::BandOf(40, 4, 0));
    rig.grey()[0] = 0;
    rig.grey()[1] = PackGreys(9, 9, 9, 9);
    rig.ResetRows(0);
    rig.rowA()[x - 1] = held;
    dithra::Ht2Line2BitRatio21(rig.engine(), rig.Line(1, 0));
    ASSERT_EQ(CodeAt(rig.out(0), 2), 2u);
    const int32_t T = 200 + (held >> 3) + (held >> 2) - 4080;
    EXPECT_EQ(rig.rowA()[x - 1], T >> 4);  // adding would leave held + (T >> 4)
  }
}

// The entries a single first pair touches, rows clear and the level
// threshold 0, for a block sum spread over its four pixels.
std::vector<int32_t> Footprint(Ht2InkLineRoutine routine, int32_t sum) {
  LineRig rig(96);
  FlatTables(rig, 0, 0, 0);
  const int32_t base = sum / 4, extra = sum % 4;
  // Greys 1..4 carry the four pixels' shares.
  for (int32_t j = 0; j < 4; ++j) rig.table(1, 1 + j, 1) = base + (j < extra);
  FlatCurve(rig, 0);
  const int32_t x = 40;
  rig.UseBand(LineRig::BandOf(static_cast<uint32_t>(x), 2, 0));
  rig.grey()[0] = PackGreys(1, 2, 3, 4);
  rig.ResetRows(0);
  routine(rig.engine(), rig.Line(1, 0));
  std::vector<int32_t> touched;
  for (int32_t k = -18; k <= 18; ++k) {
    if (k != 0 && k != 1 && rig.rowA()[x + k] != 0) touched.push_back(k);
  }
  return touched;
}

bool Has(const std::vector<int32_t>& v, int32_t k) { return std::find(v.begin(), v.end(), k) != v.end(); }

TEST(Ht2DiffusionRegimes, BoundsFallOnTheirSides) {
  struct Row {
    const char* name;
    Ht2InkLineRoutine routine;
    int32_t sum;
    int32_t entry;  // an entry the regime below the bound touches and the one above does not, or the reverse
    bool touched;
  } rows[] = {
      // 1:1: one dot spreads to x - 5; with occupancy it does not; the first
      // per-pixel shape adds at x + 3, the second does not.
      {"1:1 384", dithra::Ht2Line2BitRatio11, 384, -5, true},
      {"1:1 385", dithra::Ht2Line2BitRatio11, 385, -5, false},
      {"1:1 768", dithra::Ht2Line2BitRatio11, 768, -3, true},
      {"1:1 769", dithra::Ht2Line2BitRatio11, 769, -3, false},
      {"1:1 769 shape 1", dithra::Ht2Line2BitRatio11, 769, 3, true},
      {"1:1 1536", dithra::Ht2Line2BitRatio11, 1536, 3, true},
      {"1:1 1537", dithra::Ht2Line2BitRatio11, 1537, 3, false},
      // 2:1: a one-dot block never touches x - 4; the block test does.
      {"2:1 576", dithra::Ht2Line2BitRatio21, 576, -4, false},
      {"2:1 577", dithra::Ht2Line2BitRatio21, 577, -4, true},
      {"2:1 832", dithra::Ht2Line2BitRatio21, 832, -4, true},
      {"2:1 833", dithra::Ht2Line2BitRatio21, 833, -4, false},
      // 4:1: one dot reaches x + 6; Q1..Q4 add at x + 3 and x + 4; Q5 and Q6 only store behind.
      {"4:1 640", dithra::Ht2Line2BitRatio41, 640, 6, true},
      {"4:1 641", dithra::Ht2Line2BitRatio41, 641, 6, false},
      {"4:1 5440", dithra::Ht2Line2BitRatio41, 5440, 4, true},
      {"4:1 5441", dithra::Ht2Line2BitRatio41, 5441, 4, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Has(Footprint(r.routine, r.sum), r.entry), r.touched);
  }
}

// The 4:1 per-pixel bounds whose footprints agree: each side of a bound
// against the transcription run with the sum's own regime, and the two
// sides differ in what they leave.
TEST(Ht2DiffusionRegimes, FourToOneShapeBoundsDiffer) {
  auto run = [](int32_t sum) {
    LineRig rig(96);
    FlatTables(rig, 0, 0, 0);
    for (int32_t j = 0; j < 4; ++j) rig.table(1, 1 + j, 1) = sum / 4 + (j < sum % 4);
    for (int32_t i = 0; i < 256; ++i) rig.curve()[i] = 2000;
    rig.UseBand(LineRig::BandOf(40, 4, 0));
    rig.grey()[0] = PackGreys(1, 2, 3, 4);
    rig.grey()[1] = PackGreys(4, 3, 2, 1);
    rig.ResetRows(0);
    dithra::Ht2Line2BitRatio41(rig.engine(), rig.Line(1, 0));
    return std::vector<int32_t>(rig.rowAStore());
  };
  for (int32_t bound : {1472, 1792, 2880, 11520}) {
    SCOPED_TRACE(bound);
    EXPECT_NE(run(bound), run(bound + 1));
  }
}

// At 4:1 a dot anywhere in the last recorded pair raises every pixel's
// limit in shapes Q1..Q4 and Q6; in Q5 only a dot at the same pixel does.
// A first per-pixel pair counts a matrix dot at pixel k only; thirteen blank
// pairs clear every carry but the history; pixel 0 of the pair after them
// lies 100 above its level threshold, so it is dotted exactly when its limit
// was not raised.
TEST(Ht2DiffusionRegimes, FourToOneHistoryRule) {
  struct Row {
    const char* name;
    int32_t first, later;  // per-pixel medium thresholds of the two pairs
    bool wide;             // masks of the last pair's four pixels
  } rows[] = {{"Q1", 360, 200, true}, {"Q3", 600, 500, true}, {"Q5", 2000, 1500, false}, {"Q6", 3500, 3000, true}};
  LineRig rig(96);
  for (const Row& r : rows) {
    for (int32_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(std::string(r.name) + " pixel " + std::to_string(k));
      // Pixel k's cell 0 under a large threshold of 1: a large dot there only.
      rig.SetMatrix(2, 2, [&](int32_t cx, int32_t cy) { return static_cast<int16_t>(cx + 2 * cy == k ? 0 : 4000); });
      FlatTables(rig, 0, 0, 0);
      for (int32_t c = 0; c < 2; ++c) {
        rig.table(1, 1, c) = r.first;
        rig.table(1, 2, c) = r.later;
      }
      rig.table(1, 1, 2) = 1;
      FlatCurve(rig, 0);
      rig.curve()[4 * r.first >> 6] = 20000;  // no diffusion dot in the first pair
      const int32_t t = r.later - 100;
      rig.curve()[4 * r.later >> 6] = t;
      rig.UseBand(LineRig::BandOf(0, 30, 0));
      for (auto& e : rig.grey()) e = 0;
      rig.grey()[0] = PackGreys(1, 1, 1, 1);
      rig.grey()[14] = PackGreys(2, 2, 2, 2);
      rig.ResetRows(0);
      dithra::Ht2Line2BitRatio41(rig.engine(), rig.Line(1, 0));
      // The matrix cell (0 at pixel k) gives no large dot in the later pair: its large threshold is 0.
      const bool raised = r.wide || k == 0;
      EXPECT_EQ(CodeAt(rig.out(k / 2), k % 2), 3u);
      EXPECT_EQ(CodeAt(rig.out(0), 28) >= 2, !raised);
    }
  }
}

}  // namespace
}  // namespace ht2_test
