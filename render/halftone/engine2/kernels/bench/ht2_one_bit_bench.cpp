// Speed of the second engine's one-bit kernels: the 2:1 band in halftone
// mode 1 (three inks diffused) and the 1:1 matrix band in input Mpx/s per
// core, the diffusion line routine alone in ns per plane-pixel, and the grey
// line alone; on flat grey, a ramp, a photo-like picture and noise. Beside
// them in the same run: netpbm's pamditherbw -fs and -dither8 on the same
// grey ramp.
#include <benchmark/benchmark.h>

#include <vector>

#include "render/halftone/engine2/kernels/ht2_frame.h"
#include "render/halftone/engine2/kernels/ht2_one_bit.h"
#include "render/halftone/kernels/bench/bench_pictures.h"
#include "render/halftone/kernels/bench/netpbm_peers.h"
#include "testing/harness/dithra/ht2_kernel_harness.h"

namespace {

using dithra_test::Ht2KernelHarness;
using dithra_test::Rgb4;

using dithra_bench::Input;
using dithra_bench::kInputNames;
using dithra_bench::kWidth;

Rgb4 PixelOf(Input input, int32_t line, int64_t x) {
  return dithra_bench::InputPixel(input, line, static_cast<int32_t>(x));
}

// The engine's tables as the house set shapes them: levels rising with
// darkness, a 32 x 32 matrix of spread cells, a flat level curve.
void ShapeTables(Ht2KernelHarness& h) {
  h.SetLevels([](int32_t, int32_t, int32_t g) { return (255 - g) * 16; });
  h.SetMatrix(32, 32, [](int32_t x, int32_t y) {
    return static_cast<int16_t>(((x * 37 + y * 101 + (x * y) % 13) % 1024) * 4080 / 1024);
  });
  h.SetCurve([](int32_t) { return 2040; });
}

// Whole bands of two lines; items are input pixels.
void BM_Band(benchmark::State& state, uint32_t mode, uint32_t ratio) {
  const Input input = static_cast<Input>(state.range(0));
  Ht2KernelHarness h(kWidth, mode, ratio);
  ShapeTables(h);
  uint32_t y = 0;
  h.SetBand(0, kWidth, 2, y, 0, [input](int32_t l, int64_t x) { return PixelOf(input, l, x); });
  dithra::BandArgs args = h.args();
  for (auto _ : state) {
    args.y = y;
    y += 2;
    benchmark::DoNotOptimize(dithra::Ht2Band(h.engine(), args));
  }
  state.SetItemsProcessed(state.iterations() * 2 * int64_t{kWidth});
  state.SetLabel(kInputNames[input]);
}
BENCHMARK_CAPTURE(BM_Band, ratio21_mode1_diffusion, 1u, 1u)->DenseRange(0, 3);
BENCHMARK_CAPTURE(BM_Band, ratio11_mode3_matrix, 3u, 0u)->DenseRange(0, 3);

// The grey line alone.
void BM_GreyLine(benchmark::State& state) {
  const Input input = static_cast<Input>(state.range(0));
  Ht2KernelHarness h(kWidth, 3, 0);
  h.SetBand(0, kWidth, 2, 0, 0, [input](int32_t l, int64_t x) { return PixelOf(input, l, x); });
  dithra::HtEngine2& e = h.engine();
  e.band.xEnd = kWidth;
  for (auto _ : state) {
    uint8_t* pair[2] = {h.args().inLines[0], h.args().inLines[1]};
    benchmark::DoNotOptimize(dithra::ConvertLinesToGrey(e, 0, 0, pair));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2 * int64_t{kWidth});
  state.SetLabel(kInputNames[input]);
}
BENCHMARK(BM_GreyLine)->DenseRange(0, 3);

// One ink line by diffusion; items are plane-pixels (two lines), so the
// time per item is ns per plane-pixel.
void BM_DiffuseLine(benchmark::State& state) {
  const Input input = static_cast<Input>(state.range(0));
  Ht2KernelHarness h(kWidth, 1, 1);
  ShapeTables(h);
  h.SetBand(0, kWidth, 2, 0, 0, [input](int32_t l, int64_t x) { return PixelOf(input, l, x); });
  dithra::HtEngine2& e = h.engine();
  e.band.xEnd = kWidth;
  uint8_t* pair[2] = {h.args().inLines[0], h.args().inLines[1]};
  dithra::ConvertLinesToGrey(e, 0, 0, pair);
  dithra::LineWindow zones{};
  zones.zone[2] = {0, static_cast<int32_t>(kWidth), static_cast<int32_t>(kWidth), 1};
  std::vector<uint8_t> out[2] = {std::vector<uint8_t>(kWidth / 8 + 8), std::vector<uint8_t>(kWidth / 8 + 8)};
  const dithra::Ht2OneBitLine line{&zones, &zones, e.tables.greyLevelTables[4], 1, 0, 0, {0, 0},
                                   dithra::Ht2GreyLine(e), {out[0].data(), out[1].data()}, 0, kWidth,
                                   &dithra::GetHt2OneBitTables()};
  uint32_t noise = 1;
  for (auto _ : state) {
    dithra::Ht2Line1BitDiffuse(line, {e.errorRows[4][1], e.tables.diffusionThresholds, noise++});
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2 * int64_t{kWidth});
  state.SetLabel(kInputNames[input]);
}
BENCHMARK(BM_DiffuseLine)->DenseRange(0, 3);

const int kPeers = dithra_bench::RegisterPamditherbwPeers();

}  // namespace

BENCHMARK_MAIN();
