// The one-bit kernels against their plain transcription: random engines
// (level tables, matrices, edges, vertical ramps, level curves) and random
// bands (widths, starts, bit offsets, interleave codes, one or two lines,
// runs of lines with skips and sixteenth lines), compared byte for byte in
// the planes, entry for entry in the error block, and in the noise state.
// Then the properties that hold for any band.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "render/halftone/engine2/kernels/ht2_one_bit.h"
#include "render/halftone/engine2/kernels/tests/one_bit_transcription.h"
#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/ht2_kernel_harness.h"

namespace dithra {
namespace {

using dithra_test::Ht2KernelHarness;
using dithra_test::Rgb4;
using dithra_test::TranscribedBand;
using dithra_test::TranscribedEngine;

// The transcription's copy of everything the kernel reads.
void CopyEngine(const HtEngine2& e, TranscribedEngine* t) {
  t->lineWidth = e.lineWidth;
  t->mode = e.mode;
  t->ratioClass = e.ratioClass;
  t->interleaveCode = e.interleaveCode;
  std::memcpy(t->levels, e.tables.greyLevelTables, sizeof t->levels);
  std::memcpy(t->curve, e.tables.diffusionThresholds, sizeof t->curve);
  const ThresholdMatrix& m = e.tables.matrix;
  t->w = m.width;
  t->h = m.height;
  t->cells.assign(reinterpret_cast<const int16_t*>(m.cells),
                  reinterpret_cast<const int16_t*>(m.cells) + int64_t{m.width} * m.height + 2);
  std::memcpy(t->offsets, m.offsets, sizeof t->offsets);
  std::memcpy(t->edge, e.tables.edgeWidths, sizeof t->edge);
  std::memcpy(t->ramp, e.tables.verticalRamp, sizeof t->ramp);
  std::memcpy(t->bounds, e.tables.verticalBounds, sizeof t->bounds);
  t->rowEntries = static_cast<uint32_t>(e.errorBlockBytes / sizeof(int32_t) / 16);
  t->errorBlock.assign(e.errorBlock, e.errorBlock + e.errorBlockBytes / sizeof(int32_t));
  t->random = e.random;
  t->lineY = e.band.lineY;
  t->prevLineY = e.band.prevLineY;
}

struct Config {
  uint32_t mode, ratio;
  int32_t code;
};

// A band the entry accepts for the interleave code.
struct BandPick {
  uint32_t xStart, width, bitOffset;
};
BandPick PickBand(std::mt19937& rng, int32_t code, uint32_t lineWidth) {
  const uint32_t step = code == 0 ? 1 : code == 1 ? 2 : static_cast<uint32_t>(code + 1);
  BandPick b{};
  b.xStart = (rng() % (lineWidth / 2)) / step * step;
  b.width = 1 + rng() % (lineWidth - b.xStart);
  switch (code) {
    case 0: b.bitOffset = rng() % 8; break;
    case 1: b.bitOffset = 2 * (rng() % 4); break;
    case 3: b.bitOffset = 4 * (rng() % 2); break;
    default: b.bitOffset = 0; break;
  }
  return b;
}

void RandomTables(std::mt19937& rng, Ht2KernelHarness& h) {
  const int32_t shape = static_cast<int32_t>(rng() % 4);
  h.SetLevels([&](int32_t s, int32_t set, int32_t g) {
    switch (shape) {
      case 0: return static_cast<int32_t>(rng() % 4081);
      case 1: return std::min(4080, g * (8 + s + 3 * set));
      case 2: return g < 20 ? 0 : static_cast<int32_t>((g * g * (1 + set)) % 4081);
      default: return (g * 16 + static_cast<int32_t>(rng() % 64)) % 4081;
    }
  });
  const int32_t ws[] = {1, 2, 4, 8, 16, 32};
  const int32_t hs[] = {2, 4, 8, 16};
  int32_t w, hh;
  do {
    w = ws[rng() % 6];
    hh = hs[rng() % 4];
  } while (((w * hh) & (w * hh - 1)) != 0);
  std::array<std::array<int32_t, 2>, 8> offsets{};
  for (auto& o : offsets) o = {static_cast<int32_t>(rng() % 200) - 100, static_cast<int32_t>(rng() % 200) - 100};
  h.SetMatrix(w, hh, [&](int32_t, int32_t) { return static_cast<int16_t>(rng() % 4081); }, &offsets);
  h.SetCurve([&](int32_t i) { return 1000 + static_cast<int32_t>(rng() % 3000) + i; });
  HtEngine2& e = h.engine();
  if (rng() % 2) {
    // Edges and ramps that fit the line (the loader only ever sets 0): the
    // zones then follow each other and no column is walked twice.
    const int32_t room = static_cast<int32_t>(e.lineWidth) / 4;
    for (int32_t i = 0; i < 4; ++i) e.tables.edgeWidths[i] = static_cast<int32_t>(rng() % (room + 1));
  }
  if (rng() % 2) {
    // Ramps on the lines the runs visit: b1 < b2 < b3 < b4 < b5, r at b.
    int32_t b = static_cast<int32_t>(rng() % 20);
    for (int32_t i = 1; i <= 5; ++i) {
      b += 4 + static_cast<int32_t>(rng() % 30);
      e.tables.verticalBounds[i] = b;
      if (i <= 4) e.tables.verticalRamp[i] = b;
    }
    // Each ramp runs from its start bound to the next one.
    e.tables.verticalRamp[1] = e.tables.verticalBounds[1];
    e.tables.verticalRamp[2] = e.tables.verticalBounds[2];
    e.tables.verticalRamp[3] = e.tables.verticalBounds[3];
    e.tables.verticalRamp[4] = e.tables.verticalBounds[4];
  }
}

TEST(OneBitTranscription, AgreesOverRandomBands) {
  const Config configs[] = {{3, 0, 0}, {3, 1, 0}, {1, 1, 0}, {1, 1, 1}, {3, 0, 3},
                            {1, 1, 3}, {3, 1, 7}, {1, 1, 15}, {3, 0, 15}, {1, 1, 7}};
  std::mt19937 rng(35);
  int32_t failures = 0;
  for (const Config& c : configs) {
    const uint32_t lineWidth = 24 + rng() % 300;
    Ht2KernelHarness h(lineWidth, c.mode, c.ratio, 1, c.code);
    for (int32_t session = 0; session < 10; ++session) {
      RandomTables(rng, h);
      uint32_t y = rng() % 3 == 0 ? 0 : rng() % 64;
      for (int32_t n = 0; n < 100; ++n) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " ratio " + std::to_string(c.ratio) + " code " +
                     std::to_string(c.code) + " band " + std::to_string(n));
        const BandPick p = PickBand(rng, c.code, lineWidth);
        const uint32_t lines = 1 + rng() % 2;
        const int32_t picture = static_cast<int32_t>(rng() % 3);
        const uint32_t seed = rng();
        auto pixel = [&](int32_t l, int64_t x) -> Rgb4 {
          const uint32_t v = static_cast<uint32_t>(x * 2654435761u + l * 40503u + seed);
          if (picture == 0) return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
          if (picture == 1) return {uint8_t(x + l), uint8_t(x + l), uint8_t(x + l), 0};
          return {uint8_t(seed), uint8_t(seed >> 8), uint8_t(seed >> 16), 0};
        };
        h.SetBand(p.xStart, p.width, lines, y, p.bitOffset, pixel, static_cast<uint8_t>(rng()));

        TranscribedEngine t;
        CopyEngine(h.engine(), &t);
        std::vector<uint8_t> out[2];
        const size_t stride = h.args().planeStride;
        for (int32_t l = 0; l < 2; ++l) {
          out[l].assign(h.args().outLines[l], h.args().outLines[l] + 8 * stride);
        }
        const TranscribedBand band{{h.args().inLines[0], h.args().inLines[1]},
                                   p.xStart, p.width, lines, p.bitOffset, y, {&out[0], &out[1]}, stride};
        const uint32_t expect = TranscribedOneBitBand(t, band);
        const uint32_t got = h.Run();
        ASSERT_EQ(got, expect);
        bool same = true;
        for (int32_t l = 0; l < 2; ++l) same &= std::equal(out[l].begin(), out[l].end(), h.args().outLines[l]);
        const HtEngine2& e = h.engine();
        same &= std::equal(t.errorBlock.begin(), t.errorBlock.end(), e.errorBlock);
        same &= std::memcmp(&t.random, &e.random, sizeof t.random) == 0;
        same &= std::memcmp(t.levels, e.tables.greyLevelTables, sizeof t.levels) == 0;
        EXPECT_TRUE(same) << "xStart " << p.xStart << " width " << p.width << " bitOffset " << p.bitOffset << " lines "
                          << lines << " y " << y;
        EXPECT_TRUE(h.GuardsIntact());
        if (!same && ++failures > 3) return;
        // The run: mostly the next band, sometimes a skip, sometimes a sixteenth line.
        const uint32_t r = rng() % 10;
        y += r == 0 ? 3 + rng() % 20 : r == 1 ? (15 - y % 16 + 16) % 16 : lines;
      }
    }
  }
}

