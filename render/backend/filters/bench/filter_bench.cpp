// Lines per second through the correction filters, against a plain copy of
// the same bytes. A 44-inch line at 1440 dpi is about 63000 pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "render/backend/filters/filter_factory.h"

namespace {

constexpr uint32_t kPixels = 63360;

std::vector<uint8_t> TestLine(size_t pixelBytes) {
  std::vector<uint8_t> line(kPixels * pixelBytes + 1);
  for (size_t i = 0; i < line.size(); ++i) line[i] = static_cast<uint8_t>(i * 37 + (i >> 7));
  return line;
}

void BM_CopyBaseline(benchmark::State& state) {
  const std::vector<uint8_t> source = TestLine(3);
  std::vector<uint8_t> line(source.size());
  for (auto _ : state) {
    std::memcpy(line.data(), source.data(), source.size());
    benchmark::DoNotOptimize(line.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}

// state.range(0): colour type, range(1): kind, range(2): strength.
void BM_Filter(benchmark::State& state) {
  const int32_t colourType = static_cast<int32_t>(state.range(0));
  const size_t pixelBytes = colourType == 2 ? 3 : 4;
  const std::vector<uint8_t> source = TestLine(pixelBytes);
  std::vector<uint8_t> line(source.size());
  auto filter = chromel::MakeCorrectionFilter(colourType, static_cast<int32_t>(state.range(1)),
                                              static_cast<int32_t>(state.range(2)), false);
  for (auto _ : state) {
    std::memcpy(line.data(), source.data(), source.size());
    filter->Apply(line.data(), kPixels, nullptr);
    benchmark::DoNotOptimize(line.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPixels);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}

BENCHMARK(BM_CopyBaseline);
BENCHMARK(BM_Filter)
    ->Args({2, 1, 0})   // swap only
    ->Args({2, 1, 1})   // kernel 1, then swap
    ->Args({2, 5, 2})   // kernel 2 alone
    ->Args({7, 3, 1})   // kernel 1 on 4-byte pixels, then rotate
    ->Args({7, 0, 0});  // grey from four

}  // namespace

BENCHMARK_MAIN();
