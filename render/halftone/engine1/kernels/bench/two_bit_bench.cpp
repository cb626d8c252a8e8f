// Two-bit bands of eight inks, one core: input Mpx/s of the ratio-0 driver
// with every plane by the matrix (mode 3) and with error diffusion (mode 1),
// and of the ratio-1, ratio-2 and ratio-3 drivers with error diffusion, on
// flat, ramp, photo-like and noise inputs; each kernel alone on one plane;
// netpbm's pamditherbw
// (Floyd-Steinberg and ordered) and a memcpy as peers in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "render/halftone/engine1/kernels/drivers/band_drivers.h"
#include "render/halftone/engine1/kernels/lanes/two_bit_lane_forms.h"
#include "render/halftone/engine1/kernels/two_bit/two_bit_kernels.h"
#include "render/halftone/kernels/bench/bench_pictures.h"
#include "render/halftone/kernels/bench/netpbm_peers.h"
#include "render/halftone/levels/level_curve.h"
#include "testing/harness/dithra/kernel_harness.h"
#include "testing/harness/dithra/two_bit_line_rig.h"

namespace {

using dithra_test::Inks;
using dithra_test::KernelHarness;
using Pixel = std::array<uint8_t, 4>;

using dithra_bench::InputPixel;
using dithra_bench::kInputNames;
using dithra_bench::kWidth;
using dithra_bench::Input;
using dithra_bench::kFlat;
using dithra_bench::kNoise;
using dithra_bench::kPhoto;
using dithra_bench::kRamp;

// Eight inks from the three channels (light inks beside the dark ones), dot
// values that fill small, then medium, then large dots as the ink grows.
void PrepareEightInks(KernelHarness& h, uint32_t ratioCode, uint32_t mode, bool allPlanes) {
  dithra::HtEngine1Work& w = h.work();
  w.ratioCode = ratioCode;
  w.mode = mode;
  w.interleaveCode = 0;
  dithra::BuildLevelCurve(ratioCode, 2, w.thresholds);
  h.SetInkTable([](int l0, int l1, int l2) {
    const uint8_t c = static_cast<uint8_t>(255 - l0), m = static_cast<uint8_t>(255 - l1),
                  y = static_cast<uint8_t>(255 - l2), k = std::min({c, m, y});
    return Inks{c, m, y, k, static_cast<uint8_t>(c / 2), static_cast<uint8_t>(m / 2), static_cast<uint8_t>(k / 2),
                static_cast<uint8_t>(k / 3)};
  });
  h.SetDotLevels([](int32_t, int32_t v) {
    const int32_t small = std::min(4080, 24 * v), medium = std::clamp(24 * v - 2000, 0, 4080),
                  large = std::clamp(24 * v - 4000, 0, 4080);
    return std::array<uint32_t, 3>{static_cast<uint32_t>(small), static_cast<uint32_t>(medium),
                                   static_cast<uint32_t>(large)};
  });
  h.SetMatrix(128, 128, [](int32_t x, int32_t y) {
    return static_cast<int16_t>(((x * 37 + y * 91) ^ (x * y * 13)) & 4095);
  });
  // The engine's flags for mode 1 (tables 1, 4, 5, 6), or every plane.
  static constexpr uint32_t kModeOne[8] = {0, 1, 0, 0, 1, 1, 1, 0};
  for (int32_t t = 0; t < 8; ++t) w.inkFlags[t] = mode == 1 ? (allPlanes ? 1 : kModeOne[t]) : 0;
}

// The same input as the band two lines further down a page: the error
// lines carry on from the band before, as on a page, instead of being
// cleared as for a page's first band.
void NextBand(dithra::HtEngine1Work& w) {
  w.previousLine = w.lastLine;
  w.lastLine += 2;
}

// args: ratio code, mode, input, all planes diffused.
void BM_TwoBitEightInks(benchmark::State& state) {
  const uint32_t ratioCode = static_cast<uint32_t>(state.range(0));
  const uint32_t mode = static_cast<uint32_t>(state.range(1));
  const Input input = static_cast<Input>(state.range(2));
  KernelHarness h(kWidth, 8, 2);
  PrepareEightInks(h, ratioCode, mode, state.range(3) != 0);
  h.SetBand(0, kWidth, 2, 0, 0, [input](int32_t l, int32_t x) { return InputPixel(input, l, x); });
  dithra::HtEngine1Work& w = h.work();
  static const dithra::BandDriver kDrivers[] = {dithra::Ht1Band2BitMode0Ink8, dithra::Ht1Band2BitMode1Ink8,
                                                dithra::Ht1Band2BitMode2Ink8, dithra::Ht1Band2BitMode3Ink8};
  const dithra::BandDriver driver = kDrivers[ratioCode];
  dithra_bench::PeerRatios peers;
  peers.Start();
  for (auto _ : state) {
    NextBand(w);
    benchmark::DoNotOptimize(driver(w));
    benchmark::ClobberMemory();
  }
  peers.Stop();
  const double pixels = static_cast<double>(state.iterations()) * 2 * kWidth;
  peers.Report(state, pixels);
  state.SetItemsProcessed(static_cast<int64_t>(pixels));
  state.counters["Mpx/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
  state.SetLabel(std::string("ratio ") + std::to_string(ratioCode) + ", mode " + std::to_string(mode) +
                 (state.range(3) ? " (all planes)" : "") + ", " + kInputNames[input]);
}
BENCHMARK(BM_TwoBitEightInks)
    ->ArgsProduct({{0}, {3}, {kFlat, kRamp, kPhoto, kNoise}, {0}})
    ->ArgsProduct({{0, 1, 2, 3}, {1}, {kFlat, kRamp, kPhoto, kNoise}, {0, 1}});

// The ratio-0 and ratio-1 bands with every plane diffused, by each lane
// form this processor runs (0: plane after plane, the one-plane kernel;
// then the list of lane forms). args: ratio code, form, input.
void BM_TwoBitEightInksLanes(benchmark::State& state) {
  int32_t count = 0;
  const dithra::TwoBitLaneForm* all = dithra::TwoBitLaneForms(&count);
  const uint32_t ratioCode = static_cast<uint32_t>(state.range(0));
  const int32_t k = static_cast<int32_t>(state.range(1));
  if (k > 0 && (k > count || !dithra::KernelFormRuns(all[k - 1].form))) {
    state.SkipWithError("not supported here");
    return;
  }
  const dithra::TwoBitPlanesKernel planes =
      k == 0 ? nullptr : (ratioCode == 0 ? all[k - 1].mode0Ink8 : all[k - 1].mode1);
  const auto band = ratioCode == 0 ? dithra::Ht1Band2BitMode0Ink8With : dithra::Ht1Band2BitMode1Ink8With;
  const Input input = static_cast<Input>(state.range(2));
  KernelHarness h(kWidth, 8, 2);
  PrepareEightInks(h, ratioCode, 1, true);
  h.SetBand(0, kWidth, 2, 0, 0, [input](int32_t l, int32_t x) { return InputPixel(input, l, x); });
  dithra::HtEngine1Work& w = h.work();
  dithra_bench::PeerRatios peers;
  peers.Start();
  for (auto _ : state) {
    NextBand(w);
    benchmark::DoNotOptimize(band(w, planes));
    benchmark::ClobberMemory();
  }
  peers.Stop();
  const double pixels = static_cast<double>(state.iterations()) * 2 * kWidth;
  peers.Report(state, pixels);
  state.counters["Mpx/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
  state.SetLabel(std::string("ratio ") + std::to_string(ratioCode) + ", " +
                 (k == 0 ? "one plane at a time" : dithra::KernelFormName(all[k - 1].form)) + ", " + kInputNames[input]);
}
BENCHMARK(BM_TwoBitEightInksLanes)->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4}, {kFlat, kRamp, kPhoto, kNoise}});

