// The two-bit band drivers, in every form the processor runs (the diffused
// inks ink after ink, or side by side in lanes), against their plain
// transcription over random bands (spans, bitOffset 0..3, interleave 0, 1, 3, 7, 15, one or two lines,
// runs of lines with skips and sixteenth lines, modes 1 and 3, edges and
// vertical ramps, monotone tables within 0..4080, random matrices, empty
// bands among them; 10^4 of each ratio, each drawn and transcribed once for
// every form, the first 10^3 under the sanitizers), bands whose only pixel
// the head takes, ending on each zone's start and at the line's end, in
// modes 1 and 3 at every ratio; and what an empty band leaves at every
// bitOffset.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "render/halftone/engine2/kernels/ht2_two_bit.h"
#include "render/halftone/engine2/kernels/tests/seeded_ints.h"
#include "render/halftone/engine2/kernels/tests/two_bit_band_transcription.h"
#include "render/halftone/support/random_state.h"
#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/ht2_kernel_harness.h"
#include "testing/harness/dithra/random_band_count.h"

namespace ht2_test {
namespace {

using dithra_test::Ht2KernelHarness;
using dithra_test::Rgb4;

// Cumulative thresholds non-decreasing in grey, small >= medium >= large.
std::array<int32_t, 3> MonotoneEntry(uint32_t seed, int32_t slot, int32_t set, int32_t grey) {
  const int32_t a = 8 + static_cast<int32_t>((seed >> (slot % 8)) % 9);
  const int32_t b = 4 + static_cast<int32_t>((seed >> (set + 3)) % 11);
  const int32_t large = std::max(0, std::min(4080, (grey - 140) * a * 2));
  const int32_t medium = std::max(large, std::min(4080, (grey - 40) * b + (seed % 5 == 0 ? 4080 * (grey / 250) : 0)));
  const int32_t small = std::max(medium, std::min(4080, grey * (a + b)));
  return {small, medium, large};
}

ht2_oracle::Engine CopyEngine(const Ht2KernelHarness& h, const dithra::HtEngine2& e) {
  ht2_oracle::Engine o;
  o.lineWidth = e.lineWidth;
  o.mode = e.mode;
  o.ratioClass = e.ratioClass;
  o.interleaveCode = e.interleaveCode;
  o.dots.assign(9 * 3 * 256 * 3, 0);
  for (int s = 0; s < 9; ++s) {
    for (int set = 0; set < 3; ++set) {
      for (int g = 0; g < 256; ++g) {
        for (int k = 0; k < 3; ++k) o.Dot(s, set, g, k) = e.tables.greyDotTables[s][set][3 * g + k];
      }
    }
  }
  std::copy(e.tables.diffusionThresholds, e.tables.diffusionThresholds + 256, o.curve);
  const dithra::ThresholdMatrix& m = e.tables.matrix;
  o.w = m.width;
  o.h = m.height;
  o.cells.resize(static_cast<size_t>(m.width) * m.height + 2);
  for (size_t i = 0; i < o.cells.size(); ++i) o.cells[i] = static_cast<int16_t>(m.cells[i]);
  for (int k = 0; k < 8; ++k) {
    o.offsets[k][0] = m.offsets[k][0];
    o.offsets[k][1] = m.offsets[k][1];
  }
  std::copy(e.tables.edgeWidths, e.tables.edgeWidths + 4, o.edges);
  std::copy(e.tables.verticalRamp, e.tables.verticalRamp + 6, o.ramp);
  std::copy(e.tables.verticalBounds, e.tables.verticalBounds + 6, o.bounds);
  o.errors = h.ErrorBlock();
  o.rowEntries = h.rowEntries();
  o.rng = {{e.random.s0, e.random.s1, e.random.s2, e.random.s3}};
  o.lineY = e.band.lineY;
  o.prevLineY = e.band.prevLineY;
  return o;
}

// A harness whose engine runs one form's driver, named for the trace.
struct FormRun {
  const char* form;
  Ht2KernelHarness* harness;
};

// The band the harnesses hold (all laid alike), through the transcription
// on `o` once and through each harness's driver: the result, every plane
// line's bytes, the error rows and the noise agree, and no guard was
// touched.
void RunEach(const std::vector<FormRun>& runs, ht2_oracle::Engine& o, uint8_t fill) {
  Ht2KernelHarness& h0 = *runs.front().harness;
  const dithra::BandArgs& args = h0.args();
  const uint32_t lineWidth = h0.engine().lineWidth;
  // The harness fences the rows' far margins anew: the transcription's rows take the same fence.
  const std::vector<int32_t> fenced = h0.ErrorBlock();
  for (uint32_t r = 0; r < 16; ++r) {
    for (uint32_t i = 0; i < h0.rowEntries(); ++i) {
      if (i < Ht2KernelHarness::kFenceLow || i >= lineWidth + Ht2KernelHarness::kFenceHigh) {
        o.errors[r * h0.rowEntries() + i] = fenced[r * h0.rowEntries() + i];
      }
    }
  }
  // The transcription's planes start as the harnesses' do.
  std::vector<uint8_t> out[2];
  for (int32_t l = 0; l < 2; ++l) {
    out[l].assign(args.planeStride * 8, Ht2KernelHarness::kCanary);
    for (int32_t k = 0; k < 8; ++k) std::fill_n(out[l].begin() + k * args.planeStride, h0.planeBytes(), fill);
  }
  ht2_oracle::BandIn in{{args.inLines[0], args.inLines[1]},
                        args.xStart,
                        args.width,
                        args.lineCount,
                        args.bitOffset,
                        args.y,
                        {&out[0], &out[1]},
                        args.planeStride};
  const uint32_t expected = ht2_oracle::RunTwoBitBand(o, in);
  for (const FormRun& run : runs) {
    SCOPED_TRACE(run.form);
    Ht2KernelHarness& h = *run.harness;
    const dithra::HtEngine2& e = h.engine();
    ASSERT_EQ(h.Run(), expected);
    for (int32_t k = 0; k < 8; ++k) {
      for (uint32_t l = 0; l < args.lineCount; ++l) {
        const std::vector<uint8_t> want(out[l].begin() + k * args.planeStride,
                                        out[l].begin() + k * args.planeStride + h.planeBytes());
        ASSERT_EQ(h.Plane(k, static_cast<int32_t>(l)), want) << "ink " << k << " line " << l;
      }
    }
    ASSERT_EQ(h.ErrorBlock(), o.errors);
    ASSERT_EQ(e.random.s0, o.rng.s[0]);
    ASSERT_EQ(e.random.s3, o.rng.s[3]);
    ASSERT_TRUE(h.GuardsIntact());
  }
}

struct Ratio {
  const char* name;
  uint32_t ratioClass;
  dithra::KernelForm form;
};

class Ht2TwoBitBandOracle : public ::testing::TestWithParam<Ratio> {
 protected:
  void SetUp() override {
    if (!dithra::KernelFormRuns(GetParam().form)) GTEST_SKIP() << "the processor lacks this form's instructions";
  }
  // The harness's engine runs the band driver of the ratio and form.
  void UseForm(Ht2KernelHarness& h) const {
    h.engine().kernel = dithra::Ht2TwoBitBandKernel(GetParam().ratioClass, GetParam().form);
  }
  void RunBoth(Ht2KernelHarness& h, ht2_oracle::Engine& o, uint8_t fill) const {
    RunEach({{GetParam().name, &h}}, o, fill);
  }
};

// The random bands of one ratio: each drawn once, laid alike on one harness
// for each form the processor runs, and transcribed once. The draws and
// the transcription cost more than the drivers.
class Ht2TwoBitBandRandom : public ::testing::TestWithParam<uint32_t> {};

TEST_P(Ht2TwoBitBandRandom, EveryFormAgreesWithTheTranscription) {
  const uint32_t ratio = GetParam();
  Gen g(0xBA4D0000u + ratio);
  const int32_t codes[5] = {0, 1, 3, 7, 15};
  uint32_t bands = 0;
  for (int32_t group = 0; bands < dithra_test::kRandomBands; ++group) {
    SCOPED_TRACE(group);
    const uint32_t lineWidth = static_cast<uint32_t>(g.Int(8, 160));
    const uint32_t mode = g.Int(0, 3) == 0 ? 3 : 1;
    const int32_t code = codes[g.Int(0, 4)];
    std::vector<std::unique_ptr<Ht2KernelHarness>> harnesses;
    std::vector<FormRun> runs;
    for (int32_t f = 0; f < dithra::kKernelForms; ++f) {
      const dithra::KernelForm form = static_cast<dithra::KernelForm>(f);
      if (!dithra::KernelFormRuns(form)) continue;
      harnesses.push_back(std::make_unique<Ht2KernelHarness>(lineWidth, mode, ratio, 2, code));
      harnesses.back()->engine().kernel = dithra::Ht2TwoBitBandKernel(ratio, form);
      runs.push_back({dithra::KernelFormName(form), harnesses.back().get()});
    }
    Ht2KernelHarness& h = *harnesses.front();
    dithra::HtEngine2& e = h.engine();
    const uint32_t seed = static_cast<uint32_t>(g.Int(0, 1 << 30));
    int32_t c = g.Int(0, 300);
    std::vector<int32_t> curve(256);
    for (int32_t& v : curve) v = c = std::min(3600, c + g.Int(0, 24));
    const int32_t sizes[4][2] = {{2, 2}, {4, 4}, {8, 4}, {16, 8}};
    const int32_t* wh = sizes[g.Int(0, 3)];
    std::array<std::array<int32_t, 2>, 8> offsets{};
    for (auto& o : offsets) o = {g.Int(-20, 20), g.Int(-20, 20)};
    // The cells are drawn in the order the first harness asks for them.
    std::vector<int16_t> cells(static_cast<size_t>(wh[0]) * wh[1]);
    bool drawn = false;
    for (const auto& each : harnesses) {
      each->SetDotTables([&](int32_t s, int32_t set, int32_t grey) { return MonotoneEntry(seed, s, set, grey); });
      each->SetCurve([&](int32_t i) { return curve[i]; });
      each->SetMatrix(
          wh[0], wh[1],
          [&](int32_t x, int32_t y) {
            int16_t& cell = cells[static_cast<size_t>(y) * wh[0] + x];
            if (!drawn) cell = static_cast<int16_t>(g.Int(0, 4080));
            return cell;
          },
          &offsets);
      drawn = true;
    }
    if (g.Int(0, 2) == 0 && lineWidth >= 40) {
      // Edges and ramps that leave a body between them.
      for (int32_t i = 0; i < 4; ++i) e.tables.edgeWidths[i] = g.Int(0, static_cast<int32_t>(lineWidth) / 5);
    }
    if (g.Int(0, 3) == 0) {
      // A ramp in from the top and one out towards the bottom.
      const int32_t r1 = g.Int(0, 10), r2 = r1 + g.Int(2, 30), r3 = r2 + g.Int(0, 30), r4 = r3 + g.Int(2, 30);
      const int32_t ramp[6] = {0, r1, r2, r3, r4, 0x7FFFFFFE};
      const int32_t bounds[6] = {0, r1, r2, r3, r4, r4 + g.Int(0, 20)};
      std::copy(ramp, ramp + 6, e.tables.verticalRamp);
      std::copy(bounds, bounds + 6, e.tables.verticalBounds);
    }
    for (const auto& each : harnesses) {
      dithra::HtEngine2& other = each->engine();
      std::copy(e.tables.edgeWidths, e.tables.edgeWidths + 4, other.tables.edgeWidths);
      std::copy(e.tables.verticalRamp, e.tables.verticalRamp + 6, other.tables.verticalRamp);
      std::copy(e.tables.verticalBounds, e.tables.verticalBounds + 6, other.tables.verticalBounds);
    }
    ht2_oracle::Engine o = CopyEngine(h, e);
    uint32_t y = static_cast<uint32_t>(g.Int(0, 40));
    const int32_t groupBands = g.Int(30, 80);
    for (int32_t n = 0; n < groupBands; ++n, ++bands) {
      SCOPED_TRACE(n);
      const uint32_t lineCount = static_cast<uint32_t>(g.Int(1, 2));
      const int32_t step = g.Int(0, 9);
      y += step < 7 ? lineCount : step == 7 ? 0 : static_cast<uint32_t>(g.Int(3, 20));
      const int32_t align = code == 0 ? 1 : code + 1;
      uint32_t bitOffset = static_cast<uint32_t>(g.Int(0, 3));
      if (code == 1) bitOffset &= 2;
      if (code >= 3) bitOffset = 0;
      const uint32_t xStart = static_cast<uint32_t>(g.Int(0, static_cast<int32_t>(lineWidth) - 1) / align * align);
      const uint32_t width = static_cast<uint32_t>(g.Int(0, static_cast<int32_t>(lineWidth - xStart)));
      const int32_t flat = g.Int(0, 255);
      std::vector<Rgb4> pixels(2 * (lineWidth + 8));
      for (Rgb4& p : pixels) {
        const bool same = g.Int(0, 2) == 0;
        p = same ? Rgb4{uint8_t(flat), uint8_t(flat), uint8_t(flat), 0}
                 : Rgb4{uint8_t(g.Int(0, 255)), uint8_t(g.Int(0, 255)), uint8_t(g.Int(0, 255)), uint8_t(g.Int(0, 255))};
      }
      const uint8_t fill = static_cast<uint8_t>(g.Int(0, 255));
      for (const auto& each : harnesses) {
        each->SetBand(
            xStart, width, lineCount, y, bitOffset,
            [&](int32_t l, int64_t col) { return pixels[static_cast<size_t>(l) * (lineWidth + 8) + (col - xStart)]; },
            fill);
      }
      ASSERT_NO_FATAL_FAILURE(RunEach(runs, o, fill));
    }
  }
}

// A head that takes the band's only pixel leaves the walk no pair, wherever
// x = xEnd falls: on each zone's start (the zone before it must not be
// walked whole), inside a zone, or at the line's end.
TEST_P(Ht2TwoBitBandOracle, ALeadInPixelAloneWalksNoZone) {
  struct Row {
    const char* name;
    uint32_t xStart;
    uint32_t bitOffset;
  };
  // Zones of the 100-pixel line: [0, 10) [10, 30) [30, 70) [70, 90) [90, 100).
  const Row rows[] = {
      {"ends where the left ramp starts", 9, 1},   {"ends where the body starts", 29, 1},
      {"ends where the right ramp starts", 69, 3}, {"ends where the right edge starts", 89, 1},
      {"ends at the line's end", 99, 3},           {"ends inside the body", 50, 1},
  };
  for (const Row& r : rows) {
    for (const uint32_t mode : {1u, 3u}) {
      SCOPED_TRACE(std::string(r.name) + ", mode " + std::to_string(mode));
      Ht2KernelHarness h(100, mode, GetParam().ratioClass, 2, 0);
      UseForm(h);
      dithra::HtEngine2& e = h.engine();
      const int32_t edges[4] = {10, 20, 10, 20};
      std::copy(edges, edges + 4, e.tables.edgeWidths);
      h.SetDotTables([](int32_t s, int32_t set, int32_t grey) { return MonotoneEntry(0x5EED, s, set, grey); });
      ht2_oracle::Engine o = CopyEngine(h, e);
      const uint8_t fill = 0x5C;
      h.SetBand(
          r.xStart, 1, 2, 7, r.bitOffset,
          [](int32_t l, int64_t col) {
            const uint8_t v = static_cast<uint8_t>(40 * l + 3 * col);
            return Rgb4{v, uint8_t(255 - v), uint8_t(v / 2), 0};
          },
          fill);
      ASSERT_NO_FATAL_FAILURE(RunBoth(h, o, fill));
    }
  }
}

// A band of no pixel: each line routine still runs, over no pair, and each
// diffused ink's routine (output inks 4, 5 and 6 in mode 1) draws its one
// noise value; nothing is written, not even the first byte in front of the
// band's place.
TEST_P(Ht2TwoBitBandOracle, AnEmptyBandWritesNothingButDrawsTheDiffusedInksNoise) {
  for (const uint32_t mode : {1u, 3u}) {
    for (uint32_t bitOffset = 0; bitOffset < 4; ++bitOffset) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", bitOffset " + std::to_string(bitOffset));
      Ht2KernelHarness h(64, mode, GetParam().ratioClass, 2, 0);
      UseForm(h);
      dithra::HtEngine2& e = h.engine();
      const uint8_t fill = 0x5C;
      h.SetBand(
          9, 0, 2, 4, bitOffset,
          [](int32_t, int64_t col) {
            return Rgb4{uint8_t(col), 200, 40, 0};
          },
          fill);
      dithra::RandomState expected = e.random;
      if (mode == 1) {
        for (int32_t ink = 4; ink <= 6; ++ink) dithra::NextRandom(&expected);
      }
      ASSERT_EQ(h.Run(), dithra::kOk);
      for (int32_t k = 0; k < 8; ++k) {
        for (int32_t l = 0; l < 2; ++l) EXPECT_EQ(h.Plane(k, l), std::vector<uint8_t>(h.planeBytes(), fill));
      }
      EXPECT_TRUE(h.GuardsIntact());
      EXPECT_EQ(e.random.s0, expected.s0);
      EXPECT_EQ(e.random.s1, expected.s1);
      EXPECT_EQ(e.random.s2, expected.s2);
      EXPECT_EQ(e.random.s3, expected.s3);
    }
  }
}

