// Speed of the second engine's two-bit kernels, one core: the eight-ink band
// in halftone mode 1 (inks 4 to 6 diffused) at 1:1, 2:1 and 4:1 and by the
// matrix (mode 3) in input Mpx/s, and each line routine alone (the three
// diffusions and the matrix line) in ink-pixels per second; on flat grey, a
// ramp, a photo-like picture and noise. Beside them in the same run:
// netpbm's pamditherbw -fs and -dither8 on a grey ramp (their start-up taken
// off), and a copy of the band's input bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "render/halftone/engine2/kernels/ht2_frame.h"
#include "render/halftone/engine2/kernels/ht2_two_bit.h"
#include "render/halftone/engine2/kernels/tests/ht2_two_bit_line_rig.h"
#include "render/halftone/kernels/bench/bench_pictures.h"
#include "render/halftone/kernels/bench/netpbm_peers.h"
#include "testing/harness/dithra/ht2_kernel_harness.h"

namespace {

using dithra_bench::Input;
using dithra_bench::kInputNames;
using dithra_bench::kWidth;

constexpr int32_t kOneDot = 4080;

// Cumulative thresholds (small, medium, large) of grey g (0 black) from a
// dot-size model whose dot-weighted ink follows the darkness t: small dots
// fill the area up to t = 1/4, turn medium up to 1/2, then large.
std::array<int32_t, 3> Thresholds(int32_t g) {
  const double t = (255 - g) / 255.0;
  double s = 0, m = 0, l = 0;
  if (t <= 0.25) {
    s = 4 * t;
  } else if (t <= 0.5) {
    m = 4 * (t - 0.25);
    s = 1 - m;
  } else {
    l = 2 * (t - 0.5);
    m = 1 - l;
  }
  auto scaled = [](double v) { return std::min(kOneDot, static_cast<int32_t>(v * kOneDot)); };
  return {scaled(s + m + l), scaled(m + l), scaled(l)};
}

int16_t MatrixCell(int32_t x, int32_t y) {
  return static_cast<int16_t>(((x * 37 + y * 101 + (x * y) % 13) % 1024) * kOneDot / 1024);
}

// The band's tables: levels rising with darkness, the dot model above, a
// 32 x 32 matrix of spread cells, a flat diffusion curve.
void ShapeTables(dithra_test::Ht2KernelHarness& h) {
  h.SetLevels([](int32_t, int32_t, int32_t g) { return (255 - g) * 16; });
  h.SetDotTables([](int32_t, int32_t, int32_t g) { return Thresholds(g); });
  h.SetMatrix(32, 32, MatrixCell);
  h.SetCurve([](int32_t) { return 2040; });
}

// Whole eight-ink bands of two lines through the engine's entry; items are
// input pixels. args: input picture.
void BM_Band2Bit(benchmark::State& state, uint32_t mode, uint32_t ratioClass) {
  const Input input = static_cast<Input>(state.range(0));
  dithra_test::Ht2KernelHarness h(kWidth, mode, ratioClass, 2);
  ShapeTables(h);
  h.SetBand(0, kWidth, 2, 0, 0,
            [input](int32_t l, int64_t x) { return dithra_bench::InputPixel(input, l, static_cast<int32_t>(x)); });
  dithra::BandArgs args = h.args();
  uint32_t y = 0;
  for (auto _ : state) {
    args.y = y;
    y += 2;
    benchmark::DoNotOptimize(dithra::Ht2Band(h.engine(), args));
    benchmark::ClobberMemory();
  }
  const double pixels = static_cast<double>(state.iterations()) * 2 * kWidth;
  state.SetItemsProcessed(static_cast<int64_t>(pixels));
  state.counters["Mpx/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
  state.SetLabel(kInputNames[input]);
}
BENCHMARK_CAPTURE(BM_Band2Bit, ratio11_mode1, 1u, 0u)->DenseRange(0, 3);
BENCHMARK_CAPTURE(BM_Band2Bit, ratio21_mode1, 1u, 1u)->DenseRange(0, 3);
BENCHMARK_CAPTURE(BM_Band2Bit, ratio41_mode1, 1u, 2u)->DenseRange(0, 3);
BENCHMARK_CAPTURE(BM_Band2Bit, ratio11_mode3, 3u, 0u)->DenseRange(0, 3);

// One ink line of a two-line band by one routine; items are ink-pixels (two
// lines), so 1e3 / (Mpx/s) is ns per ink-pixel. args: input picture.
void BM_Line2Bit(benchmark::State& state, dithra::Ht2InkLineRoutine routine) {
  const Input input = static_cast<Input>(state.range(0));
  ht2_test::LineRig rig(static_cast<int32_t>(kWidth));
  rig.SetMatrix(32, 32, MatrixCell);
  for (int32_t i = 0; i < 256; ++i) rig.curve()[i] = 2040;
  for (int32_t s = 0; s < 3; ++s) {
    for (int32_t g = 0; g < 256; ++g) {
      const std::array<int32_t, 3> t = Thresholds(g);
      for (int32_t k = 0; k < 3; ++k) rig.table(s, g, k) = t[static_cast<size_t>(k)];
    }
  }
  rig.UseBand(ht2_test::LineRig::BandOf(0, kWidth, 0));
  auto grey = [input](int32_t line, int32_t x) {
    const dithra_bench::Pixel p = dithra_bench::InputPixel(input, line, x);
    return dithra::GreyOf(p.data());
  };
  for (size_t p = 0; p + 1 < rig.grey().size(); ++p) {
    const int32_t x = static_cast<int32_t>(2 * p);
    rig.grey()[p] = dithra::PackGreys(grey(0, x), grey(0, x + 1), grey(1, x), grey(1, x + 1));
  }
  uint32_t index = 0;
  for (auto _ : state) {
    routine(rig.engine(), rig.Line(1, index));
    index = (index + 64) & 1023u;
    benchmark::ClobberMemory();
  }
  const double pixels = static_cast<double>(state.iterations()) * 2 * kWidth;
  state.SetItemsProcessed(static_cast<int64_t>(pixels));
  state.counters["Mpx/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
  state.SetLabel(kInputNames[input]);
}
BENCHMARK_CAPTURE(BM_Line2Bit, ratio11_diffusion, dithra::Ht2Line2BitRatio11)->DenseRange(0, 3);
BENCHMARK_CAPTURE(BM_Line2Bit, ratio21_diffusion, dithra::Ht2Line2BitRatio21)->DenseRange(0, 3);
BENCHMARK_CAPTURE(BM_Line2Bit, ratio41_diffusion, dithra::Ht2Line2BitRatio41)->DenseRange(0, 3);
BENCHMARK_CAPTURE(BM_Line2Bit, matrix, dithra::Ht2ThresholdLine2Bit)->DenseRange(0, 3);

const int kPeers = dithra_bench::RegisterPamditherbwPeers();

const int kCopyFloor = dithra_bench::RegisterInputCopyFloor(kWidth);

}  // namespace

BENCHMARK_MAIN();
