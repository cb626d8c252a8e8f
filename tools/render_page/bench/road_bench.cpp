// The raster road's speed in input Mpx/s per core, on what a user prints: a
// 24-inch wide page, 4-byte input pixels halftoned by the halftone library
// (8 inks, two-bit dots, error diffusion, house data) band by band into the
// pass library (house plain band and interleave tables), its output counted
// and dropped; photo-like, ramp and noise pictures.
//
// Two roads: the first engine's at 720 dpi (17280 pixels a line, 1024
// lines), and the kind-7 grey modes through the second engine at 720 x 720,
// 1440 x 720 and 2880 x 720 (17280, 34560 and 69120 pixels a line, one
// input pixel per dot, as many lines as keep the page at the same number of
// pixels), on the kind-7 house set, plain bands.
//
// The steady state is timed: each page's NvhtInit (and the pass library's
// set-up) is left out of the road and timed on its own (BM_NvhtInit,
// BM_Grey8NvhtInit, in ms). Each road prints its ratio to netpbm's
// pamditherbw (Floyd-Steinberg and ordered, start-up taken off) measured in
// the same run, and beside its rate the rate memory allows for the bytes
// it reads and writes per pixel (memory_bandwidth.h; BM_MemoryBandwidth is
// the copy itself). Both libraries are called in-process, as the DLLs'
// exports call them; chromel's page stage (copying and filtering each line
// before it is halftoned) is not in the loop: its job needs the DLL
// bindings and runs under wine only.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/platform/resources.h"
#include "render/halftone/kernels/bench/netpbm_peers.h"
#include "render/halftone/library/entry_points.h"
#include "render/halftone/support/records.h"
#include "render/passes/library/entry_points.h"
#include "testing/fixtures/house_data/house_data.h"
#include "testing/fixtures/house_data/house_modes.h"
#include "testing/fixtures/house_data/kind7_set.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "tools/render_page/bench/memory_bandwidth.h"