std::string RatioName(const ::testing::TestParamInfo<uint32_t>& info) {
  static const char* const kNames[3] = {"Ratio11", "Ratio21", "Ratio41"};
  return kNames[info.param];
}
INSTANTIATE_TEST_SUITE_P(Ratios, Ht2TwoBitBandRandom, ::testing::Values(0u, 1u, 2u), RatioName);

using dithra::KernelForm;
INSTANTIATE_TEST_SUITE_P(
    Ratios, Ht2TwoBitBandOracle,
    ::testing::Values(Ratio{"Ratio11_portable", 0, KernelForm::kPortable},
                      Ratio{"Ratio21_portable", 1, KernelForm::kPortable},
                      Ratio{"Ratio41_portable", 2, KernelForm::kPortable},
                      Ratio{"Ratio11_sse41", 0, KernelForm::kSse41}, Ratio{"Ratio21_sse41", 1, KernelForm::kSse41},
                      Ratio{"Ratio41_sse41", 2, KernelForm::kSse41}, Ratio{"Ratio11_avx2", 0, KernelForm::kAvx2},
                      Ratio{"Ratio21_avx2", 1, KernelForm::kAvx2}, Ratio{"Ratio41_avx2", 2, KernelForm::kAvx2},
                      Ratio{"Ratio11_avx512", 0, KernelForm::kAvx512}, Ratio{"Ratio21_avx512", 1, KernelForm::kAvx512},
                      Ratio{"Ratio41_avx512", 2, KernelForm::kAvx512}),
    [](const ::testing::TestParamInfo<Ratio>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ht2_test
