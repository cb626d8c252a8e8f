#include "testing/harness/stream/reference_jpeg_decoder.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "common/byte_reader.h"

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

// A temporary folder with the files named in it, all removed at the end.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/reference_jpeg_XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
  }
  ~TempFolder() {
    if (path_.empty()) return;
    for (const std::string& file : files_) std::remove(file.c_str());
    rmdir(path_.c_str());
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  bool ok() const { return !path_.empty(); }
  std::string File(const std::string& name) {
    files_.push_back(path_ + "/" + name);
    return files_.back();
  }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

}  // namespace

bool ReferenceJpegDecoderAvailable() { return access(kReferenceJpegDecoder, X_OK) == 0; }

bool DecodeReferenceJpegPnm(const std::vector<uint8_t>& jpeg, int32_t components, PnmImage& out,
                            std::string* error) {
  out = PnmImage{};
  if (!ReferenceJpegDecoderAvailable()) return Fail(error, "no decoder at /usr/bin/jpeg");
  if (components != 1 && components != 3) return Fail(error, "no frame header with 1 or 3 components");
  TempFolder folder;
  if (!folder.ok()) return Fail(error, "no temporary folder");
  const std::string in = folder.File("image.jpg");
  const std::string decoded = folder.File(components == 3 ? "image.ppm" : "image.pgm");
  {
    std::ofstream file(in, std::ios::binary);
    file.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  }
  const std::string command = std::string(kReferenceJpegDecoder) + " '" + in + "' '" + decoded + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  if (status != 0) return Fail(error, "the decoder failed with status " + std::to_string(status));
  std::string bytes;
  {
    std::ifstream file(decoded, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  size_t pos = 0;
  std::string magic, w, h, maxValue;
  if (!NextToken(bytes, pos, magic) || !NextToken(bytes, pos, w) || !NextToken(bytes, pos, h) ||
      !NextToken(bytes, pos, maxValue)) {
    return Fail(error, "no PNM header in the decoder's output");
  }
  ++pos;  // the single white-space byte after the maximum value
  out.channels = magic == "P6" ? 3 : magic == "P5" ? 1 : 0;
  out.width = std::atoi(w.c_str());
  out.height = std::atoi(h.c_str());
  out.maxValue = std::atoi(maxValue.c_str());
  const size_t sampleBytes = out.maxValue > 255 ? 2 : 1;
  const size_t count =
      static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * static_cast<size_t>(out.channels);
  if (out.channels == 0 || out.width <= 0 || out.height <= 0 || bytes.size() < pos ||
      bytes.size() - pos < count * sampleBytes) {
    return Fail(error, "short or unknown PNM from the decoder");
  }
  out.samples.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + pos + i * sampleBytes);
    out.samples[i] = sampleBytes == 2 ? common::LoadU16BE(p) : p[0];
  }
  return true;
}

bool DecodeReferenceJpeg(const std::vector<uint8_t>& jpeg, Raster& out, std::string* error) {
  PnmImage pnm;
  if (!DecodeReferenceJpegPnm(jpeg, JpegComponents(jpeg), pnm, error)) return false;
  out.width = pnm.width;
  out.height = pnm.height;
  out.channels = pnm.channels;
  out.samples.resize(pnm.samples.size());
  for (size_t i = 0; i < pnm.samples.size(); ++i) {
    // 12-bit samples (maxval 4095) to 8 bits; 8-bit output is kept.
    const int32_t v = pnm.samples[i];
    const int32_t eight = pnm.maxValue > 255 ? (v + 8) / 16 : v;
    out.samples[i] = static_cast<uint8_t>(std::min(eight, 255));
  }
  return true;
}

}  // namespace stream
