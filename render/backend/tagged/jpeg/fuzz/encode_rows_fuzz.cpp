// Drives the encoder with arbitrary image sizes, parameters, chunk capacities
// and call orders over pixel buffers of exactly the size the arguments
// promise: no read or write may leave them, and every failure must be a
// JpegError. Images stay a few hundred pixels wide and each input makes at
// most a few dozen calls, so that one input costs milliseconds: the
// encoder's paths do not depend on the width beyond a few MCUs.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "render/backend/tagged/jpeg/jpeg_encoder.h"
#include "render/backend/tagged/jpeg/jpeg_error.h"

namespace {

using chromel::JpegEncoder;
using chromel::JpegError;
using chromel::JpegParams;

constexpr int32_t kMaxWidth = 320;
constexpr int kMaxSteps = 32;

void Run(FuzzedDataProvider& data) {
  JpegParams params{};
  params.layout = data.ConsumeIntegralInRange<int32_t>(-1, 3);
  params.mode = data.ConsumeIntegralInRange<int32_t>(-1, 3);
  params.variant = data.ConsumeIntegralInRange<int32_t>(0, 4);
  params.tableSet = data.ConsumeIntegralInRange<int32_t>(-1, 3);
  params.option = data.ConsumeIntegral<int32_t>();
  params.quality = data.ConsumeIntegralInRange<int32_t>(0, 9);
  params.precisionFlag = data.ConsumeIntegralInRange<int32_t>(0, 2);
  params.floatFlag = data.ConsumeIntegralInRange<int32_t>(0, 1);
  params.alternativeFlag = data.ConsumeIntegralInRange<int32_t>(0, 2);
  params.scale = data.ConsumeIntegralInRange<int32_t>(0, 17);
  const int32_t width = data.ConsumeIntegralInRange<int32_t>(0, kMaxWidth);
  const int32_t height = data.ConsumeIntegralInRange<int32_t>(0, 40);
  const int32_t slack = data.ConsumeIntegralInRange<int32_t>(-4, 16);
  const int32_t pixelSize = params.layout == 2 ? (params.mode == 0 ? 1 : 2) : (params.mode == 0 ? 3 : 4);
  const int32_t lineLength = width * pixelSize + slack;
  const uint32_t headerCapacity = data.ConsumeIntegralInRange<uint32_t>(3000, 4000);
  const uint32_t rowCapacity = data.ConsumeIntegralInRange<uint32_t>(2000, 40000);

  // The pixels: the image's own lines, nothing more (a reader past them is
  // caught by the sanitizer).
  const size_t imageBytes =
      lineLength > 0 && height > 0 ? static_cast<size_t>(lineLength) * static_cast<size_t>(height) : 0;
  std::vector<uint8_t> pixels(imageBytes);
  const std::vector<uint8_t> seed = data.ConsumeBytes<uint8_t>(data.ConsumeIntegralInRange<size_t>(0, 256));
  for (size_t i = 0; i < pixels.size() && !seed.empty(); ++i) {
    pixels[i] = static_cast<uint8_t>(seed[i % seed.size()] + i / seed.size());
  }

  JpegEncoder encoder;
  std::vector<uint8_t> header(headerCapacity);
  uint32_t length = 0;
  try {
    encoder.BeginImage(header.data(), &length, headerCapacity, width, height, params, lineLength);
  } catch (const JpegError&) {
    return;
  }
  if (length > headerCapacity || length % 16 != 0) __builtin_trap();

  std::vector<uint8_t> chunk(rowCapacity > 4096 ? rowCapacity : 4096);
  int32_t nextLine = 0;
  try {
    // Each step: hand over the next row (also while one is in progress, or
    // past the last line), encode once, encode until nothing is pending, or
    // finish (possibly too early or with too small a chunk).
    auto check = [&](int32_t r, uint32_t fill) {
      if (fill > rowCapacity) __builtin_trap();
      if (r == JpegEncoder::kRowFinished && fill % 16 != 0) __builtin_trap();
      if (r == JpegEncoder::kChunkFull && fill != rowCapacity) __builtin_trap();
      if (r == JpegEncoder::kNothingPending && fill != 0) __builtin_trap();
    };
    for (int step = 0; step < kMaxSteps && data.remaining_bytes() > 0; ++step) {
      switch (data.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: {
          const int32_t line = nextLine < height ? nextLine : height - 1;
          encoder.FeedRows(pixels.data() + static_cast<size_t>(line) * static_cast<size_t>(lineLength), rowCapacity);
          nextLine += 8;
          break;
        }
        case 1: {
          uint32_t fill = 0;
          check(encoder.EncodeRows(chunk.data(), &fill), fill);
          break;
        }
        case 2: {
          uint32_t fill = 0;
          int32_t r;
          while ((r = encoder.EncodeRows(chunk.data(), &fill)) != JpegEncoder::kNothingPending) check(r, fill);
          break;
        }
        default: {
          uint32_t fill = 0;
          const uint32_t capacity = data.ConsumeBool() ? static_cast<uint32_t>(chunk.size()) : 4095;
          encoder.FinishImage(chunk.data(), &fill, capacity);
          if (fill % 16 != 0 || fill > capacity) __builtin_trap();
          return;
        }
      }
    }
  } catch (const JpegError&) {
    // A failure ends the image; the encoder is only destroyed.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  Run(data);
  return 0;
}
