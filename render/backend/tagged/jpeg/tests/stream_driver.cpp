/*
 * Encodes a whole image in memory and records what the tests compare: the joined stream, the chunk
 * lengths, the call results and the padding figures. One buffer serves every chunk, so its bytes
 * are appended to the stream before the next call overwrites them. Parameter sets by pixel size
 * and a short stream hash complete the helpers.
 */
#include "render/backend/tagged/jpeg/tests/stream_driver.h"

#include <cstdio>

#include "render/backend/tagged/jpeg/jpeg_encoder.h"

namespace chromel::jpeg_test {

EncodedImage Encode(const Image& image, const JpegParams& params, uint32_t capacity) {
  EncodedImage result;
  JpegEncoder encoder;
  // The header and the image's end need larger chunks than the rows.
  std::vector<uint8_t> chunk(capacity > 4096 ? capacity : 4096);
  uint32_t length = 0;
  encoder.BeginImage(chunk.data(), &length, static_cast<uint32_t>(chunk.size()), image.width, image.height, params,
                     image.lineLength);
  result.headerLength = length;
  result.chunkSizes.push_back(length);
  result.stream.assign(chunk.begin(), chunk.begin() + length);

  // A last group of fewer than 8 lines is fed as well: height 20 gives the tops 0, 8 and 16.
  for (int32_t top = 0; top < image.height; top += 8) {
    encoder.FeedRows(image.Pixel(0, top), capacity);
    for (;;) {
      uint32_t fill = 0;
      const int32_t r = encoder.EncodeRows(chunk.data(), &fill);
      // Recorded before the loop ends, so each group of lines also contributes its closing
      // kNothingPending, which has no chunk length to match.
      result.results.push_back(r);
      if (r == JpegEncoder::kNothingPending) break;
      result.chunkSizes.push_back(fill);
      result.stream.insert(result.stream.end(), chunk.begin(), chunk.begin() + fill);
    }
  }
  uint32_t fill = 0;
  encoder.FinishImage(chunk.data(), &fill, static_cast<uint32_t>(chunk.size()));
  result.chunkSizes.push_back(fill);
  result.stream.insert(result.stream.end(), chunk.begin(), chunk.begin() + fill);
  result.paddingMcus = encoder.paddingMcusPerRow();
  result.frameWidth = encoder.frameWidth();
  result.overflowHighWater = encoder.overflowHighWater();
  return result;
}

JpegParams BandWriterParamsFor(int32_t pixelSize) {
  switch (pixelSize) {
    case 1:
      return BandWriterJpegParams(2, 0);
    case 3:
      return BandWriterJpegParams(1, 0);
    default:
      return BandWriterJpegParams(0, 2);
  }
}

std::string StreamHash(const std::vector<uint8_t>& bytes) {
  // The exclusive-or comes before the multiplication, which wraps modulo 2^64. Empty input returns
  // this start value.
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  // Sixteen digits, with leading zeros kept, and the terminator.
  char text[17];
  std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(h));
  return text;
}

}  // namespace chromel::jpeg_test
