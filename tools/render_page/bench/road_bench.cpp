// The raster road's speed in input Mpx/s per core, on what a user prints: a
// 24-inch wide page at 720 dpi (17280 pixels) of 1024 lines, 4-byte input
// pixels halftoned by the halftone library (8 inks, two-bit dots, error
// diffusion, house data) band by band into the pass library (house plain
// band and interleave tables), its output counted and dropped; photo-like,
// ramp and noise pictures. The steady state is timed: the page's NvhtInit
// (and the pass library's set-up) is left out of the road and timed on its
// own (BM_NvhtInit, in ms). Each road prints its ratio to netpbm's
// pamditherbw (Floyd-Steinberg and ordered, start-up taken off) measured in
// the same run. Both libraries are called in-process, as the
// DLLs' exports call them; chromel's page stage (copying and filtering each
// line before it is halftoned) is not in the loop: its job needs the DLL
// bindings and runs under wine only.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "common/platform/resources.h"
#include "render/halftone/kernels/bench/netpbm_peers.h"
#include "render/halftone/library/entry_points.h"
#include "render/halftone/support/records.h"
#include "render/passes/library/entry_points.h"
#include "testing/fixtures/house_data/house_data.h"
#include "testing/fixtures/house_data/house_modes.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"

namespace {

constexpr int32_t kWidth = 17280;  // 24 inches at 720 dpi, one input pixel per dot
constexpr int32_t kLines = 1024;
constexpr int32_t kBand = 64;
constexpr int32_t kInks = 8;
constexpr int32_t kLineBytes = kWidth * 2 / 8;
constexpr uint32_t kPlaneStride = static_cast<uint32_t>(kLineBytes) * kBand;

int32_t WEFTRUN_WINAPI CountBytes(const void*, int32_t length, int32_t, void* context) {
  *static_cast<int64_t*>(context) += length;
  return 1;
}

enum Picture { kPhoto, kRamp, kNoise };

// A page of one picture, R, G, B and a zero tag per pixel: photo-like
// (smooth shades with edges and a little noise), a grey ramp across the
// page, or noise. One page is kept at a time.
const std::vector<uint8_t>& Page(Picture picture) {
  static std::vector<uint8_t> page;
  static int made = -1;
  if (made == picture) return page;
  std::mt19937 random(11);
  page.assign(static_cast<size_t>(kWidth) * kLines * 4, 0);
  for (int32_t y = 0; y < kLines; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      uint8_t* px = &page[(static_cast<size_t>(y) * kWidth + x) * 4];
      switch (picture) {
        case kPhoto: {
          const uint32_t noise = random() % 5;
          px[0] = static_cast<uint8_t>((x / 23 + y) & 255);
          px[1] = static_cast<uint8_t>(((x / 64 + y / 16) & 1 ? 220 : 40) + noise);
          px[2] = static_cast<uint8_t>((x * 255 / kWidth + noise) & 255);
          break;
        }
        case kRamp:
          px[0] = px[1] = px[2] = static_cast<uint8_t>(x * 255 / (kWidth - 1));
          break;
        case kNoise: {
          const uint32_t r = random();
          px[0] = static_cast<uint8_t>(r);
          px[1] = static_cast<uint8_t>(r >> 8);
          px[2] = static_cast<uint8_t>(r >> 16);
          break;
        }
      }
    }
  }
  made = picture;
  return page;
}

struct RoadSetup {
  static int module;
  common::InMemoryResources resources;
  fixtures::ResourceLibraryBuilder library;
  dithra::SepParams sep{};
  dithra::HtConfig config{};
  dithra::InitParams params{};
};
int RoadSetup::module = 0;

// The house data of eight inks as the halftone library's resources, and the
// page's halftone set-up (error diffusion, two-bit dots at 720 dpi).
void Prepare(RoadSetup& r) {
  house_data::AddHouseData(r.library, house_data::HouseInks::kEight);
  r.library.InstallInto(r.resources, &RoadSetup::module);
  r.sep.mediaCode = house_data::kMediaBase;
  r.config.mode = 1;  // error diffusion
  r.config.colourType = 1;
  r.config.inkSet = house_data::InkSetOf(house_data::HouseInks::kEight);
  r.config.resX = 720;
  r.config.resY = 720;
  r.config.outBits = 2;
  r.config.maxWidth = kWidth;
  r.params.sep1 = &r.sep;
  r.params.config = &r.config;
  r.params.resourceModule = &RoadSetup::module;
}

