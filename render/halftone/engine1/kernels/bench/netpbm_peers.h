// Reference peers for the halftone benchmarks: netpbm's pamditherbw
// (Floyd-Steinberg and an 8 x 8 ordered dither) on one grey plane, run as a
// process on a 4 Mpx PGM file. Its start-up (the same command on a 1 x 1
// picture, best of five runs) is measured in the same run and taken off
// each run's time, so the peer is timed on its dithering, as our kernels are.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace dithra_bench {

// A grey ramp, w x h, written once as a binary PGM; "" when it cannot be.
inline std::string GreyRampPgm(int32_t w, int32_t h) {
  const std::string path = "/tmp/dithra_bench_ramp_" + std::to_string(w) + "x" + std::to_string(h) + ".pgm";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return "";
  std::fprintf(f, "P5\n%d %d\n255\n", w, h);
  std::vector<uint8_t> row(static_cast<size_t>(w));
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) row[x] = static_cast<uint8_t>((x * 255 / (w - 1) + y) & 255);
    std::fwrite(row.data(), 1, row.size(), f);
  }
  return std::fclose(f) == 0 ? path : "";
}

// Seconds one run of the command takes on the wall clock; negative when it
// fails.
inline double TimedRun(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One run of `pamditherbw <option>` per iteration, its start-up taken off;
// items are input pixels. The start-up is reported beside the rate.
inline void RunPamditherbw(benchmark::State& state, const char* option) {
  constexpr int32_t kW = 4096, kH = 1024;
  const std::string pgm = GreyRampPgm(kW, kH);
  const std::string tiny = GreyRampPgm(2, 1);
  if (pgm.empty() || tiny.empty() || std::system("command -v pamditherbw >/dev/null 2>&1") != 0) {
    state.SkipWithError("pamditherbw (Debian's netpbm) is not installed");
    return;
  }
  const std::string command = std::string("pamditherbw ") + option + " " + pgm + " >/dev/null 2>&1";
  const std::string startCommand = std::string("pamditherbw ") + option + " " + tiny + " >/dev/null 2>&1";
  double startUp = 1e9;
  for (int run = 0; run < 5; ++run) {
    const double seconds = TimedRun(startCommand);
    if (seconds < 0) {
      state.SkipWithError("pamditherbw failed");
      return;
    }
    startUp = std::min(startUp, seconds);
  }
  for (auto _ : state) {
    const double seconds = TimedRun(command);
    if (seconds < 0) {
      state.SkipWithError("pamditherbw failed");
      return;
    }
    state.SetIterationTime(std::max(seconds - startUp, 1e-6));
  }
  state.counters["start_up_ms"] = startUp * 1e3;
  state.SetItemsProcessed(state.iterations() * int64_t{kW} * kH);
  state.counters["Mpx/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kW * kH / 1e6, benchmark::Counter::kIsRate);
}

// Both peers as benchmarks of their own, three timed runs each; called once
// at file scope by a benchmark program (its result is only for that).
inline int RegisterPamditherbwPeers() {
  benchmark::RegisterBenchmark("BM_PamditherbwFs", [](benchmark::State& s) { RunPamditherbw(s, "-fs"); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("BM_PamditherbwDither8", [](benchmark::State& s) { RunPamditherbw(s, "-dither8"); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  return 0;
}

}  // namespace dithra_bench
