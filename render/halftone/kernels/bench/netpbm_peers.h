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
#include <cstring>
#include <map>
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

// The peer `pamditherbw <option>` on a 4096 x 1024 grey ramp, with its
// start-up (the same command on a 2 x 1 picture, best of five runs) to take
// off each run's time.
class Pamditherbw {
 public:
  static constexpr int32_t kW = 4096, kH = 1024;
  explicit Pamditherbw(const char* option) {
    const std::string pgm = GreyRampPgm(kW, kH);
    const std::string tiny = GreyRampPgm(2, 1);
    if (pgm.empty() || tiny.empty() || std::system("command -v pamditherbw >/dev/null 2>&1") != 0) {
      error_ = "pamditherbw (Debian's netpbm) is not installed";
      return;
    }
    command_ = std::string("pamditherbw ") + option + " " + pgm + " >/dev/null 2>&1";
    const std::string startCommand = std::string("pamditherbw ") + option + " " + tiny + " >/dev/null 2>&1";
    for (int run = 0; run < 5; ++run) {
      const double seconds = TimedRun(startCommand);
      if (seconds < 0) {
        error_ = "pamditherbw failed";
        return;
      }
      startUp_ = std::min(startUp_, seconds);
    }
  }
  const char* error() const { return error_; }
  double startUp() const { return startUp_; }
  // Seconds of one run less the start-up; negative when it fails.
  double Run() const {
    const double seconds = TimedRun(command_);
    return seconds < 0 ? seconds : std::max(seconds - startUp_, 1e-6);
  }

 private:
  const char* error_ = nullptr;
  std::string command_;
  double startUp_ = 1e9;
};

// One run of the peer per iteration, its start-up taken off; items are
// input pixels. The start-up is reported beside the rate.
inline void RunPamditherbw(benchmark::State& state, const char* option) {
  const Pamditherbw peer(option);
  if (peer.error()) {
    state.SkipWithError(peer.error());
    return;
  }
  for (auto _ : state) {
    const double seconds = peer.Run();
    if (seconds < 0) {
      state.SkipWithError("pamditherbw failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
  const int64_t pixels = int64_t{Pamditherbw::kW} * Pamditherbw::kH;
  state.counters["start_up_ms"] = peer.startUp() * 1e3;
  state.SetItemsProcessed(state.iterations() * pixels);
  state.counters["Mpx/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * pixels / 1e6, benchmark::Counter::kIsRate);
}

// The peer's input Mpx/s, best of three runs, measured once per process and
// option; 0 when it cannot run.
inline double PamditherbwRate(const std::string& option) {
  static std::map<std::string, double> rates;
  auto found = rates.find(option);
  if (found != rates.end()) return found->second;
  const Pamditherbw peer(option.c_str());
  double best = -1;
  for (int run = 0; run < 3 && !peer.error(); ++run) {
    const double seconds = peer.Run();
    if (seconds < 0) break;
    best = best < 0 ? seconds : std::min(best, seconds);
  }
  const double rate = best > 0 ? double{Pamditherbw::kW} * Pamditherbw::kH / 1e6 / best : 0;
  rates[option] = rate;
  return rate;
}

// A benchmark's own input Mpx/s on the wall clock, from its first Start to
// Report (Stop/Start leave out what is not timed), and its ratios to both
// peers as counters (x_fs, x_dither8: our rate over the peer's; the peer
// dithers one grey plane to one bit, so the ratios favour it).
class PeerRatios {
 public:
  void Start() { start_ = std::chrono::steady_clock::now(); }
  void Stop() { seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
  void Report(benchmark::State& state, double pixels) {
    if (seconds_ <= 0 || pixels <= 0) return;
    const double ours = pixels / 1e6 / seconds_;
    const double fs = PamditherbwRate("-fs"), dither8 = PamditherbwRate("-dither8");
    if (fs > 0) state.counters["x_fs"] = ours / fs;
    if (dither8 > 0) state.counters["x_dither8"] = ours / dither8;
  }

 private:
  std::chrono::steady_clock::time_point start_;
  double seconds_ = 0;
};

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

// The copy of a band's input bytes (four channels of two lines of `width`
// pixels): the floor under any pixel pass. Called once at file scope.
inline int RegisterInputCopyFloor(int32_t width) {
  benchmark::RegisterBenchmark("BM_MemcpyBaseline", [width](benchmark::State& state) {
    std::vector<uint8_t> a(static_cast<size_t>(4 * 2 * width), 1), b(a.size());
    for (auto _ : state) {
      std::memcpy(b.data(), a.data(), a.size());
      benchmark::ClobberMemory();
    }
    const double pixels = static_cast<double>(state.iterations()) * 2 * width;
    state.counters["Mpx/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
  });
  return 0;
}

}  // namespace dithra_bench
