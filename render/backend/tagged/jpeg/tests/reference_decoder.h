// Debian's independent decoder of the extended process (/usr/bin/jpeg from
// libjpeg-tools), run on a stream written to a temporary file. It writes a
// 16-bit PNM whose samples are 16 times the 8-bit ones (maxval 4095).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chromel::jpeg_test {

struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t channels = 0;  // 1 (PGM) or 3 (PPM)
  int32_t maxValue = 0;
  std::vector<uint16_t> samples;  // row order, channels interleaved

  uint16_t At(int32_t x, int32_t y, int32_t channel) const {
    return samples[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                       static_cast<size_t>(channels) +
                   static_cast<size_t>(channel)];
  }
};

constexpr const char* kReferenceDecoder = "/usr/bin/jpeg";

bool ReferenceDecoderAvailable();

// Empty `error` on success; otherwise what went wrong.
DecodedImage DecodeWithReferenceDecoder(const std::vector<uint8_t>& stream, bool colour, std::string& error);

}  // namespace chromel::jpeg_test
