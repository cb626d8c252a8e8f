// Time of one 64 x 64 x 64 ink-table build, as the first engine runs it for
// every page, from a 17-node separation table of 4 and 8 inks with the
// black curve of the house data and a 64-position extra-gray table.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "render/halftone/levels/grid_index.h"
#include "render/halftone/levels/ink_table_3d.h"

namespace {

void BM_BuildInkTable3D(benchmark::State& state) {
  const uint32_t inks = static_cast<uint32_t>(state.range(0));
  auto record = std::make_unique<dithra::HtParamRecord>();
  record->gridR = record->gridG = record->gridB = 17;
  record->gridW = 1;
  for (int i = 0; i < 17; ++i) record->nodesR[i] = record->nodesG[i] = record->nodesB[i] = static_cast<uint8_t>(i == 16 ? 255 : 16 * i);
  record->inkCount = inks;
  record->blackStart = 336;
  record->blackEnd = 112;
  std::mt19937 rng(1);
  std::vector<uint8_t> source(17 * 17 * 17 * inks);
  for (uint8_t& v : source) v = static_cast<uint8_t>(rng());
  record->inkTable = source.data();

  dithra::ExtraGrayTable gray{};
  std::vector<uint16_t> values(64 * inks);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint16_t>((i / inks) * 4);
  gray.bits = 8;
  gray.encoding = 1;
  gray.count = 64;
  gray.channels = inks;
  for (uint32_t p = 0; p < 64; ++p) gray.positions[p] = static_cast<uint8_t>(p == 63 ? 255 : 4 * p);
  gray.values = values.data();
  record->extraGray = &gray;

  dithra::GridIndex index{};
  if (dithra::BuildGridIndex(&index, *record) != 0) state.SkipWithError("grid index");
  std::vector<uint8_t> table(64 * 64 * 64 * inks);
  for (auto _ : state) {
    uint32_t code = dithra::BuildInkTable3D(table.data(), table.size(), *record, index, dithra::kInkTableLevels);
    benchmark::DoNotOptimize(code);
    benchmark::DoNotOptimize(table.data());
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64 * 64);
}
BENCHMARK(BM_BuildInkTable3D)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