int32_t Dots(const std::vector<uint8_t>& bytes) {
  int32_t n = 0;
  for (uint8_t b : bytes) n += __builtin_popcount(b);
  return n;
}

// A page of flat grey g, `lines` lines in two-line bands; dots per output ink.
std::array<int32_t, 8> FlatPage(Ht2KernelHarness& h, uint32_t width, uint32_t lines, uint8_t g) {
  std::array<int32_t, 8> dots{};
  for (uint32_t y = 0; y < lines; y += 2) {
    h.SetBand(0, width, 2, y, 0, [&](int32_t, int64_t) { return Rgb4{g, g, g, 0}; });
    EXPECT_EQ(h.Run(), kOk);
    for (int32_t k = 0; k < 8; ++k) dots[k] += Dots(h.Plane(k, 0)) + Dots(h.Plane(k, 1));
    EXPECT_TRUE(h.GuardsIntact());
  }
  return dots;
}

TEST(OneBitProperties, DensityNeverFallsAlongAGreyRamp) {
  // Matrix inks (all in mode 3) and the diffused inks 4..6 (mode 1 at 2:1).
  for (uint32_t mode : {3u, 1u}) {
    SCOPED_TRACE(mode);
    Ht2KernelHarness h(128, mode, 1);
    h.SetMatrix(16, 16, [](int32_t x, int32_t y) { return static_cast<int16_t>(((x * 7 + y * 11) % 256) * 16); });
    std::array<int32_t, 8> previous{};
    for (int32_t g = 0; g < 256; g += 15) {
      const std::array<int32_t, 8> dots = FlatPage(h, 128, 32, static_cast<uint8_t>(g));
      for (int32_t k = 0; k < 8; ++k) EXPECT_GE(dots[k], previous[k]) << "grey " << g << " ink " << k;
      previous = dots;
    }
  }
}