namespace {

constexpr int32_t kWidth = 17280;  // 24 inches at 720 dpi, one input pixel per dot
constexpr int32_t kLines = 1024;
constexpr int64_t kPagePixels = int64_t{kWidth} * kLines;
constexpr int32_t kBand = 64;
constexpr int32_t kInks = 8;
constexpr int32_t kResY = 720;
constexpr uint32_t kPlainBand = 0xC0;
constexpr uint32_t kInterleave2 = 0xD0;

// A 24-inch page at `resX` dots per inch across, one input pixel per dot,
// as many lines as hold kPagePixels.
struct PageSize {
  int32_t width;
  int32_t lines;
  int32_t LineBytes() const { return width * 2 / 8; }  // one plane's line of two-bit dots
  uint32_t PlaneStride() const { return static_cast<uint32_t>(LineBytes()) * kBand; }
};
PageSize PageAt(int32_t resX) {
  const int32_t width = 24 * resX;
  return PageSize{width, static_cast<int32_t>(kPagePixels / width)};
}

int32_t WEFTRUN_WINAPI CountBytes(const void*, int32_t length, int32_t, void* context) {
  *static_cast<int64_t*>(context) += length;
  return 1;
}

enum Picture { kPhoto, kRamp, kNoise };

// A page of one picture, R, G, B and a zero tag per pixel: photo-like
// (smooth shades with edges and a little noise), a grey ramp across the
// page, or noise. One page is kept at a time.
const std::vector<uint8_t>& Page(Picture picture, const PageSize& size) {
  static std::vector<uint8_t> page;
  static int made = -1;
  static int32_t madeWidth = 0;
  if (made == picture && madeWidth == size.width) return page;
  const int32_t width = size.width;
  std::mt19937 random(11);
  page.assign(static_cast<size_t>(width) * size.lines * 4, 0);
  for (int32_t y = 0; y < size.lines; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* px = &page[(static_cast<size_t>(y) * width + x) * 4];
      switch (picture) {
        case kPhoto: {
          const uint32_t noise = random() % 5;
          px[0] = static_cast<uint8_t>((x / 23 + y) & 255);
          px[1] = static_cast<uint8_t>(((x / 64 + y / 16) & 1 ? 220 : 40) + noise);
          px[2] = static_cast<uint8_t>((x * 255 / width + noise) & 255);
          break;
        }
        case kRamp:
          px[0] = px[1] = px[2] = static_cast<uint8_t>(x * 255 / (width - 1));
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
  madeWidth = width;
  return page;
}

struct RoadSetup {
  static int module;
  common::InMemoryResources resources;
  fixtures::ResourceLibraryBuilder library;
  int32_t tone[dithra::kToneParamCount] = {};
  dithra::SepParams sep{};
  dithra::HtConfig config{};
  dithra::InitParams params{};
};
int RoadSetup::module = 0;

// Which road: the first engine's at 720 x 720 on the eight-ink house set,
// or a kind-7 grey mode at resX x 720 on the kind-7 house set.
struct RoadMode {
  bool grey;
  int32_t resX;
};
constexpr RoadMode kFirstEngine{false, 720};

std::string GreyModeName(int32_t resX) { return resX == 720 ? "grey-8" : "grey-8-" + std::to_string(resX); }

// The house data as the halftone library's resources, and the page's
// halftone set-up: error diffusion, two-bit dots. The first engine's road
// runs on the eight-ink set; the grey modes add the kind-7 set to it (as
// the main job adds it to the four-ink one: the pass library's tables come
// from the house set) and ask for the kind-7 separation on the plain
// medium with every tone setting neutral.
void Prepare(RoadSetup& r, const RoadMode& mode) {
  house_data::AddHouseData(r.library, house_data::HouseInks::kEight);
  if (mode.grey) house_data::AddKind7HouseData(r.library);
  r.library.InstallInto(r.resources, &RoadSetup::module);
  r.config.mode = 1;  // error diffusion
  r.config.colourType = 1;
  r.config.resX = static_cast<uint32_t>(mode.resX);
  r.config.resY = kResY;
  r.config.outBits = 2;
  r.config.maxWidth = static_cast<uint32_t>(PageAt(mode.resX).width);
  if (mode.grey) {
    r.tone[2] = 10;  // gamma 1.0
    r.sep.kind = dithra::kSepKindMode7;
    r.sep.mediaCode = house_data::kKind7MediaBase;
    r.sep.toneParams = r.tone;
    r.config.inkSet = 9;  // eight inks
  } else {
    r.sep.mediaCode = house_data::kMediaBase;
    r.config.inkSet = house_data::InkSetOf(house_data::HouseInks::kEight);
  }
  r.params.sep1 = &r.sep;
  r.params.config = &r.config;
  r.params.resourceModule = &RoadSetup::module;
}

// What each page pays before its first band: NvhtInit and NvhtEnd, in ms.
void NvhtInitOf(benchmark::State& state, const RoadMode& mode) {
  RoadSetup r;
  Prepare(r, mode);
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

// The wall-clock seconds of the timed part of a road (as PeerRatios counts
// them, for the road's own rate beside the memory's).
class Stopwatch {
 public:
  void Start() { start_ = std::chrono::steady_clock::now(); }
  void Stop() { seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
  double seconds() const { return seconds_; }

 private:
  std::chrono::steady_clock::time_point start_;
  double seconds_ = 0;
};

// passFlags 0: the halftone library alone (the dots are made and dropped).
// The page's set-up and end are not timed.
void Road(benchmark::State& state, const RoadMode& mode, uint32_t passFlags, Picture picture) {
  const PageSize size = PageAt(mode.resX);
  const int32_t lineBytes = size.LineBytes();
  const uint32_t planeStride = size.PlaneStride();
  RoadSetup r;
  Prepare(r, mode);
  common::SeamSlot<common::ResourceSource>::Override use(common::ResourceSeam(), r.resources);
  int& module = RoadSetup::module;
  dithra::InitParams& params = r.params;
  const std::vector<uint8_t>& page = Page(picture, size);
  std::vector<uint8_t> dots(static_cast<size_t>(planeStride) * kInks);
  int64_t out = 0;
  weftrun::FvEnv env{&module, &out, &CountBytes, 3000, 0};
  dithra_bench::PeerRatios peers;
  Stopwatch own;
  for (auto _ : state) {
    state.PauseTiming();
    uint64_t handle = 0;
    if (dithra::NvhtInit(&handle, 1, &params) != 0) {
      state.SkipWithError("NvhtInit failed");
      return;
    }
    weftrun::FvState* fv = nullptr;
    if (passFlags != 0 && !weftrun::Init2(&fv, kInks, static_cast<uint16_t>(mode.resX), kResY, 0, passFlags, 0,
                                          lineBytes, size.lines, &env, nullptr)) {
      dithra::NvhtEnd(handle);
      state.SkipWithError("FvInit2 failed");
      return;
    }
    state.ResumeTiming();
    peers.Start();
    own.Start();
    for (int32_t first = 0; first < size.lines; first += kBand) {
      std::memset(dots.data(), 0, dots.size());
      for (int32_t y = 0; y < kBand; y += 2) {
        uint8_t* in[2];
        uint8_t* lines[2];
        for (int32_t l = 0; l < 2; ++l) {
          in[l] = const_cast<uint8_t*>(page.data()) + (static_cast<size_t>(first + y + l) * size.width) * 4;
          lines[l] = dots.data() + static_cast<size_t>(y + l) * lineBytes;
        }
        if (dithra::Halftone(handle, in, lines, planeStride, 0, static_cast<uint32_t>(size.width), 0, 2,
                             static_cast<uint32_t>(first + y), 0, 0) != 0) {
          state.SkipWithError("Halftone failed");
          return;
        }
      }
      benchmark::DoNotOptimize(dots.data());
      if (passFlags == 0) continue;
      weftrun::FvLines band{};
      band.lineBytes = lineBytes;
      band.firstLine = first;
      band.lineCount = kBand;
      for (int32_t k = 0; k < kInks; ++k) band.planes[k] = dots.data() + static_cast<size_t>(k) * planeStride;
      weftrun::FvBand form{1, 0, &band};
      weftrun::Write2(fv, &form, 0, 1, 0);
    }
    if (passFlags != 0) weftrun::Write2(fv, nullptr, 1, 1, 1);
    own.Stop();
    peers.Stop();
    state.PauseTiming();
    if (passFlags != 0) weftrun::End(fv);
    dithra::HalftonePageEnd(handle);
    dithra::NvhtEnd(handle);
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(out);
  const double pixels = static_cast<double>(state.iterations()) * static_cast<double>(kPagePixels);
  const double streamBytes = static_cast<double>(out) / static_cast<double>(state.iterations());
  state.counters["stream_bytes"] = streamBytes;
  state.counters["input_Mpx/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
  peers.Report(state, pixels);
  // The bytes a pixel costs the road: its input read (4), its eight
  // two-bit dots cleared and written (2 + 2) and, through the pass library,
  // read again (2) and sent on as stream bytes. The band's dot planes stay
  // in the core's caches, so this is the most memory can be asked for.
  double bytesPerPixel = 4 + 2 + 2;
  if (passFlags != 0) bytesPerPixel += 2 + streamBytes / static_cast<double>(kPagePixels);
  road_bench::ReportMemoryLimit(state, own.seconds() > 0 ? pixels / 1e6 / own.seconds() : 0, bytesPerPixel);
  if (mode.grey) state.SetLabel(GreyModeName(mode.resX));
}

void BM_NvhtInit(benchmark::State& state) { NvhtInitOf(state, kFirstEngine); }
void BM_RoadPlainBand(benchmark::State& state) {
  Road(state, kFirstEngine, kPlainBand, static_cast<Picture>(state.range(0)));
}
void BM_RoadInterleave2(benchmark::State& state) {
  Road(state, kFirstEngine, kInterleave2, static_cast<Picture>(state.range(0)));
}
void BM_HalftoneOnly(benchmark::State& state) { Road(state, kFirstEngine, 0, static_cast<Picture>(state.range(0))); }
void Pictures(benchmark::internal::Benchmark* b) {
  b->ArgName("picture")->Arg(kPhoto)->Arg(kRamp)->Arg(kNoise)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_NvhtInit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalftoneOnly)->Apply(Pictures);
BENCHMARK(BM_RoadPlainBand)->Apply(Pictures);
BENCHMARK(BM_RoadInterleave2)->Apply(Pictures);

// The kind-7 grey modes (args: dots per inch across, then the picture); the
// grey modes print in plain bands.
void BM_Grey8NvhtInit(benchmark::State& state) {
  const RoadMode mode{true, static_cast<int32_t>(state.range(0))};
  NvhtInitOf(state, mode);
  state.SetLabel(GreyModeName(mode.resX));
}
void BM_Grey8HalftoneOnly(benchmark::State& state) {
  Road(state, RoadMode{true, static_cast<int32_t>(state.range(0))}, 0, static_cast<Picture>(state.range(1)));
}
void BM_Grey8Road(benchmark::State& state) {
  Road(state, RoadMode{true, static_cast<int32_t>(state.range(0))}, kPlainBand, static_cast<Picture>(state.range(1)));
}
void GreyModes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"dpi", "picture"})
      ->ArgsProduct({{720, 1440, 2880}, {kPhoto, kRamp, kNoise}})
      ->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_Grey8NvhtInit)->ArgName("dpi")->Arg(720)->Arg(1440)->Arg(2880)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grey8HalftoneOnly)->Apply(GreyModes);
BENCHMARK(BM_Grey8Road)->Apply(GreyModes);

// The memory's own rate, for the limits the roads print.
BENCHMARK(road_bench::BM_MemoryBandwidth)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
