// The two-bit line routines against their plain transcription over random
// lines: zones with ramps, monotone level tables within 0..4080, random
// matrices, grey runs that reach every regime, carried error rows; output
// bytes, both error rows and the noise state must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "render/halftone/engine2/kernels/tests/ht2_two_bit_line_rig.h"
#include "render/halftone/engine2/kernels/tests/seeded_ints.h"

namespace ht2_test {
namespace {

using ht2_oracle::Routine;

// Ties a transcription routine to the production routine it must match. The two fields have to
// name the same algorithm, and `routine` also goes into the seed of the case.
struct Case {
  const char* name;
  Routine routine;
  dithra::Ht2InkLineRoutine production;
};

// Three sets of 256 cumulative triples (small >= medium >= large), each
// component non-decreasing in grey, within 0..4080; grey 0 mostly blank.
void RandomTables(Gen& g, LineRig& rig) {
  for (int32_t s = 0; s < 3; ++s) {
    // With a step of 64 the small threshold climbs about 32 per grey and hits the 4080 cap near
    // mid-scale; with 24 it climbs about 12 and usually gets there late or not at all.
    const int32_t step = g.Int(0, 3) == 0 ? 64 : 24;
    int32_t large = 0, medium = 0, small = 0;
    for (int32_t grey = 0; grey < 256; ++grey) {
      if (grey > 0 || g.Int(0, 7) == 0) {
        // Large is drawn first because it is the floor for medium, and medium the floor for small.
        // With large at 100, a medium that only reached 95 is lifted to 100.
        large = std::min(4080, large + g.Int(0, step / 2));
        medium = std::min(4080, std::max(large, medium + g.Int(0, step)));
        small = std::min(4080, std::max(medium, small + g.Int(0, step)));
      }
      rig.table(s, grey, 0) = small;
      rig.table(s, grey, 1) = medium;
      rig.table(s, grey, 2) = large;
    }
    // Some sets reach full dots early, so that blocks of 16320 occur.
    if (g.Int(0, 3) == 0) {
      // Four pixels at 4080 add up to 16320. Overwriting the tail keeps the set monotone, since
      // 4080 is already the cap.
      for (int32_t grey = g.Int(128, 255); grey < 256; ++grey) {
        for (int32_t k = 0; k < 3; ++k) rig.table(s, grey, k) = 4080;
      }
    }
  }
}

void RandomCurve(Gen& g, LineRig& rig) {
  int32_t v = g.Int(0, 400);
  for (int32_t i = 0; i < 256; ++i) {
    v = std::min(3600, v + g.Int(0, 24));
    rig.curve()[i] = v;
  }
}

// Grey runs: blank, one grey, or every pixel its own.
void RandomGreys(Gen& g, std::vector<uint32_t>& grey) {
  size_t i = 0;
  // A run is at least one entry long, so the outer loop always advances; the inner loop also stops
  // at the end of the line.
  while (i < grey.size()) {
    const int32_t run = g.Int(1, 24);
    const int32_t kind = g.Int(0, 3);
    const uint32_t flat = static_cast<uint32_t>(g.Int(0, 255));
    for (int32_t k = 0; k < run && i < grey.size(); ++k, ++i) {
      if (kind == 0) {
        grey[i] = 0;
      } else if (kind == 1) {
        grey[i] = PackGreys(flat, flat, flat, flat);
      } else {
        grey[i] = PackGreys(g.Int(0, 255), g.Int(0, 255), g.Int(0, 255), g.Int(0, 255));
      }
    }
  }
}

// The walk's span cut into five zones in order; the ramps (1 and 3) blend,
// each cut zone lies inside a longer uncut one.
void RandomZones(Gen& g, int32_t from, int32_t to, dithra::LineWindow& cutWindow, dithra::LineWindow& wholeWindow) {
  dithra::ZoneRecord* cut = cutWindow.zone;
  dithra::ZoneRecord* whole = wholeWindow.zone;
  int32_t x = from;
  for (int32_t z = 0; z < 5; ++z) {
    // Cuts fall an even number of pixels from the walk's start, so no pair straddles two zones;
    // only the band's end may be odd. From 10 to 25, draws of 5 and 4 give [10, 20) and [20, 25),
    // and the later zones are empty.
    int32_t end = z == 4 ? to : std::min(to, x + 2 * g.Int(0, 20));
    // The last zone is never emptied here, so the five together still cover the whole span.
    if (g.Int(0, 2) == 0 && z < 4) end = x;
    cut[z] = {x, end, 0, z % 2 == 0};
    const int32_t before = 2 * g.Int(0, 10);
    whole[z] = {x - before, end + 2 * g.Int(0, 6), 0, z % 2 == 0};
    // The cut zone carries the uncut length: a cut [20, 30) inside [14, 34) gets 20, not 10. The
    // floor of 1 serves an empty zone that was not widened on either side.
    whole[z].length = std::max(1, whole[z].end - whole[z].start);
    cut[z].length = whole[z].length;
    x = end;
  }
}

class Ht2TwoBitLineOracle : public ::testing::TestWithParam<Case> {};

TEST_P(Ht2TwoBitLineOracle, AgreesWithTheTranscriptionOverRandomLines) {
  const Case& c = GetParam();
  constexpr int32_t kWidth = 192;
  LineRig rig(kWidth);
  Gen g(0x5EED0000u + static_cast<uint32_t>(c.routine));
  const uint32_t sizes[4][2] = {{2, 2}, {4, 4}, {8, 4}, {16, 8}};
  for (int32_t trial = 0; trial < 10000; ++trial) {
    SCOPED_TRACE(trial);
    if (trial % 50 == 0) {
      RandomTables(g, rig);
      RandomCurve(g, rig);
      const uint32_t* wh = sizes[g.Int(0, 3)];
      rig.SetMatrix(static_cast<int32_t>(wh[0]), static_cast<int32_t>(wh[1]),
                    [&](int32_t, int32_t) { return static_cast<int16_t>(g.Int(-40, 4095)); });
    }
    const uint32_t bitOffset = static_cast<uint32_t>(g.Int(0, 3));
    // An odd bitOffset gives one pixel to the head before the pairs start, so such a band needs at
    // least one pixel.
    const uint32_t width = static_cast<uint32_t>(g.Int(bitOffset & 1 ? 1 : 0, 120));
    const uint32_t xStart = static_cast<uint32_t>(g.Int(0, kWidth - static_cast<int32_t>(width)));
    const LineRig::Band b = LineRig::BandOf(xStart, width, bitOffset);
    // Has to come before the zones and greys are set: it resets the zones, resizes the grey line
    // to the band's pairs and refills the outputs with canaries.
    rig.UseBand(b);
    dithra::LineWindow cut, whole;
    RandomZones(g, b.walkX, std::max(b.walkX, static_cast<int32_t>(xStart + width)), cut, whole);
    rig.SetZones(cut, whole);
    RandomGreys(g, rig.grey());
    // Rows otherwise carry over what the previous trial left in them.
    if (trial % 7 == 0) rig.ResetRows(g.Int(-3000, 3000));
    for (auto* row : {&rig.rowAStore(), &rig.rowBStore()}) {
      for (int32_t x = 0; x < kWidth; ++x) {
        if (g.Int(0, 3) == 0) (*row)[kMargin + x] = g.Int(-2500, 2500);
      }
    }
    const int32_t set = g.Int(0, 2);
    const uint32_t w = static_cast<uint32_t>(rig.engine().tables.matrix.width * rig.engine().tables.matrix.height);
    // Rounds down to a multiple of four inside the matrix: of the 32 cells of an 8 by 4 matrix, a
    // draw of 31 becomes 28.
    const uint32_t index = static_cast<uint32_t>(g.Int(0, static_cast<int32_t>(w) - 1)) & ~3u;
    const uint32_t lead0 = static_cast<uint32_t>(g.Int(0, 255)), lead1 = static_cast<uint32_t>(g.Int(0, 255));
    dithra::Ht2InkLine line = rig.Line(set, index, lead0, lead1);

    // Copied before the production routine runs, because `line` points into the rig's own buffers
    // and both sides must start from the same state.
    std::vector<uint8_t> out[2] = {rig.out(0), rig.out(1)};
    std::vector<int32_t> rowA = rig.rowAStore(), rowB = rig.rowBStore();
    ht2_oracle::Line L = rig.OracleLine(line, out, rowA, rowB);
    ht2_oracle::Rng rng = LineRig::OracleRng(rig.engine().random);

    c.production(rig.engine(), line);
    ht2_oracle::RunLine(c.routine, L, rng);

    ASSERT_EQ(rig.out(0), out[0]);
    ASSERT_EQ(rig.out(1), out[1]);
    ASSERT_EQ(rig.rowAStore(), rowA);
    ASSERT_EQ(rig.rowBStore(), rowB);
    const dithra::RandomState& s = rig.engine().random;
    ASSERT_EQ(s.s0, rng.s[0]);
    ASSERT_EQ(s.s3, rng.s[3]);
    // Catches a stray write that both sides make alike, which the comparisons above would let
    // through.
    ASSERT_TRUE(rig.OutCanariesIntact());
    ASSERT_TRUE(rig.RowCanariesIntact());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Routines, Ht2TwoBitLineOracle,
    ::testing::Values(Case{"Matrix", Routine::kMatrix, dithra::Ht2ThresholdLine2Bit},
                      Case{"Ratio11", Routine::kRatio11, dithra::Ht2Line2BitRatio11},
                      Case{"Ratio21", Routine::kRatio21, dithra::Ht2Line2BitRatio21},
                      Case{"Ratio41", Routine::kRatio41, dithra::Ht2Line2BitRatio41}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ht2_test
