// Decodes a JPEG stream with Debian's independent decoder of the extended
// process (/usr/bin/jpeg from libjpeg-tools; native builds only), run on the
// stream written to a temporary folder. For 12-bit streams it writes a
// 16-bit PNM whose samples are 12-bit ones (maxval 4095).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/harness/stream/tagged_page.h"

namespace stream {

constexpr const char kReferenceJpegDecoder[] = "/usr/bin/jpeg";

bool ReferenceJpegDecoderAvailable();

// The decoder's PNM as it stands.
struct PnmImage {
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

// The decoder's output for a stream of `components` (1 or 3) components;
// false with a reason when the decoder is missing, refuses the stream or
// leaves a PNM that is short or of another kind.
bool DecodeReferenceJpegPnm(const std::vector<uint8_t>& jpeg, int32_t components, PnmImage& out,
                            std::string* error = nullptr);

// The same from the stream's own frame header, with 12-bit samples brought
// to 8 bits (rounded sample / 16); 8-bit output is kept.
bool DecodeReferenceJpeg(const std::vector<uint8_t>& jpeg, Raster& out, std::string* error = nullptr);

}  // namespace stream
