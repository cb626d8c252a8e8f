// Speed of the one-bit bands: the threshold-matrix path (4 and 8 inks) and
// the error-diffusion path, whole bands and the colour pass and each line
// kernel alone, on flat grey, a ramp, a photo-like picture and uniform
// noise. Input Mpx/s per core (items/s) and the time per plane-pixel. Beside
// them, in the same run: a plain copy of the input, and netpbm's
// pamditherbw (Floyd-Steinberg and an 8 x 8 ordered dither) on the same
// grey ramp as a PGM (one plane).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "render/halftone/engine1/kernels/band/work_window.h"
#include "render/halftone/engine1/kernels/colour_pass/one_bit_colour_pass.h"
#include "render/halftone/engine1/kernels/drivers/band_drivers.h"
#include "render/halftone/engine1/kernels/one_bit/one_bit_line.h"
#include "render/halftone/kernels/bench/netpbm_peers.h"
#include "render/halftone/kernels/line_window.h"
#include "render/halftone/kernels/matrix_indices.h"
#include "render/halftone/kernels/plane_pointers.h"
#include "render/halftone/levels/level_curve.h"
#include "testing/harness/dithra/kernel_harness.h"

namespace {

using dithra_test::Inks;
using dithra_test::KernelHarness;
using dithra::HtEngine1Work;

constexpr int32_t kWidth = 4096;  // pixels per line: a 44-inch line at about 100 dpi of input
constexpr int32_t kLines = 64;    // the picture repeats every 64 lines

enum Input { kFlatGrey, kRamp, kPhoto, kNoise };
const char* const kInputNames[] = {"flat grey", "ramp", "photo-like", "noise"};

uint8_t GreyAt(Input input, int32_t x, int32_t y) {
  switch (input) {
    case kFlatGrey:
      return 128;
    case kRamp:  // the peers' picture
      return static_cast<uint8_t>((x * 255 / (kWidth - 1) + y) & 255);
    case kPhoto: {
      // Smooth shading, soft blobs, hard edges and a little grain.
      const int32_t dx = (x % 1024) - 512, dy = y - 32;
      int32_t v = 60 + (dx * dx + 16 * dy * dy) / 2400 + ((x / 200 + y / 16) & 1) * 50;
      v += static_cast<int32_t>((static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u) >> 29);
      return static_cast<uint8_t>(std::min(v, 255));
    }
    case kNoise:
      break;
  }
  return 0;
}

// The picture as input pixels: grey in all three channels, except the noise,
// whose channels are independent.
std::vector<uint8_t> Picture(Input input) {
  std::vector<uint8_t> p(static_cast<size_t>(4) * kWidth * kLines);
  std::mt19937 rng(7);
  for (int32_t y = 0; y < kLines; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      uint8_t* q = &p[(static_cast<size_t>(y) * kWidth + x) * 4];
      if (input == kNoise) {
        q[0] = static_cast<uint8_t>(rng());
        q[1] = static_cast<uint8_t>(rng());
        q[2] = static_cast<uint8_t>(rng());
      } else {
        q[0] = q[1] = q[2] = GreyAt(input, x, y);
      }
      q[3] = 0;
    }
  }
  return p;
}

// A plain colour model: cyan, magenta, yellow as complements, black from
// the grey part above the middle; light inks and the rest from the same.
Inks ModelInks(int r, int g, int b) {
  const int c = 255 - r, m = 255 - g, y = 255 - b;
  const int k = std::max(0, std::min({c, m, y}) - 128) * 2;
  Inks i{};
  i[0] = static_cast<uint8_t>(c - k / 2);
  i[1] = static_cast<uint8_t>(m - k / 2);
  i[2] = static_cast<uint8_t>(y - k / 2);
  i[3] = static_cast<uint8_t>(k);
  i[4] = static_cast<uint8_t>(c / 2);
  i[5] = static_cast<uint8_t>(m / 2);
  i[6] = static_cast<uint8_t>((c + m + y) / 6);
  i[7] = static_cast<uint8_t>(y / 3);
  return i;
}

// A harness with the model's ink tables, dot levels of 16 per ink step, a
// 128 x 128 threshold tile of shuffled cells over 0..4095, the diffusion
// thresholds of ratio code 2 and a band of two lines.
class Rig {
 public:
  Rig(int32_t inks, Input input, uint32_t mode) : h_(kWidth, inks, 1), picture_(Picture(input)) {
    HtEngine1Work& w = h_.work();
    h_.SetInkTable(ModelInks);
    std::vector<int16_t> cells(128 * 128);
    std::iota(cells.begin(), cells.end(), 0);
    std::shuffle(cells.begin(), cells.end(), std::mt19937(3));
    h_.SetMatrix(128, 128, [&](int32_t x, int32_t y) { return static_cast<int16_t>(cells[y * 128 + x] / 4); });
    dithra::BuildLevelCurve(2, 1, w.thresholds);
    w.mode = mode;
    if (mode == 1) {
      const uint32_t flags[8] = {0, 1, 0, 0, 1, 1, 1, 0};  // level tables 1, 4, 5, 6
      std::copy(flags, flags + 8, w.inkFlags);
    }
    h_.SetBand(0, kWidth, 2, 0, 0, [](int32_t, int32_t) { return std::array<uint8_t, 4>{}; });
    for (auto& o : out_) o.assign(static_cast<size_t>(kWidth / 8 + 16) * inks, 0);
    outLines_[0] = out_[0].data();
    outLines_[1] = out_[1].data();
    w.band.outLines = outLines_;
    w.band.planeStride = kWidth / 8 + 16;
    w.lastLine = -2;
  }
  HtEngine1Work& work() { return h_.work(); }

