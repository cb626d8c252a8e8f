// Time of the engine's set-up for a page (both load steps) for 4 and 8
// inks: the 64^3 resampling dominates.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "render/halftone/engine1/ht_engine1.h"
#include "testing/fixtures/matrix_block/matrix_block_writer.h"

namespace {

// Times creating an engine, its two load steps and its release, for 4 and 8 inks. The parameter
// record, curves and matrix block are built once before the loop and stay outside the measured
// time. The load steps must run in order, the four-byte resource first and the matrix block
// second.
void BM_EngineLoad(benchmark::State& state) {
  const int32_t inks = static_cast<int32_t>(state.range(0));
  const uint32_t bytes = inks == 8 ? 8 : 4;
  std::unique_ptr<dithra::HtParamRecord> r(new dithra::HtParamRecord());
  // A 17-node table of smooth ink values, as a colour table holds it.
  const int32_t n = 17;
  r->inkCount = bytes;
  r->gridR = r->gridG = r->gridB = n;
  r->gridW = 1;
  // The last node is set to 255 because 16 * 16 = 256 would wrap to 0 in a byte.
  for (int32_t i = 0; i < n; ++i) r->nodesR[i] = r->nodesG[i] = r->nodesB[i] = static_cast<uint8_t>(i == n - 1 ? 255 : i * 16);
  std::vector<uint8_t> table(static_cast<size_t>(n) * n * n * bytes);
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>((i * 37) >> 3);
  r->inkTable = table.data();
  r->blackStart = 120;
  r->blackEnd = 100;
  r->htId = 600;
  r->dotTableIds[0] = 0xFFFFFFFFu;
  r->rowValues[0] = 0xFFFFFFFFu;
  dithra::InkCurveSet& c = r->inkCurves;
  c.groupCount = c.slotCount = 1;
  c.slots[0].code = dithra::kEveryOtherInk;
  // The low eight bits are 0, so each level falls exactly on a row of the split and needs no
  // interpolation.
  for (uint32_t v = 0; v < 256; ++v) c.slots[0].tone[v] = v * 256;
  c.groups[0].maxValue = 4080;
  c.groups[0].dotCount = 3;
  for (uint32_t l = 0; l < 256; ++l) {
    // The largest sum is 3 * 255 * 5 = 3825, below one dot of 4080, so the running sums are not
    // capped.
    for (uint32_t d = 0; d < 3; ++d) c.groups[0].split[l][d] = l * 5;
  }
  dithra::HtConfig config{};
  config.mode = 3;
  config.colourType = 1;
  config.inkSet = inks == 8 ? 9 : 1;
  config.resX = config.resY = 720;
  config.outBits = 2;
  config.maxWidth = 16000;
  fixtures::MatrixBlockSpec spec;
  spec.inkCount = inks;
  spec.width = spec.height = 256;
  // The mask keeps the threshold within 0..32767, so the cast to int16_t cannot turn it negative.
  spec.cell = [](int32_t x, int32_t y) { return static_cast<int16_t>((x * 131 + y * 257) & 0x7FFF); };
  const std::vector<uint8_t> matrix = fixtures::WriteMatrixBlock(spec);
  const dithra::HtParamRecord* records[2] = {r.get(), nullptr};
  const uint8_t htId[4] = {};
  for (auto _ : state) {
    dithra::HtEngine1* e = nullptr;
    int32_t id = 0;
    if (dithra::CreateHtEngine1(config, records, &id, &e) != 0 ||
        dithra::LoadHtEngine1Stage(*e, htId, sizeof htId, &id) != 0 ||
        dithra::LoadHtEngine1Stage(*e, matrix.data(), matrix.size(), &id) != 0) {
      state.SkipWithError("load failed");
      // The engine pointer is still null if creation failed; DestroyHtEngine1 accepts that.
      dithra::DestroyHtEngine1(e);
      break;
    }
    benchmark::DoNotOptimize(e->work->inkTables[0][12345]);
    dithra::DestroyHtEngine1(e);
  }
  state.SetLabel(inks == 8 ? "8 inks" : "4 inks");
}
BENCHMARK(BM_EngineLoad)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