TEST(OneBitProperties, DiffusionConservesOnFlatPatches) {
  // Flat, non-blank patches in each regime: the dots stand for the levels up
  // to what the error rows still hold and the carries dropped at line ends.
  for (uint8_t g : {3, 8, 15, 40, 100, 180, 230, 254}) {
    SCOPED_TRACE(int{g});
    Ht2KernelHarness h(256, 1, 1);
    const uint32_t lines = 64;
    const std::array<int32_t, 8> dots = FlatPage(h, 256, lines, g);
    const int64_t levels = int64_t{16} * g * 256 * lines;  // per ink, level 16 g
    for (int32_t k = 4; k <= 6; ++k) {
      int64_t held = 0;
      for (int32_t v : h.ErrorRow(k, 1)) held += v;
      const int64_t gap = levels - int64_t{4080} * dots[k] - held;
      // Each line end drops R1, R2 and B2: a fraction of one residual each.
      EXPECT_LE(std::llabs(gap), int64_t{lines} * 3 * 4080 / 2) << "ink " << k << " dots " << dots[k];
    }
  }
}

// The transcription on a flat patch of sparse cells (S = 256) with either
// form of the rule for a dot at position 0: the error row it leaves.
std::vector<int32_t> SparseRow(bool adds) {
  Ht2KernelHarness h(256, 1, 1);
  TranscribedEngine t;
  CopyEngine(h.engine(), &t);
  t.sparseAdds = adds;
  std::vector<uint8_t> in(4 * 260, 4);
  const size_t stride = 32;
  for (uint32_t y = 0; y < 64; y += 2) {
    std::vector<uint8_t> out[2] = {std::vector<uint8_t>(8 * stride, 0), std::vector<uint8_t>(8 * stride, 0)};
    const TranscribedBand band{{in.data(), in.data()}, 0, 256, 2, 0, y, {&out[0], &out[1]}, stride};
    EXPECT_EQ(dithra_test::TranscribedOneBitBand(t, band), 0u);
  }
  const int32_t* row = t.errorBlock.data() + (2 * 4 + 1) * t.rowEntries + 30;
  return std::vector<int32_t>(row, row + 256);
}

TEST(OneBitProperties, TheTwoSparseFormsPartOnAFlatPatch) {
  // The kernels replace the entry (the oracle above runs that form); the
  // form that adds to it leaves other errors behind.
  EXPECT_NE(SparseRow(true), SparseRow(false));
}

}  // namespace
}  // namespace dithra
