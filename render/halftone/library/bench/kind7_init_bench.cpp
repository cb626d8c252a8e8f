// Time of one kind-7 NvhtInit (and its NvhtEnd) on the kind-7 house set:
// the separation's chain and the second engine's loading, where expanding
// the dot tables to every 16-bit ink amount dominates; 1 and 2 bits, with
// and without the caller's calibration values.
#include <benchmark/benchmark.h>

#include <vector>

#include "common/platform/resources.h"
#include "render/halftone/library/entry_points.h"
#include "testing/fixtures/house_data/kind7_set.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"

namespace {

void BM_Kind7NvhtInit(benchmark::State& state) {
  const uint32_t outBits = static_cast<uint32_t>(state.range(0));
  const bool calibrated = state.range(1) != 0;
  common::InMemoryResources resources;
  common::SeamSlot<common::ResourceSource>::Override useResources(common::ResourceSeam(), resources);
  int module = 0;
  fixtures::ResourceLibraryBuilder library;
  house_data::AddKind7HouseData(library);
  library.InstallInto(resources, &module);

  // Item 514: the set's 24 measured levels.
  std::vector<uint8_t> values = {0, house_data::kKind7CalibrationValues + 1, 0};
  for (int i = 0; i < house_data::kKind7CalibrationValues; ++i) values.push_back(static_cast<uint8_t>(90 + 7 * i));
  struct {
    dithra::ParamList head;
    dithra::ParamItem items[2];
  } list{{1, 0}, {{514, 0, values.data()}, {}}};
  const int32_t tone[9] = {0, 0, 10, 0, 0, 0, 0, 0, 0};
  dithra::SepParams sep{};
  sep.kind = house_data::kKind7DocType;
  sep.mediaCode = house_data::kKind7MediaBase + 1;  // MATTE: its rows name a CalibrationBlock
  sep.toneParams = tone;
  if (calibrated) sep.paramList = &list.head;
  dithra::HtConfig config{};
  config.mode = 1;
  config.colourType = 1;
  config.inkSet = 9;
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
  state.SetLabel(std::string(outBits == 1 ? "1 bit" : "2 bits") + (calibrated ? ", calibrated" : ""));
}
BENCHMARK(BM_Kind7NvhtInit)->Args({1, 0})->Args({2, 0})->Args({1, 1})->Args({2, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
