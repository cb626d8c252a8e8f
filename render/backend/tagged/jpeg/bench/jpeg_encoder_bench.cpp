// Encoding speed and size of the tagged path's JPEG encoder, per image kind,
// in Mpx/s and output bytes per pixel, with two references in the same run:
// memcpy of the same pixels, and libjpeg-turbo (Debian's libjpeg62-turbo,
// 8-bit baseline, quality 100, every component sampled 1 x 1 as ours)
// encoding the same pixels through its library interface in this process,
// into memory, as our encoder does: no process start and no file is counted
// against either.
//
// Both are timed on the thread's CPU clock, encoding only, per image (the
// peer as the best of five runs), so that a busy shared machine does not
// count other processes' time against either. speed_vs_libjpeg above 1 means faster than
// libjpeg-turbo; size_vs_libjpeg compares the stream lengths (12-bit against
// 8-bit samples, so a larger stream is expected).
#include <benchmark/benchmark.h>
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <cstring>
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

// Seconds of CPU time this thread has used.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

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

// libjpeg-turbo on the same pixels: 4-byte pixels read as RGBX (the fourth
// byte skipped by the library), grey as grey. Returns the stream length.
// The stream goes into one buffer kept from run to run, as our encoder's
// sink is: a buffer the library grew and freed itself each run would have
// it pay for fresh pages (the first runs of a process then took five times
// as long, and the ratio flattered our encoder).
size_t LibjpegOnce(const Image& image) {
  static std::vector<unsigned char> buffer;
  buffer.resize(std::max<size_t>(buffer.size(), image.bytes.size() * 2 + 65536));
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = buffer.data();
  unsigned long size = static_cast<unsigned long>(buffer.size());
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  const bool grey = image.pixelSize == 1;
  info.input_components = grey ? 1 : 4;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_RGBX;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  // Our encoder keeps every component at full resolution (1 x 1); the
  // library's default halves the chroma both ways, a quarter of its work.
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image.Pixel(0, static_cast<int32_t>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  if (out != buffer.data()) std::free(out);  // the library outgrew the buffer
  return static_cast<size_t>(size);
}

const PeerResult& LibjpegOn(Kind kind) {
  static std::map<Kind, PeerResult> results;
  auto it = results.find(kind);
  if (it != results.end()) return it->second;
  PeerResult result;
  const Image& image = ImageOf(kind);
  result.ok = true;
  result.seconds = 1e9;
  // Untimed runs first: the library's tables and the output buffer's pages
  // are warm in the benchmark's own loop too.
  for (int run = 0; run < 3; ++run) result.bytes = LibjpegOnce(image);
  for (int run = 0; run < 5; ++run) {
    const double start = ThreadSeconds();
    result.bytes = LibjpegOnce(image);
    result.seconds = std::min(result.seconds, ThreadSeconds() - start);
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
  double total = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    bytes = EncodeOnce(image, chunk, sink);
    benchmark::DoNotOptimize(sink.data());
    total += ThreadSeconds() - start;
  }
  const double secondsPerImage = total / static_cast<double>(state.iterations());
  state.counters["Mpx/s"] = pixels * 1e-6 / secondsPerImage;
  state.counters["bytes/px"] = static_cast<double>(bytes) / pixels;
  const PeerResult& peer = LibjpegOn(kind);
  state.counters["libjpeg_Mpx/s"] = pixels * 1e-6 / peer.seconds;
  state.counters["libjpeg_bytes/px"] = static_cast<double>(peer.bytes) / pixels;
  state.counters["speed_vs_libjpeg"] = peer.seconds / secondsPerImage;
  state.counters["size_vs_libjpeg"] = static_cast<double>(bytes) / static_cast<double>(peer.bytes);
}

void BM_Libjpeg(benchmark::State& state, Kind kind) {
  const Image& image = ImageOf(kind);
  const double pixels = static_cast<double>(image.width) * image.height;
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = LibjpegOnce(image);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["Mpx/s"] = benchmark::Counter(pixels * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes/px"] = static_cast<double>(bytes) / pixels;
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

BENCHMARK_CAPTURE(BM_Encode, photo_colour, kPhotoColour)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, photo_grey, kPhotoGrey)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, uniform_white, kWhite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, uniform_noise, kNoise)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Libjpeg, photo_colour, kPhotoColour)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Libjpeg, photo_grey, kPhotoGrey)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Libjpeg, uniform_white, kWhite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Libjpeg, uniform_noise, kNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
