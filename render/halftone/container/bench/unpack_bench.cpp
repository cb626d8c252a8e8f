// Decoding speed of packed resources against a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "render/halftone/container/unpack_resource.h"
#include "testing/fixtures/container/container_encoder.h"

namespace {

// Colour-table-like data: smooth ramps with a little noise, 1 MB.
std::vector<uint8_t> TableLikeData() {
  std::mt19937 rng(1);
  std::vector<uint8_t> v(1 << 20);
  // The ramp rises by one every 64 bytes and wraps after 16384; the noise adds 0 to 2. The fixed
  // seed gives the same bytes on every run, so results can be compared.
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>((i / 64) + (rng() % 3));
  return v;
}

void BM_Unpack(benchmark::State& state) {
  // Static, so that data and stream are made once even if the library calls the function again
  // with another iteration count.
  static const std::vector<uint8_t> data = TableLikeData();
  static const std::vector<uint8_t> stream = fixtures::EncodeStream(data);
  auto ctx = std::make_unique<dithra::UnpackContext>();
  std::vector<uint8_t> out(data.size());
  for (auto _ : state) {
    uint32_t n = dithra::UnpackResource(stream.data(), static_cast<uint32_t>(stream.size()), out.data(),
                                        static_cast<uint32_t>(out.size()), ctx.get());
    benchmark::DoNotOptimize(n);
  }
  // Counts unpacked bytes, not stream bytes, which makes the rate comparable with the plain copy.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Unpack);

void BM_CopyBaseline(benchmark::State& state) {
  std::vector<uint8_t> in(1 << 20, 7);
  std::vector<uint8_t> out(in.size());
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), in.size());
    // Makes the copied bytes count as used, so the compiler cannot drop the copy.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_CopyBaseline);

}  // namespace

BENCHMARK_MAIN();