  // The next band: the next line pair of the picture, two lines further down.
  void NextBand() {
    HtEngine1Work& w = h_.work();
    w.previousLine = w.lastLine;
    w.lastLine += 2;
    const int32_t row = w.lastLine % kLines;
    inLines_[0] = &picture_[static_cast<size_t>(row) * kWidth * 4];
    inLines_[1] = &picture_[static_cast<size_t>(row + 1) * kWidth * 4];
    w.band.inLines = inLines_;
  }

 private:
  KernelHarness h_;
  std::vector<uint8_t> picture_;
  std::vector<uint8_t> out_[2];
  uint8_t* outLines_[2];
  uint8_t* inLines_[2];
};

void Rates(benchmark::State& state, int32_t planes) {
  const double pixels = 2.0 * kWidth;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixels));
  state.counters["per-plane-px"] = benchmark::Counter(
      pixels * planes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Whole bands through a driver.
void BM_Band(benchmark::State& state, dithra::BandDriver driver, int32_t inks, uint32_t mode) {
  const Input input = static_cast<Input>(state.range(0));
  Rig rig(inks, input, mode);
  dithra_bench::PeerRatios peers;
  peers.Start();
  for (auto _ : state) {
    rig.NextBand();
    if (driver(rig.work()) != 0) {
      state.SkipWithError("the band was refused");
      break;
    }
  }
  peers.Stop();
  peers.Report(state, static_cast<double>(state.iterations()) * 2 * kWidth);
  Rates(state, inks);
  state.SetLabel(kInputNames[input]);
}
BENCHMARK_CAPTURE(BM_Band, matrix_4_inks, dithra::Ht1Band1BitMode0Ink4, 4, 3)->DenseRange(0, 3);
BENCHMARK_CAPTURE(BM_Band, matrix_8_inks, dithra::Ht1Band1BitMode0Ink8, 8, 3)->DenseRange(0, 3);
// Mode 1 at ratio code 2: four inks diffuse planes 0 and 1, eight inks the
// planes of level tables 1, 4, 5 and 6; the other planes take the matrix.
BENCHMARK_CAPTURE(BM_Band, diffusion_4_inks, dithra::Ht1Band1BitMode2Ink4, 4, 1)->DenseRange(0, 3);
BENCHMARK_CAPTURE(BM_Band, diffusion_8_inks, dithra::Ht1Band1BitMode2Ink8, 8, 1)->DenseRange(0, 3);

// The colour pass alone: look-ups into the level arrays.
void BM_ColourPass(benchmark::State& state, int32_t inks) {
  const Input input = static_cast<Input>(state.range(0));
  Rig rig(inks, input, 3);
  dithra::OneBitTables tables;
  dithra::BuildOneBitTables(&tables);
  const auto pass = inks == 4 ? dithra::ConvertBandLevelsOneBit4 : dithra::ConvertBandLevelsOneBit8;
  for (auto _ : state) {
    rig.NextBand();
    uint8_t* in[2] = {rig.work().band.inLines[0], rig.work().band.inLines[1]};
    benchmark::DoNotOptimize(pass(rig.work(), 0, 0, in, tables.bitTable));
  }
  Rates(state, inks);
  state.SetLabel(kInputNames[input]);
}
BENCHMARK_CAPTURE(BM_ColourPass, 4_inks, 4)->DenseRange(0, 3);
BENCHMARK_CAPTURE(BM_ColourPass, 8_inks, 8)->DenseRange(0, 3);

// One line kernel alone on one plane, over level arrays the colour pass filled.
void BM_Kernel(benchmark::State& state, dithra::OneBitLineKernel kernel) {
  const Input input = static_cast<Input>(state.range(0));
  Rig rig(4, input, 3);
  HtEngine1Work& w = rig.work();
  rig.NextBand();
  dithra::Ht1Band1BitMode0Ink4(w);  // fills the level arrays and the detail bitmap
  dithra::OneBitTables tables;
  dithra::BuildOneBitTables(&tables);
  dithra::LineWindow window;
  dithra::ResetLineWindow(w);
  dithra::ClipLineWindow(w, 0, &window);
  uint8_t* planes[16];
  dithra::BuildPlanePointers(planes, w.band.outLines, w.band.planeStride, 2, 4);
  uint32_t indices[8];
  dithra::StartMatrixIndices(indices, w.matrix, 4, 0, 0);
  dithra::OneBitLineArgs a{};
  a.work = &w;
  a.window = &window;
  a.table = &w.dotLevels[dithra::kPlaneLevelTable[0]];
  a.bandSet = 1;
  a.matrixIndex = indices[0];
  a.levels = w.levelArrays[0];
  a.detail = w.detailBitmap;
  a.out[0] = planes[0];
  a.out[1] = planes[1];
  a.errors = w.errorLine[1];
  a.tables = &tables;
  for (auto _ : state) {
    kernel(a);
    benchmark::ClobberMemory();
  }
  Rates(state, 1);
  state.SetLabel(kInputNames[input]);
}
BENCHMARK_CAPTURE(BM_Kernel, matrix, dithra::Ht1Line1BitMatrix)->DenseRange(0, 3);
BENCHMARK_CAPTURE(BM_Kernel, diffusion, dithra::Ht1Line1BitDiffusion)->DenseRange(0, 3);

// A copy of the band's input: the floor of any pass over it.
void BM_CopyBaseline(benchmark::State& state) {
  std::vector<uint8_t> in(static_cast<size_t>(8) * kWidth, 7), out(in.size());
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), in.size());
    benchmark::ClobberMemory();
  }
  Rates(state, 1);
}
BENCHMARK(BM_CopyBaseline);

// The peers on the same grey ramp (one plane).
const int kPeers = dithra_bench::RegisterPamditherbwPeers();

}  // namespace

BENCHMARK_MAIN();
