// The ceiling memory puts on the raster road: one core's copy rate between
// two buffers far larger than its own caches (memcpy, best of five), as
// bytes moved (each byte copied is read once and written once). A road
// stage that reads and writes B bytes per input pixel can go no faster
// than that rate over B, however fast its arithmetic.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace road_bench {

// 128 MiB a buffer: past a core's L2 and the share of the L3 a core sees on
// a busy machine, the size of the 24-inch page the road reads (70 MB) and
// more.
constexpr size_t kBandwidthBufferBytes = size_t{128} << 20;

// Bytes moved per second (read plus written) by one core's memcpy, measured
// once per process.
inline double MemoryBytesPerSecond() {
  static const double rate = [] {
    std::vector<uint8_t> from(kBandwidthBufferBytes, 1), to(kBandwidthBufferBytes, 2);
    double best = 0;
    for (int run = 0; run < 5; ++run) {
      const auto start = std::chrono::steady_clock::now();
      std::memcpy(to.data(), from.data(), to.size());
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (seconds > 0) best = std::max(best, 2.0 * static_cast<double>(to.size()) / seconds);
    }
    return best;
  }();
  return rate;
}

// The copy itself as a benchmark: GB/s moved (read plus written).
inline void BM_MemoryBandwidth(benchmark::State& state) {
  std::vector<uint8_t> from(kBandwidthBufferBytes, 1), to(kBandwidthBufferBytes, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.counters["GB/s_moved"] = benchmark::Counter(
      2.0 * static_cast<double>(to.size()) * static_cast<double>(state.iterations()) / 1e9,
      benchmark::Counter::kIsRate);
}

// Beside a road's own rate: the input Mpx/s memory allows for the bytes it
// reads and writes per input pixel (limit_Mpx/s) and the road's share of
// it (of_limit).
inline void ReportMemoryLimit(benchmark::State& state, double ourMpxPerSecond, double bytesPerPixel) {
  const double bytes = MemoryBytesPerSecond();
  if (bytes <= 0 || bytesPerPixel <= 0) return;
  const double limit = bytes / bytesPerPixel / 1e6;
  state.counters["bytes/px"] = bytesPerPixel;
  state.counters["limit_Mpx/s"] = limit;
  if (ourMpxPerSecond > 0) state.counters["of_limit"] = ourMpxPerSecond / limit;
}

}  // namespace road_bench