// What each page pays before its first band: NvhtInit and NvhtEnd, in ms.
void BM_NvhtInit(benchmark::State& state) {
  RoadSetup r;
  Prepare(r);
  common::SeamSlot<common::ResourceSource>::Override use(common::ResourceSeam(), r.resources);
  for (auto _ : state) {
    uint64_t handle = 0;
    if (dithra::NvhtInit(&handle, 1, &r.params) != 0) {
      state.SkipWithError("NvhtInit failed");
      return;
    }
    dithra::NvhtEnd(handle);
  }
}

// passFlags 0: the halftone library alone (the dots are made and dropped).
// The page's set-up and end are not timed.
void Road(benchmark::State& state, uint32_t passFlags) {
  const Picture picture = static_cast<Picture>(state.range(0));
  RoadSetup r;
  Prepare(r);
  common::SeamSlot<common::ResourceSource>::Override use(common::ResourceSeam(), r.resources);
  int& module = RoadSetup::module;
  dithra::InitParams& params = r.params;
  const std::vector<uint8_t>& page = Page(picture);
  std::vector<uint8_t> dots(static_cast<size_t>(kPlaneStride) * kInks);
  int64_t out = 0;
  weftrun::FvEnv env{&module, &out, &CountBytes, 3000, 0};
  dithra_bench::PeerRatios peers;
  for (auto _ : state) {
    state.PauseTiming();
    uint64_t handle = 0;
    if (dithra::NvhtInit(&handle, 1, &params) != 0) {
      state.SkipWithError("NvhtInit failed");
      return;
    }
    weftrun::FvState* fv = nullptr;
    if (passFlags != 0 && !weftrun::Init2(&fv, kInks, 720, 720, 0, passFlags, 0, kLineBytes, kLines, &env, nullptr)) {
      dithra::NvhtEnd(handle);
      state.SkipWithError("FvInit2 failed");
      return;
    }
    state.ResumeTiming();
    peers.Start();
    for (int32_t first = 0; first < kLines; first += kBand) {
      std::memset(dots.data(), 0, dots.size());
      for (int32_t y = 0; y < kBand; y += 2) {
        uint8_t* in[2];
        uint8_t* lines[2];
        for (int32_t l = 0; l < 2; ++l) {
          in[l] = const_cast<uint8_t*>(page.data()) + (static_cast<size_t>(first + y + l) * kWidth) * 4;
          lines[l] = dots.data() + static_cast<size_t>(y + l) * kLineBytes;
        }
        if (dithra::Halftone(handle, in, lines, kPlaneStride, 0, kWidth, 0, 2, static_cast<uint32_t>(first + y), 0,
                             0) != 0) {
          state.SkipWithError("Halftone failed");
          return;
        }
      }
      benchmark::DoNotOptimize(dots.data());
      if (passFlags == 0) continue;
      weftrun::FvLines band{};
      band.lineBytes = kLineBytes;
      band.firstLine = first;
      band.lineCount = kBand;
      for (int32_t k = 0; k < kInks; ++k) band.planes[k] = dots.data() + static_cast<size_t>(k) * kPlaneStride;
      weftrun::FvBand form{1, 0, &band};
      weftrun::Write2(fv, &form, 0, 1, 0);
    }
    if (passFlags != 0) weftrun::Write2(fv, nullptr, 1, 1, 1);
    peers.Stop();
    state.PauseTiming();
    if (passFlags != 0) weftrun::End(fv);
    dithra::HalftonePageEnd(handle);
    dithra::NvhtEnd(handle);
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(out);
  state.counters["stream_bytes"] = static_cast<double>(out) / static_cast<double>(state.iterations());
  state.counters["input_Mpx/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kLines / 1e6,
                                                     benchmark::Counter::kIsRate);
  peers.Report(state, static_cast<double>(state.iterations()) * kWidth * kLines);
}

void BM_RoadPlainBand(benchmark::State& state) { Road(state, 0xC0); }
void BM_RoadInterleave2(benchmark::State& state) { Road(state, 0xD0); }
void BM_HalftoneOnly(benchmark::State& state) { Road(state, 0); }
void Pictures(benchmark::internal::Benchmark* b) {
  b->ArgName("picture")->Arg(kPhoto)->Arg(kRamp)->Arg(kNoise)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_NvhtInit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalftoneOnly)->Apply(Pictures);
BENCHMARK(BM_RoadPlainBand)->Apply(Pictures);
BENCHMARK(BM_RoadInterleave2)->Apply(Pictures);

}  // namespace

BENCHMARK_MAIN();
