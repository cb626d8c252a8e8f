// Encoding speed and size of the tagged path's JPEG encoder, per image kind,
// in Mpx/s and output bytes per pixel, with two references in the same run:
// memcpy of the same pixels, and Debian's cjpeg (libjpeg-turbo, 8-bit
// baseline, quality 100) encoding the same image as a separate process.
//
// The cjpeg time (best of five runs, wall clock) includes starting the
// process and reading the image file, so it understates cjpeg's own speed a
// little; the images (about 1.5 Mpx) keep the start-up a small part. Our
// encoder is timed on the wall clock too (encoding only, per image). speed_vs_cjpeg above 1 means faster
// than cjpeg; size_vs_cjpeg compares the stream lengths (12-bit against 8-bit
// samples, so a larger stream is expected).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "render/backend/tagged/jpeg/jpeg_encoder.h"
#include "render/backend/tagged/jpeg/tests/stream_driver.h"
#include "render/backend/tagged/jpeg/tests/test_images.h"

namespace {

using chromel::JpegEncoder;
using chromel::JpegParams;
using chromel::jpeg_test::Image;

constexpr int32_t kWidth = 2880;  // a 44-inch band at 720 dpi would be wider; this keeps runs short
constexpr int32_t kHeight = 512;

enum Kind { kPhotoColour, kPhotoGrey, kWhite, kNoise };

const Image& ImageOf(Kind kind) {
  static std::map<Kind, Image> images;
  auto it = images.find(kind);
  if (it != images.end()) return it->second;
  Image image;
  switch (kind) {
    case kPhotoColour:
      image = chromel::jpeg_test::PhotoLike(kWidth, kHeight, 4, 1);
      break;
    case kPhotoGrey:
      image = chromel::jpeg_test::PhotoLike(kWidth, kHeight, 1, 1);
      break;
    case kWhite:
      image = chromel::jpeg_test::Uniform(kWidth, kHeight, 4, 255);
      break;
    case kNoise:
      image = chromel::jpeg_test::Noise(kWidth, kHeight, 4, 1);
      break;
  }
  return images.emplace(kind, std::move(image)).first->second;
}

// Encodes the image as the band writer does, with one 32768-byte chunk
// buffer whose contents go to a sink; returns the stream length.
size_t EncodeOnce(const Image& image, std::vector<uint8_t>& chunk, std::vector<uint8_t>& sink) {
  const JpegParams params = chromel::jpeg_test::BandWriterParamsFor(image.pixelSize);
  const uint32_t capacity = 32768;
  sink.clear();
  JpegEncoder encoder;
  uint32_t length = 0;
  encoder.BeginImage(chunk.data(), &length, capacity, image.width, image.height, params, image.lineLength);
  sink.insert(sink.end(), chunk.begin(), chunk.begin() + length);
  for (int32_t top = 0; top < image.height; top += 8) {
    encoder.FeedRows(image.Pixel(0, top), capacity);
    uint32_t fill = 0;
    while (encoder.EncodeRows(chunk.data(), &fill) != JpegEncoder::kNothingPending) {
      sink.insert(sink.end(), chunk.begin(), chunk.begin() + fill);
    }
  }
  uint32_t fill = 0;
  encoder.FinishImage(chunk.data(), &fill, capacity);
  sink.insert(sink.end(), chunk.begin(), chunk.begin() + fill);
  return sink.size();
}

struct PeerResult {
  bool ok = false;
  double seconds = 0;  // best of several runs
  size_t bytes = 0;
};

// cjpeg on the same pixels (the fourth byte dropped), timed as a process.
const PeerResult& CjpegOn(Kind kind) {
  static std::map<Kind, PeerResult> results;
  auto it = results.find(kind);
  if (it != results.end()) return it->second;
  PeerResult result;
  const Image& image = ImageOf(kind);
  char dir[] = "/tmp/chromel_jpeg_bench_XXXXXX";
  if (access("/usr/bin/cjpeg", X_OK) == 0 && mkdtemp(dir)) {
    const bool grey = image.pixelSize == 1;
    const std::string in = std::string(dir) + (grey ? "/in.pgm" : "/in.ppm");
    const std::string out = std::string(dir) + "/out.jpg";
    {
      std::ofstream file(in, std::ios::binary);
      file << (grey ? "P5\n" : "P6\n") << image.width << " " << image.height << "\n255\n";
      for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
          file.write(reinterpret_cast<const char*>(image.Pixel(x, y)), grey ? 1 : 3);
        }
      }
    }
    const std::string command = "/usr/bin/cjpeg -quality 100 -outfile '" + out + "' '" + in + "'";
    result.seconds = 1e9;
    result.ok = true;
    for (int run = 0; run < 5 && result.ok; ++run) {
      const auto start = std::chrono::steady_clock::now();
      result.ok = std::system(command.c_str()) == 0;
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      result.seconds = std::min(result.seconds, elapsed.count());
    }
    std::ifstream file(out, std::ios::binary | std::ios::ate);
    result.bytes = static_cast<size_t>(file.tellg());
    std::remove(in.c_str());
    std::remove(out.c_str());
    rmdir(dir);
  }
  return results.emplace(kind, result).first->second;
}

