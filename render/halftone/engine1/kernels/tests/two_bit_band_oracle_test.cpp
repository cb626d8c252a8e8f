// The mode-2 and mode-3 two-bit band drivers against their plain
// transcription (two_bit_band_oracle.h) over random bands: spans, bit
// offsets 0 to 3, interleave codes -1, 0, 1, 3, 7 and 15, one and two lines,
// HtConfig modes 1 and 3 (with the engine's flag rows), rows that continue,
// skip or restart, both ink grids, random matrices, offsets and tables.
// Output planes, error lines and the generator's state must agree exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/halftone/engine1/kernels/drivers/band_drivers.h"
#include "render/halftone/engine1/kernels/tests/random_band.h"
#include "render/halftone/engine1/kernels/tests/two_bit_band_oracle.h"
#include "render/halftone/kernels/interleave_pattern.h"
#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/kernel_harness.h"

namespace {

using dithra_test::Draw;
using dithra_test::Inks;
using dithra_test::KernelHarness;

// One driver with the ink count and halftone mode that the transcription must be given to match
// it.
struct DriverCase {
  const char* name;
  dithra::BandDriver driver;
  int32_t inks;
  int32_t mode;
};

const DriverCase kCases[] = {
    {"Mode2Ink4", dithra::Ht1Band2BitMode2Ink4, 4, 2},
    {"Mode2Ink8", dithra::Ht1Band2BitMode2Ink8, 8, 2},
    {"Mode3Ink4", dithra::Ht1Band2BitMode3Ink4, 4, 3},
    {"Mode3Ink8", dithra::Ht1Band2BitMode3Ink8, 8, 3},
};

// Sizes the harness and also serves as the transcription's maxWidth, so the two must stay equal.
constexpr uint32_t kBandMaxWidth = 96;

Inks HashedInks(int l0, int l1, int l2, uint32_t salt) {
  Inks inks{};
  for (int32_t k = 0; k < 8; ++k) {
    const uint32_t h = dithra_test::NodeHash(l0, l1, l2, salt, k);
    // Smooth in the channels, with a little hash: neighbouring nodes differ a little.
    inks[k] = static_cast<uint8_t>(((255 - (l0 + l1 + l2) / 3) * (k + 3) / 10 + (h & 15)) & 255);
  }
  return inks;
}

// Draws one random band from the seed, copies the state, runs the driver on the harness and the
// transcription on the copies, then compares. The triples belong to the caller because they live
// on over many seeds and must match the dot levels held in the harness.
void CheckBand(KernelHarness& h, const DriverCase& dc, uint32_t seed, std::vector<uint32_t> (&triples)[8]) {
  Draw r(seed);
  dithra::HtEngine1Work& w = h.work();
  // Tables are redrawn at seeds 1, 33, 65 and so on; the bands between reuse them.
  if (seed % 32 == 1 || triples[0].empty()) {
    for (int32_t t = 0; t < 8; ++t) {
      triples[t].assign(6 * 256, 0);
      // Level 0 keeps its three zeros from the assign above.
      for (int32_t v = 1; v < 256; ++v) {
        const uint32_t small = static_cast<uint32_t>(r.Int(0, 9) < 2 ? 0 : r.Int(0, 4080));
        const uint32_t medium = static_cast<uint32_t>(r.Int(0, 9) < 3 ? r.Int(0, 200) : r.Int(0, 4080));
        triples[t][6 * v] = small;
        triples[t][6 * v + 1] = medium;
        // The range goes past the matrix cells (0 to 4095) at both ends, so some levels always set
        // the large dot and some never do. Negative values are stored as unsigned words and read
        // back as signed.
        triples[t][6 * v + 2] = static_cast<uint32_t>(r.Int(-50, 4200));
      }
      for (int32_t e = 0; e < dithra::kDotLevelEntries; ++e) {
        const uint32_t* v = &triples[t][6 * (e / 2)];
        // Entries 2v and 2v + 1 both get level v, which is why the transcription can do with one
        // triple per level.
        w.dotLevels[t].set[1][e] = {{v[0], v[1], v[2]}};
      }
    }
  }
  for (uint32_t& t : w.thresholds) t = static_cast<uint32_t>(r.Int(250, 2600));
  // Both sizes are powers of two from 2 to 16, as the index mask needs, and mh is even because
  // rows are used in pairs.
  const int32_t mw = 1 << r.Int(1, 4), mh = 2 << r.Int(0, 3);
  h.SetMatrix(mw, mh, [&](int32_t, int32_t) { return static_cast<int16_t>(r.Int(0, 4095)); });
  // Negative offsets make the start index code bring column and row back into range.
  for (int16_t& o : w.matrix.offsets) o = static_cast<int16_t>(r.Int(-40, 40));

  const dithra_test::BandSpan span = dithra_test::DrawSpan(r, kBandMaxWidth);
  const int32_t code = span.code;
  const uint32_t x = span.x, bitOffset = span.bitOffset, width = span.width, lineCount = span.lineCount;
  const int32_t y = span.y;
  w.lastLine = span.lastLine;
  w.interleaveCode = code;
  w.mode = r.Int(0, 1) ? 1 : 3;
  static constexpr uint32_t kRows[2][8] = {{0, 1, 0, 0, 1, 1, 1, 0}, {1, 1, 1, 0, 0, 0, 1, 0}};
  const int32_t flagRow = r.Int(0, 1);
  // In mode 3 all flags are 0, so the eight-ink transcription takes the threshold-only kernel for
  // every plane.
  for (int32_t k = 0; k < 8; ++k) w.inkFlags[k] = w.mode == 1 ? kRows[flagRow][k] : 0;

  // Input: runs of a few colours with small jitter, so that blocks are
  // uniform, smoothed or mixed; tags 3 and 0.
  const uint32_t salt = r.Word();
  h.SetBand(x, width, lineCount, y, bitOffset, [salt](int32_t line, int32_t column) {
    return dithra_test::RunPixel(salt, 5, 0x07, 0x3F, line, column);
  });
  for (int32_t l = 0; l < 2; ++l) {
    uint8_t* o = h.OutputLine(l);
    for (size_t i = 0; i < static_cast<size_t>(w.band.planeStride) * static_cast<size_t>(dc.inks); ++i) {
      // Random bytes instead of zeros show whether pixels beside the band are kept and whether
      // anything outside it is written.
      o[i] = static_cast<uint8_t>(r.Word());
    }
  }
  std::vector<int32_t>& errors = h.errorLineBuffer();
  // The whole buffer is filled, margins included, so a missing or excessive clear shows up in the
  // comparison.
  for (int32_t& e : errors) e = r.Int(-2000, 2000);
  w.randomState = {r.Word(), r.Word(), r.Word(), r.Word()};

  // The transcription's copies.
  const size_t outBytes = static_cast<size_t>(w.band.planeStride) * static_cast<size_t>(dc.inks);
  std::vector<uint8_t> want[2];
  // These copies, the error lines and the generator words must be taken before the driver runs,
  // since it changes the originals.
  for (int32_t l = 0; l < 2; ++l) want[l].assign(h.OutputLine(l), h.OutputLine(l) + outBytes);
  std::vector<int32_t> wantErrors = errors;
  mode23_oracle::Rng rng{{w.randomState.s0, w.randomState.s1, w.randomState.s2, w.randomState.s3}};
  band_oracle::Band b{};
  b.inks = dc.inks;
  b.mode = dc.mode;
  b.config = w.mode;
  for (int32_t k = 0; k < 8; ++k) b.flags[k] = w.inkFlags[k];
  b.grid[0] = w.inkTables[0];
  b.grid[1] = w.inkTables[1];
  b.positions = w.levelScale;
  for (int32_t t = 0; t < 8; ++t) b.triples[t] = triples[t].data();
  b.tab = w.thresholds;
  b.mw = mw;
  b.mh = mh;
  for (int32_t k = 0; k < 16; ++k) b.offsets[k] = w.matrix.offsets[k];
  b.cells = w.matrix.cells;
  dithra::GetInterleavePattern(code, b.pattern);
  b.code = code;
  b.x = x;
  b.width = width;
  b.bitOffset = bitOffset;
  b.lineCount = lineCount;
  b.maxWidth = kBandMaxWidth;
  b.y = y;
  b.previousY = w.previousLine;  // SetBand stored the row before, as the band routine does
  for (int32_t l = 0; l < 2; ++l) b.in[l] = w.band.inLines[l];
  b.out[0] = want[0].data();
  b.out[1] = want[1].data();
  b.stride = w.band.planeStride;
  b.errorBase = wantErrors.data();
  b.errorBytes = static_cast<uint32_t>(wantErrors.size() * sizeof(int32_t));
  // Carries each line's distance from the start of the harness buffer over to the copy, so both
  // sides use the same layout without sharing memory.
  for (int32_t k = 0; k < 16; ++k) b.errorLine[k] = wantErrors.data() + (w.errorLine[k] - errors.data());

  ASSERT_EQ(dc.driver(w), dithra::kOk) << "seed " << seed;
  band_oracle::Run(b, rng);

  for (int32_t l = 0; l < 2; ++l) {
    // Compares all planes in full, not just the band's columns, so stray writes fail as well.
    ASSERT_EQ(std::vector<uint8_t>(h.OutputLine(l), h.OutputLine(l) + outBytes), want[l])
        << "line " << l << ", seed " << seed << ", code " << code << ", bit offset " << bitOffset << ", x " << x
        << ", width " << width << ", lines " << lineCount << ", mode " << w.mode;
  }
  ASSERT_EQ(errors, wantErrors) << "error lines, seed " << seed;
  ASSERT_EQ(w.randomState.s0, rng.s[0]) << "generator, seed " << seed;
  ASSERT_EQ(w.randomState.s3, rng.s[3]) << "generator, seed " << seed;
}

class Mode23BandOracle : public testing::TestWithParam<DriverCase> {};

TEST_P(Mode23BandOracle, AgreesWithTheTranscriptionOverRandomBands) {
  const DriverCase& dc = GetParam();
  KernelHarness h(kBandMaxWidth, dc.inks, 2);
  // The two grids use different salts, so a pixel looked up in the wrong one gives other levels.
  h.SetInkTable([](int l0, int l1, int l2) { return HashedInks(l0, l1, l2, 1); });
  h.SetInkTableA([](int l0, int l1, int l2) { return HashedInks(l0, l1, l2, 2); });
  std::vector<uint32_t> triples[8];
  // One harness serves all seeds, so whatever a band does not set again carries over from the one
  // before.
  for (uint32_t seed = 1; seed <= 2500; ++seed) {
    CheckBand(h, dc, seed, triples);
    // A fatal assertion only leaves CheckBand; without this test the loop would go on from a state
    // already known to differ.
    if (testing::Test::HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Drivers, Mode23BandOracle, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DriverCase>& i) { return std::string(i.param.name); });

}  // namespace
