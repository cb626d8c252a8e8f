// The mode-2 and mode-3 two-bit line kernels against their plain
// transcription (two_bit_mode23_oracle.h) over many random bands: random
// spans and page zones (ramps included), blend regions, first fields,
// uniform, white and mixed blocks, dot values across every case bound,
// incoming error lines, matrices and one-line bands. Bytes, error lines and
// the generator's state must agree exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/halftone/engine1/kernels/band/work_window.h"
#include "render/halftone/engine1/kernels/tests/random_band.h"
#include "render/halftone/engine1/kernels/tests/two_bit_mode23_oracle.h"
#include "render/halftone/engine1/kernels/two_bit/two_bit_kernels.h"
#include "render/halftone/kernels/line_window.h"
#include "testing/harness/dithra/kernel_harness.h"

namespace {

using dithra::TwoBitLineKernel;

enum class Kernel { kMode2Ink4, kMode2Ink8, kMode3 };

// The shared generator with the draws these bands need.
struct RandomBand : dithra_test::Draw {
  explicit RandomBand(uint32_t seed) : Draw(seed) {}

  // A per-pixel demand that lands often on and around the case bounds.
  uint32_t Demand() {
    switch (Int(0, 9)) {
      case 0: case 1: return 0;
      case 2: case 3: return static_cast<uint32_t>(Int(1, 170));
      case 4: return static_cast<uint32_t>(Int(140, 230));
      case 5: return static_cast<uint32_t>(Int(200, 900));
      case 6: case 7: return static_cast<uint32_t>(Int(0, 4080));
      default: return 4080;
    }
  }
};

// Runs one random band through the kernel and the transcription (a fatal
// failure names the seed when they differ).
constexpr uint32_t kMaxWidth = 160;

void CheckOneBand(dithra_test::KernelHarness& h, Kernel kernel, uint32_t seed) {
  RandomBand r(seed);
  dithra::HtEngine1Work& w = h.work();

  // Tables: the slot's three dot-level sets (new ones every 32 bands, which
  // keeps the run short), the threshold table, a matrix.
  dithra::DotLevelTable& table = w.dotLevels[0];
  static std::vector<uint32_t> triples[3];
  if (seed % 32 == 1 || triples[0].empty()) {
    for (int32_t s = 0; s < 3; ++s) {
      triples[s].assign(6 * 256, 0);
      for (int32_t v = 1; v < 256; ++v) {
        triples[s][6 * v] = r.Demand();
        triples[s][6 * v + 1] = r.Demand();
        triples[s][6 * v + 2] = static_cast<uint32_t>(r.Int(-50, 4200));
      }
      for (int32_t e = 0; e < dithra::kDotLevelEntries; ++e) {
        const uint32_t* t = &triples[s][6 * (e / 2)];
        table.set[s][e] = {{t[0], t[1], t[2]}};
      }
    }
  }
  for (uint32_t& t : w.thresholds) t = static_cast<uint32_t>(r.Int(250, 2600));
  const int32_t mw = 1 << r.Int(1, 4), mh = 2 << r.Int(0, 3);
  h.SetMatrix(mw, mh, [&](int32_t, int32_t) { return static_cast<int16_t>(r.Int(0, 4095)); });

  // Page zones and a span clipped to them.
  for (int32_t& m : w.margins) m = r.Int(0, 3) == 0 ? 0 : r.Int(0, 40);
  dithra::ResetLineWindow(w);
  dithra::LineWindow clipped;
  int32_t x0 = 0;
  for (;;) {
    x0 = r.Int(0, static_cast<int32_t>(kMaxWidth) - 2);
    const int32_t width = r.Int(1, static_cast<int32_t>(kMaxWidth) - x0);
    w.band.xStart = static_cast<uint32_t>(x0);
    w.endX = static_cast<uint32_t>(x0 + width);
    if (dithra::ClipLineWindow(w, x0, &clipped) == 0 && dithra::FinalColumn(clipped) <= int32_t{kMaxWidth} + 2) break;
  }
  int32_t blocks = 0;
  for (const dithra::ZoneRecord& z : clipped.zone) {
    if (z.end > z.start) blocks += (z.end - z.start) / 2;
  }

  // Ink line and mask line.
  std::vector<uint32_t> ink(static_cast<size_t>(blocks) + 1, 0), mask(static_cast<size_t>(blocks) / 32 + 2, 0);
  for (int32_t b = 0; b < blocks; ++b) {
    const int32_t kind = r.Int(0, 9);
    if (kind < 3) {
      ink[b] = 0;
    } else if (kind < 7) {
      ink[b] = static_cast<uint32_t>(r.Int(1, 255));
    } else {
      ink[b] = r.Word();
      mask[b / 32] |= 1u << (b % 32);
    }
  }

  // First field, bit offset and width, lead bytes, output lines.
  const int32_t firstField = 2 * r.Int(0, 2);
  w.band.bitOffset = firstField == 0 ? 0 : firstField == 2 ? static_cast<uint32_t>(r.Int(1, 2)) : 3u;
  w.band.width = static_cast<uint32_t>(firstField + 2 * blocks) - w.band.bitOffset - static_cast<uint32_t>(r.Int(0, 1));
  const uint32_t lead0 = r.Word() & 0xFF, lead1 = r.Word() & 0xFF;
  const size_t bytes = static_cast<size_t>(firstField + 2 * blocks + 3) / 4 + 8;
  std::vector<uint8_t> out[2], want[2];
  for (int32_t l = 0; l < 2; ++l) {
    out[l].resize(bytes);
    for (uint8_t& b : out[l]) b = static_cast<uint8_t>(r.Word());
    want[l] = out[l];
  }
  const bool oneLine = r.Int(0, 3) == 0;

  // Error lines and generator.
  std::vector<int32_t>& errors = h.errorLineBuffer();
  const ptrdiff_t em = w.errorLine[0] - errors.data(), es = w.errorLine[1] - errors.data();
  for (int32_t x = -dithra::kErrorLineMargin; x < int32_t{kMaxWidth} + dithra::kErrorLineMargin; ++x) {
    w.errorLine[0][x] = r.Int(-3000, 3000);
    w.errorLine[1][x] = r.Int(-3000, 3000);
  }
  std::vector<int32_t> wantErrors = errors;
  w.randomState = {r.Word(), r.Word(), r.Word(), r.Word()};
  mode23_oracle::Rng rng{{w.randomState.s0, w.randomState.s1, w.randomState.s2, w.randomState.s3}};

  const int32_t region = r.Int(0, 2);
  const uint32_t wrap = static_cast<uint32_t>(mw * mh) - 1;
  const uint32_t index = r.Word() & wrap & ~1u;  // cell groups start at even cells

  const dithra::TwoBitTables& t = dithra::GetTwoBitTables();
  dithra::TwoBitLineArgs a{};
  a.work = &w;
  a.window = &clipped;
  a.leadIn[0] = lead0;
  a.leadIn[1] = lead1;
  a.table = &table;
  a.bandSet = region;
  a.startPosition = firstField;
  a.matrixIndex = index;
  a.levels = ink.data();
  a.detail = mask.data();
  a.out[0] = out[0].data();
  a.out[1] = oneLine ? out[0].data() : out[1].data();
  a.mediumErrors = w.errorLine[0];
  a.smallErrors = w.errorLine[1];
  a.bitTable = t.bitTable;
  a.code1 = t.code1;
  a.code2 = t.code2;
  a.code3 = t.code3;
  const TwoBitLineKernel run = kernel == Kernel::kMode2Ink4   ? dithra::Ht1Line2BitMode2Ink4
                               : kernel == Kernel::kMode2Ink8 ? dithra::Ht1Line2BitMode2Ink8
                                                              : dithra::Ht1Line2BitMode3;
  run(a);

  mode23_oracle::LineInput in{};
  for (int32_t z = 0; z < 5; ++z) {
    const dithra::ZoneRecord& c = clipped.zone[z];
    const dithra::ZoneRecord& p = w.window.zone[z];
    in.clipped[z] = {c.start, c.end, c.length, c.flag};
    in.page[z] = {p.start, p.end, p.length, p.flag};
  }
  for (int32_t s = 0; s < 3; ++s) in.triples[s] = triples[s].data();
  in.region = region;
  in.firstField = firstField;
  in.lead0 = lead0;
  in.lead1 = lead1;
  in.cells = w.matrix.cells;
  in.index = index;
  in.wrap = wrap;
  in.inkLine = ink.data();
  in.maskLine = mask.data();
  in.tab = w.thresholds;
  in.bitOffset = w.band.bitOffset;
  in.width = w.band.width;
  mode23_oracle::LineOutput o{want[0].data(), oneLine ? want[0].data() : want[1].data(), wantErrors.data() + em,
                              wantErrors.data() + es};
  if (kernel == Kernel::kMode3) {
    mode23_oracle::Mode3Line(in, o, rng);
  } else {
    mode23_oracle::Mode2Line(in, o, kernel == Kernel::kMode2Ink8, rng);
  }

  ASSERT_EQ(out[0], want[0]) << "line 0, seed " << seed;
  ASSERT_EQ(out[1], want[1]) << "line 1, seed " << seed;
  ASSERT_EQ(errors, wantErrors) << "error lines, seed " << seed;
  ASSERT_EQ(w.randomState.s0, rng.s[0]) << "generator, seed " << seed;
  ASSERT_EQ(w.randomState.s3, rng.s[3]) << "generator, seed " << seed;
}

class Mode23Oracle : public ::testing::TestWithParam<Kernel> {};

TEST_P(Mode23Oracle, AgreesWithTheTranscriptionOverRandomBands) {
  dithra_test::KernelHarness h(kMaxWidth, 4, 2);
  for (uint32_t seed = 1; seed <= 10000; ++seed) {
    CheckOneBand(h, GetParam(), seed);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, Mode23Oracle, ::testing::Values(Kernel::kMode2Ink4, Kernel::kMode2Ink8, Kernel::kMode3),
                         [](const ::testing::TestParamInfo<Kernel>& i) {
                           return i.param == Kernel::kMode2Ink4   ? std::string("Mode2Ink4")
                                  : i.param == Kernel::kMode2Ink8 ? std::string("Mode2Ink8")
                                                                  : std::string("Mode3");
                         });

}  // namespace