void BM_Encode(benchmark::State& state, Kind kind) {
  const Image& image = ImageOf(kind);
  const double pixels = static_cast<double>(image.width) * image.height;
  std::vector<uint8_t> chunk(32768);
  std::vector<uint8_t> sink;
  sink.reserve(image.bytes.size() * 2);
  size_t bytes = 0;
  std::chrono::duration<double> total{0};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    bytes = EncodeOnce(image, chunk, sink);
    benchmark::DoNotOptimize(sink.data());
    total += std::chrono::steady_clock::now() - start;
  }
  const double secondsPerImage = total.count() / static_cast<double>(state.iterations());
  state.counters["Mpx/s"] = pixels * 1e-6 / secondsPerImage;
  state.counters["bytes/px"] = static_cast<double>(bytes) / pixels;
  const PeerResult& peer = CjpegOn(kind);
  if (peer.ok) {
    state.counters["cjpeg_Mpx/s"] = pixels * 1e-6 / peer.seconds;
    state.counters["cjpeg_bytes/px"] = static_cast<double>(peer.bytes) / pixels;
    state.counters["speed_vs_cjpeg"] = peer.seconds / secondsPerImage;
    state.counters["size_vs_cjpeg"] = static_cast<double>(bytes) / static_cast<double>(peer.bytes);
  }
}

void BM_Cjpeg(benchmark::State& state, Kind kind) {
  const Image& image = ImageOf(kind);
  const double pixels = static_cast<double>(image.width) * image.height;
  const PeerResult& peer = CjpegOn(kind);
  if (!peer.ok) {
    state.SkipWithError("cjpeg is not installed (libjpeg-turbo-progs)");
    return;
  }
  for (auto _ : state) state.SetIterationTime(peer.seconds);
  state.counters["Mpx/s"] = pixels * 1e-6 / peer.seconds;
  state.counters["bytes/px"] = static_cast<double>(peer.bytes) / pixels;
}

void BM_Memcpy(benchmark::State& state) {
  const Image& image = ImageOf(kPhotoColour);
  const double pixels = static_cast<double>(image.width) * image.height;
  std::vector<uint8_t> copy(image.bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), image.bytes.data(), image.bytes.size());
    benchmark::ClobberMemory();
  }
  state.counters["Mpx/s"] = benchmark::Counter(pixels * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel("Mpx/s counts 4-byte pixels copied");
}

BENCHMARK_CAPTURE(BM_Encode, photo_colour, kPhotoColour)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, photo_grey, kPhotoGrey)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, uniform_white, kWhite)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, uniform_noise, kNoise)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cjpeg, photo_colour, kPhotoColour)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cjpeg, photo_grey, kPhotoGrey)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cjpeg, uniform_white, kWhite)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cjpeg, uniform_noise, kNoise)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
