// Time of one NvhtInit (and its NvhtEnd) per page on the house data set,
// for 4 and 8 inks and both dot depths: the separation's chain and the
// first engine's (the 64^3 resampling dominates), a 44-inch line at 1440 dpi.
#include <benchmark/benchmark.h>

#include "common/platform/resources.h"
#include "render/halftone/library/entry_points.h"
#include "testing/fixtures/house_data/house_data.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"

namespace {

void BM_NvhtInit(benchmark::State& state) {
  const bool eight = state.range(0) == 8;
  const uint32_t outBits = static_cast<uint32_t>(state.range(1));
  common::InMemoryResources resources;
  common::SeamSlot<common::ResourceSource>::Override useResources(common::ResourceSeam(), resources);
  int module = 0;
  fixtures::ResourceLibraryBuilder library;
  house_data::AddHouseData(library, eight ? house_data::HouseInks::kEight : house_data::HouseInks::kFour);
  library.InstallInto(resources, &module);

  dithra::SepParams sep{};
  sep.mediaCode = house_data::kMediaBase;
  dithra::HtConfig config{};
  config.mode = 3;
  config.colourType = 1;
  config.inkSet = eight ? 9 : 1;
  config.resX = 1440;
  config.resY = 720;
  config.outBits = outBits;
  config.maxWidth = 63360;
  dithra::InitParams params{};
  params.sep1 = &sep;
  params.config = &config;
  params.resourceModule = &module;
  for (auto _ : state) {
    uint64_t handle = 0;
    if (dithra::NvhtInit(&handle, 1, &params) != 0) {
      state.SkipWithError("NvhtInit failed");
      break;
    }
    dithra::NvhtEnd(handle);
  }
  state.SetLabel(std::string(eight ? "8 inks, " : "4 inks, ") + (outBits == 1 ? "1 bit" : "2 bits"));
}
BENCHMARK(BM_NvhtInit)->Args({4, 1})->Args({4, 2})->Args({8, 1})->Args({8, 2})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
