// The pass library's speed in MB/s of dot-data input per core: pages of
// eight two-bit planes through FvInit2/FvWrite2 on the house pass tables
// (plain band, interleave 2, split 2), the output counted and dropped, with a
// plain copy of the same bytes as the baseline.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "common/platform/resources.h"
#include "render/passes/library/entry_points.h"
#include "testing/fixtures/house_data/house_data.h"

namespace {

constexpr int32_t kLineBytes = 2880;  // 11520 two-bit dots: 16 inches at 720 dpi
constexpr int32_t kLines = 512;
constexpr int32_t kBand = 64;
constexpr int32_t kPlanes = 8;

// Returns 1 because a non-zero result means sent; 0 would make the library treat the output as
// failed.
int32_t WEFTRUN_WINAPI CountBytes(const void*, int32_t length, int32_t, void* context) {
  *static_cast<int64_t*>(context) += length;
  return 1;
}

// Built once, on first use, from a fixed seed, so every benchmark in a run reads the same dots.
const std::vector<std::vector<uint8_t>>& Planes() {
  static const std::vector<std::vector<uint8_t>> planes = [] {
    std::mt19937 random(7);
    std::vector<std::vector<uint8_t>> p(kPlanes, std::vector<uint8_t>(static_cast<size_t>(kLineBytes) * kLines));
    // Halftone-like density: about a third of the dots set, in short runs.
    for (auto& plane : p) {
      for (size_t i = 0; i < plane.size(); ++i) plane[i] = (random() % 3 == 0) ? static_cast<uint8_t>(random()) : 0;
    }
    return p;
  }();
  return planes;
}

// Sets up the tables once, then prints a whole page per iteration. Init2 and End lie inside the
// timed loop, so the figure includes opening and closing the state as well as the writes.
void PrintPage(benchmark::State& state, uint16_t resX, uint16_t resY, uint32_t flags) {
  // Only the address matters: it is the key that ties the installed resources to the environment's
  // module.
  static int module = 0;
  common::InMemoryResources resources;
  fixtures::ResourceLibraryBuilder library;
  house_data::AddHouseData(library, house_data::HouseInks::kEight);
  library.InstallInto(resources, &module);
  // Must outlive the loop, since Init2 looks up its tables through this seam.
  common::SeamSlot<common::ResourceSource>::Override use(common::ResourceSeam(), resources);
  int64_t out = 0;
  weftrun::FvEnv env{&module, &out, &CountBytes, 3000, 0};
  const auto& planes = Planes();
  for (auto _ : state) {
    weftrun::FvState* fv = nullptr;
    if (!weftrun::Init2(&fv, 8, resX, resY, 0, flags, 0, kLineBytes, kLines, &env, nullptr)) {
      state.SkipWithError("FvInit2 failed");
      return;
    }
    for (int32_t first = 0; first < kLines; first += kBand) {
      weftrun::FvLines lines{};
      lines.lineBytes = kLineBytes;
      lines.firstLine = first;
      lines.lineCount = kBand;
      for (int32_t k = 0; k < kPlanes; ++k) {
        lines.planes[k] = const_cast<uint8_t*>(planes[static_cast<size_t>(k)].data()) + first * kLineBytes;
      }
      weftrun::FvBand band{1, 0, &lines};
      weftrun::Write2(fv, &band, 0, 1, 0);
    }
    // Prints the passes still held back after the eighth band; without it part of the page's work
    // would go unmeasured.
    weftrun::Write2(fv, nullptr, 1, 1, 1);
    weftrun::End(fv);
  }
  benchmark::DoNotOptimize(out);
  // Counts input, not the bytes sent: 8 * 2880 * 512 = 11796480 per page. The copy baseline uses
  // the same sum, which makes the two rates comparable.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPlanes * kLineBytes * kLines);
}

void BM_PlainBand(benchmark::State& state) { PrintPage(state, 720, 720, 0xC0); }
void BM_Interleave2(benchmark::State& state) { PrintPage(state, 720, 720, 0xD0); }
void BM_Split2(benchmark::State& state) { PrintPage(state, 1440, 720, 0xD0); }
BENCHMARK(BM_PlainBand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Interleave2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Split2)->Unit(benchmark::kMillisecond);

// Every plane is copied into the same plane-sized buffer, so the baseline reads all the input but
// writes over a single destination.
void BM_CopyBaseline(benchmark::State& state) {
  const auto& planes = Planes();
  std::vector<uint8_t> out(planes[0].size());
  for (auto _ : state) {
    for (const auto& plane : planes) std::memcpy(out.data(), plane.data(), plane.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPlanes * kLineBytes * kLines);
}
BENCHMARK(BM_CopyBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
