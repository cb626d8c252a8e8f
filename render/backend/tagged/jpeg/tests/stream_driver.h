// Drives the encoder the way the band writer does: header, then per 8 lines
// FeedRows and EncodeRows until nothing is pending, then FinishImage, and
// collects every chunk into one stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/backend/tagged/jpeg/jpeg_params.h"
#include "render/backend/tagged/jpeg/tests/test_images.h"

namespace chromel::jpeg_test {

struct EncodedImage {
  std::vector<uint8_t> stream;
  uint32_t headerLength = 0;
  std::vector<uint32_t> chunkSizes;  // header first, then every chunk sent, the last one included
  std::vector<int32_t> results;      // every EncodeRows result
  int32_t paddingMcus = 0;
  int32_t frameWidth = 0;
  uint32_t overflowHighWater = 0;
};

// `capacity` is the chunk capacity of the rows. Throws JpegError when the
// encoder fails.
EncodedImage Encode(const Image& image, const JpegParams& params, uint32_t capacity = 32768);

// The band writer's parameters for an image of this pixel size: grey for 1,
// B,G,R for 3, R,G,B of 4-byte pixels for 4.
JpegParams BandWriterParamsFor(int32_t pixelSize);

// FNV-1a, 64 bits, as 16 hex digits.
std::string StreamHash(const std::vector<uint8_t>& bytes);

}  // namespace chromel::jpeg_test