// One kernel on one plane of a ramp band (flat pairs of rising ink).
void BM_TwoBitKernelAlone(benchmark::State& state) {
  static const dithra::TwoBitLineKernel kKernels[] = {dithra::Ht1Line2BitMatrix, dithra::Ht1Line2BitMode0Ink8,
                                                      dithra::Ht1Line2BitMode1, dithra::Ht1Line2BitMode2Ink8,
                                                      dithra::Ht1Line2BitMode3};
  static const char* const kNames[] = {"matrix", "ratio-0 diffusion", "ratio-1 diffusion", "ratio-2 diffusion",
                                       "ratio-3 diffusion"};
  static const uint32_t kRatioCodes[] = {0, 0, 1, 2, 3};
  const int32_t k = static_cast<int32_t>(state.range(0));
  const int32_t pairs = static_cast<int32_t>(kWidth / 2);
  dithra_test::TwoBitLineRig rig(pairs, 0, kWidth, kRatioCodes[k]);
  for (int32_t v = 0; v < 256; ++v) {
    rig.SetEntry(v, std::min(4080, 24 * v), std::clamp(24 * v - 2000, 0, 4080), std::clamp(24 * v - 4000, 0, 4080));
  }
  for (int32_t p = 0; p < pairs; ++p) rig.Flat(p, static_cast<uint8_t>(p * 255 / (pairs - 1)));
  for (auto _ : state) {
    rig.Run(kKernels[k]);
    benchmark::ClobberMemory();
  }
  const double pixels = static_cast<double>(state.iterations()) * 2 * kWidth;
  state.SetItemsProcessed(static_cast<int64_t>(pixels));
  state.counters["Mpx/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
  state.SetLabel(kNames[k]);
}
BENCHMARK(BM_TwoBitKernelAlone)->DenseRange(0, 4);

const int kPeers = dithra_bench::RegisterPamditherbwPeers();

const int kCopyFloor = dithra_bench::RegisterInputCopyFloor(kWidth);

}  // namespace
BENCHMARK_MAIN();
