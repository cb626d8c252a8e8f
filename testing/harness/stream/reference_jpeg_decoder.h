// Decodes a 12-bit JPEG stream with Debian's independent decoder of the
// extended process (/usr/bin/jpeg from libjpeg-tools; native builds only).
// Its 16-bit PNM holds 12-bit samples; they come back as 8-bit ones
// (rounded sample / 16).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/harness/stream/tagged_page.h"

namespace stream {

constexpr const char kReferenceJpegDecoder[] = "/usr/bin/jpeg";

bool ReferenceJpegDecoderAvailable();

// False with a reason when the decoder is missing or refuses the stream.
bool DecodeReferenceJpeg(const std::vector<uint8_t>& jpeg, Raster& out, std::string* error = nullptr);

}  // namespace stream
