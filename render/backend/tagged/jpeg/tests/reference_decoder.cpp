/*
 * Decodes a JPEG stream with an external program and turns the PNM file it writes into samples.
 * The stream goes into a file in a fresh temporary folder, the decoder runs through the shell, and
 * its output is read back whole and parsed. A failure is reported through the error text, and the
 * image returned with it may be empty or only partly filled in, so callers look at the text first.
 * Folder and files are removed on every return path.
 */
#include "render/backend/tagged/jpeg/tests/reference_decoder.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "common/byte_reader.h"

namespace chromel::jpeg_test {
namespace {

// Owns one temporary folder and the files registered through File.
class TempDir {
 public:
  TempDir() {
    // A writable array, because mkdtemp replaces the X characters in place. If it fails the path
    // stays empty, which is what callers test.
    char pattern[] = "/tmp/chromel_jpeg_XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
  }
  ~TempDir() {
    if (path_.empty()) return;
    // Files go first, since rmdir removes only an empty folder.
    for (const std::string& file : files_) std::remove(file.c_str());
    rmdir(path_.c_str());
  }
  const std::string& path() const { return path_; }
  // Registers the name before the file exists, so an output left by a failed decoder run is
  // removed too.
  std::string File(const std::string& name) {
    files_.push_back(path_ + "/" + name);
    return files_.back();
  }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

// Leaves the position on the white space after the token, and returns false when only white space
// or nothing remains.
bool ReadToken(const std::string& bytes, size_t& pos, std::string& token) {
  while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
  const size_t start = pos;
  while (pos < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
  token = bytes.substr(start, pos - start);
  return !token.empty();
}

}  // namespace

bool ReferenceDecoderAvailable() { return access(kReferenceDecoder, X_OK) == 0; }

DecodedImage DecodeWithReferenceDecoder(const std::vector<uint8_t>& stream, bool colour, std::string& error) {
  DecodedImage image;
  TempDir dir;
  if (dir.path().empty()) {
    error = "no temporary folder";
    return image;
  }
  const std::string in = dir.File("image.jpg");
  const std::string out = dir.File(colour ? "image.ppm" : "image.pgm");
  {
    // The inner block closes the file, so all bytes are written out before the decoder opens it.
    std::ofstream file(in, std::ios::binary);
    file.write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
  }
  const std::string command = std::string(kReferenceDecoder) + " '" + in + "' '" + out + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  if (status != 0) {
    error = "the decoder failed with status " + std::to_string(status);
    return image;
  }
  std::ifstream file(out, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  size_t pos = 0;
  std::string magic, w, h, maxValue;
  if (!ReadToken(bytes, pos, magic) || !ReadToken(bytes, pos, w) || !ReadToken(bytes, pos, h) ||
      !ReadToken(bytes, pos, maxValue)) {
    error = "no PNM header in the decoder's output";
    return image;
  }
  ++pos;  // the single white-space byte after the maximum value
  image.channels = magic == "P6" ? 3 : (magic == "P5" ? 1 : 0);
  image.width = std::atoi(w.c_str());
  image.height = std::atoi(h.c_str());
  image.maxValue = std::atoi(maxValue.c_str());
  const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) *
                       static_cast<size_t>(image.channels);
  // PNM stores samples with a maximum above 255 in two bytes, high byte first. A 100 x 8 colour
  // image with maximum 4095 needs 2400 samples and so 4800 bytes.
  const size_t sampleBytes = image.maxValue > 255 ? 2 : 1;
  if (image.channels == 0 || bytes.size() - pos < count * sampleBytes) {
    error = "short or unknown PNM from the decoder: " + magic;
    return image;
  }
  image.samples.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + pos + i * sampleBytes);
    image.samples[i] = sampleBytes == 2 ? common::LoadU16BE(p) : p[0];
  }
  return image;
}

}  // namespace chromel::jpeg_test
