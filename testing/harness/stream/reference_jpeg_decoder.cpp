#include "testing/harness/stream/reference_jpeg_decoder.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace stream {
namespace {

bool Fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

bool NextToken(const std::string& bytes, size_t& pos, std::string& token) {
  while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
  const size_t start = pos;
  while (pos < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
  token = bytes.substr(start, pos - start);
  return !token.empty();
}

}  // namespace

bool ReferenceJpegDecoderAvailable() { return access(kReferenceJpegDecoder, X_OK) == 0; }

bool DecodeReferenceJpeg(const std::vector<uint8_t>& jpeg, Raster& out, std::string* error) {
  if (!ReferenceJpegDecoderAvailable()) return Fail(error, "no decoder at /usr/bin/jpeg");
  const int32_t components = JpegComponents(jpeg);
  if (components != 1 && components != 3) return Fail(error, "no frame header with 1 or 3 components");
  char folder[] = "/tmp/tagged_image_XXXXXX";
  if (!mkdtemp(folder)) return Fail(error, "no temporary folder");
  const std::string in = std::string(folder) + "/image.jpg";
  const std::string decoded = std::string(folder) + (components == 3 ? "/image.ppm" : "/image.pgm");
  {
    std::ofstream file(in, std::ios::binary);
    file.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  }
  const std::string command = std::string(kReferenceJpegDecoder) + " '" + in + "' '" + decoded + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  std::string bytes;
  {
    std::ifstream file(decoded, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::remove(in.c_str());
  std::remove(decoded.c_str());
  rmdir(folder);
  if (status != 0) return Fail(error, "the decoder failed with status " + std::to_string(status));

  size_t pos = 0;
  std::string magic, w, h, maxValue;
  if (!NextToken(bytes, pos, magic) || !NextToken(bytes, pos, w) || !NextToken(bytes, pos, h) ||
      !NextToken(bytes, pos, maxValue)) {
    return Fail(error, "no PNM header in the decoder's output");
  }
  ++pos;
  out.channels = magic == "P6" ? 3 : magic == "P5" ? 1 : 0;
  out.width = std::atoi(w.c_str());
  out.height = std::atoi(h.c_str());
  const int32_t max = std::atoi(maxValue.c_str());
  const size_t sampleBytes = max > 255 ? 2 : 1;
  const size_t count = static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * static_cast<size_t>(out.channels);
  if (out.channels == 0 || out.width <= 0 || out.height <= 0 || bytes.size() < pos || bytes.size() - pos < count * sampleBytes) {
    return Fail(error, "short or unknown PNM from the decoder");
  }
  out.samples.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + pos + i * sampleBytes);
    const int32_t v = sampleBytes == 2 ? (p[0] << 8 | p[1]) : p[0];
    // 12-bit samples (maxval 4095) to 8 bits; 8-bit output is kept.
    const int32_t eight = max > 255 ? (v + 8) / 16 : v;
    out.samples[i] = static_cast<uint8_t>(std::min(eight, 255));
  }
  return true;
}

}  // namespace stream
