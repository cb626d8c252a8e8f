// Throughput of the output buffer for the chunk sizes the writers and the
// pass library append, against a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "render/backend/output/output_buffer.h"

namespace {

// A callback that reads the bytes it is lent, as a spooler would.
int32_t CHROMEL_WINAPI Sink(void* context, const void* bytes, uint32_t length) {
  auto* sum = static_cast<uint64_t*>(context);
  const auto* from = static_cast<const uint8_t*>(bytes);
  for (uint32_t i = 0; i < length; i += 64) *sum += from[i];
  return 1;
}

void BM_Append(benchmark::State& state) {
  const auto chunk = static_cast<uint32_t>(state.range(0));
  const bool framing = state.range(1) != 0;
  std::vector<uint8_t> bytes(chunk, 0x5A);
  uint64_t sum = 0;
  chromel::OutputBuffer buffer(framing, Sink, &sum);
  for (auto _ : state) buffer.Append(bytes.data(), chunk);
  buffer.Flush();
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * chunk);
}
BENCHMARK(BM_Append)->ArgsProduct({{16, 256, 4096, 100000}, {0, 1}});

void BM_MemcpyBaseline(benchmark::State& state) {
  const auto chunk = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> bytes(chunk, 0x5A);
  std::vector<uint8_t> block(chunk);
  for (auto _ : state) {
    std::memcpy(block.data(), bytes.data(), chunk);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(chunk));
}
BENCHMARK(BM_MemcpyBaseline)->Arg(16)->Arg(256)->Arg(4096)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
