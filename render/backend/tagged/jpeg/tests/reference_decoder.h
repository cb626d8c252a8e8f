// The encoder's tests decode with the harness's run of Debian's independent
// decoder (testing/harness/stream/reference_jpeg_decoder.h) and look at its
// PNM as it stands: 12-bit samples (maxval 4095) or 8-bit ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/harness/stream/reference_jpeg_decoder.h"

namespace chromel::jpeg_test {

using DecodedImage = stream::PnmImage;

constexpr const char* kReferenceDecoder = stream::kReferenceJpegDecoder;

inline bool ReferenceDecoderAvailable() { return stream::ReferenceJpegDecoderAvailable(); }

// Empty `error` on success; otherwise what went wrong.
inline DecodedImage DecodeWithReferenceDecoder(const std::vector<uint8_t>& stream, bool colour, std::string& error) {
  DecodedImage image;
  error.clear();
  stream::DecodeReferenceJpegPnm(stream, colour ? 3 : 1, image, &error);
  return image;
}

}  // namespace chromel::jpeg_test
