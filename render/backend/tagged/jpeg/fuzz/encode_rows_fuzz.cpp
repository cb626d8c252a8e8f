// Drives the encoder with arbitrary image sizes, parameters, chunk capacities
// and call orders over pixel buffers of exactly the size the arguments
// promise: no read or write may leave them, and every failure must be a
// JpegError. Images stay under a hundred pixels wide (six MCUs of the
// widest kind) and each input makes at most a few dozen calls: the encoder's
// paths do not depend on the width beyond a few MCUs, and an image this
// small is widened with white MCUs to the encoder's minimum anyway, so a
// wider one only adds blocks coded the same way.
// The buffers are allocated once and handed out at each input's sizes (see
// reused_buffer.h), and the pixels are laid out with a few copies rather
// than byte by byte: per input, the harness costs little beside the encoder.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/backend/tagged/jpeg/jpeg_encoder.h"
#include "render/backend/tagged/jpeg/jpeg_error.h"
#include "testing/harness/fuzz/reused_buffer.h"

namespace {

using chromel::JpegEncoder;
using chromel::JpegError;
using chromel::JpegParams;

constexpr int32_t kMaxWidth = 96;
constexpr int32_t kMaxHeight = 40;
constexpr int32_t kMaxSlack = 16;
constexpr int kMaxSteps = 32;
constexpr uint32_t kMaxHeaderCapacity = 4000;
constexpr uint32_t kMaxRowCapacity = 40000;

// Each line is a window into one pattern twice a line long (the seed's
// bytes, one higher on each repeat), moved along by a few bytes per line:
// the picture changes across and down, and costs one copy per line.
void FillPixels(uint8_t* pixels, size_t lineLength, size_t height, const std::vector<uint8_t>& seed) {
  if (seed.empty()) {
    std::memset(pixels, 0, lineLength * height);
    return;
  }
  static std::vector<uint8_t> pattern;
  pattern.resize(2 * lineLength);
  uint8_t* const to = pattern.data();
  const uint8_t* const from = seed.data();
  const size_t repeat = seed.size();
  for (size_t i = 0, j = 0, rise = 0; i < 2 * lineLength; ++i) {
    to[i] = static_cast<uint8_t>(from[j] + rise);
    if (++j == repeat) j = 0, ++rise;
  }
  for (size_t line = 0; line < height; ++line) {
    std::memcpy(pixels + line * lineLength, to + (line * 5) % (lineLength + 1), lineLength);
  }
}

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
  const int32_t height = data.ConsumeIntegralInRange<int32_t>(0, kMaxHeight);
  const int32_t slack = data.ConsumeIntegralInRange<int32_t>(-4, kMaxSlack);
  const int32_t pixelSize = params.layout == 2 ? (params.mode == 0 ? 1 : 2) : (params.mode == 0 ? 3 : 4);
  const int32_t lineLength = width * pixelSize + slack;
  const uint32_t headerCapacity = data.ConsumeIntegralInRange<uint32_t>(3000, kMaxHeaderCapacity);
  const uint32_t rowCapacity = data.ConsumeIntegralInRange<uint32_t>(2000, kMaxRowCapacity);

  // The pixels: the image's own lines, nothing more (a reader past them is
  // caught by the sanitizer).
  static fuzzing::ReusedBuffer pixelBuffer(static_cast<size_t>(kMaxWidth * 4 + kMaxSlack) * kMaxHeight);
  static fuzzing::ReusedBuffer headerBuffer(kMaxHeaderCapacity);
  static fuzzing::ReusedBuffer chunkBuffer(kMaxRowCapacity);
  const size_t imageBytes =
      lineLength > 0 && height > 0 ? static_cast<size_t>(lineLength) * static_cast<size_t>(height) : 0;
  uint8_t* const pixels = pixelBuffer.Take(imageBytes);
  const std::vector<uint8_t> seed = data.ConsumeBytes<uint8_t>(data.ConsumeIntegralInRange<size_t>(0, 256));
  if (imageBytes > 0) FillPixels(pixels, static_cast<size_t>(lineLength), static_cast<size_t>(height), seed);

  JpegEncoder encoder;
  uint8_t* const header = headerBuffer.TakeZeroed(headerCapacity);
  uint32_t length = 0;
  try {
    encoder.BeginImage(header, &length, headerCapacity, width, height, params, lineLength);
  } catch (const JpegError&) {
    return;
  }
  if (length > headerCapacity || length % 16 != 0) __builtin_trap();

  const uint32_t chunkSize = rowCapacity > 4096 ? rowCapacity : 4096;
  uint8_t* const chunk = chunkBuffer.TakeZeroed(chunkSize);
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
          encoder.FeedRows(pixels + static_cast<size_t>(line) * static_cast<size_t>(lineLength), rowCapacity);
          nextLine += 8;
          break;
        }
        case 1: {
          uint32_t fill = 0;
          check(encoder.EncodeRows(chunk, &fill), fill);
          break;
        }
        case 2: {
          uint32_t fill = 0;
          int32_t r;
          while ((r = encoder.EncodeRows(chunk, &fill)) != JpegEncoder::kNothingPending) check(r, fill);
          break;
        }
        default: {
          uint32_t fill = 0;
          const uint32_t capacity = data.ConsumeBool() ? chunkSize : 4095;
          encoder.FinishImage(chunk, &fill, capacity);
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
