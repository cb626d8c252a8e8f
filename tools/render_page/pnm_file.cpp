/*
 * Serves bands of 8-bit lines from a PGM or PPM on disk, holding only the band in memory. Open
 * must succeed before Lines is called: it fills header_, from which Lines takes its sizes and seek
 * positions. Lines seeks on each call, so bands may be asked for in any order.
 */
#include "tools/render_page/pnm_file.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace render_page {

bool PnmFile::Open(const std::string& path, std::string* error) {
  // The name is UTF-8 (on Windows the wide name opens it, whatever the
  // code page).
  in_.open(std::filesystem::u8path(path), std::ios::binary | std::ios::ate);
  if (!in_) {
    if (error) *error = "cannot open the file";
    return false;
  }
  // The stream was opened at its end, so this position is the file's size.
  const std::streamoff end = in_.tellg();
  if (end < 0) {
    if (error) *error = "cannot tell the file's size";
    return false;
  }
  const size_t size = static_cast<size_t>(end);
  std::vector<uint8_t> head(size < kMaxHeaderBytes ? size : kMaxHeaderBytes);
  in_.seekg(0);
  // An empty file skips the read and is refused by ReadPnmHeader instead.
  if (!head.empty() && !in_.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()))) {
    if (error) *error = "cannot read the file";
    return false;
  }
  if (!ReadPnmHeader(head.data(), head.size(), kMaxPageSide, header_, error)) return false;
  const size_t count = header_.pixelBytes();
  const size_t available = size > header_.pixelStart ? size - header_.pixelStart : 0;
  if (available < count) {
    if (error) {
      *error = "the pixel data ends after " + std::to_string(available) + " of " + std::to_string(count) + " bytes";
    }
    return false;
  }
  return true;
}

bool PnmFile::Lines(int32_t top, int32_t count, uint8_t* out, std::string* error) {
  if (top < 0 || count < 0 || top + count > header_.height) {
    if (error) *error = "the image holds no lines " + std::to_string(top) + " to " + std::to_string(top + count);
    return false;
  }
  const size_t samples = header_.stride() * static_cast<size_t>(count);
  // For 64 lines of 100 RGB pixels, `samples` is 19200; `bytes` is the same for 8-bit files and
  // 38400 for 16-bit ones. `out` needs room for `samples` only.
  const size_t bytes = header_.lineBytes() * static_cast<size_t>(count);
  // 16-bit lines are read beside `out`, which takes their 8-bit samples.
  uint8_t* read = out;
  if (bytes != samples) {
    wide_.resize(bytes);
    read = wide_.data();
  }
  in_.seekg(static_cast<std::streamoff>(header_.pixelStart + header_.lineBytes() * static_cast<size_t>(top)));
  if (bytes && !in_.read(reinterpret_cast<char*>(read), static_cast<std::streamsize>(bytes))) {
    if (error) *error = "cannot read lines " + std::to_string(top) + " to " + std::to_string(top + count);
    return false;
  }
  EightBitSamples(read, samples, header_.maxValue);
  if (read != out) std::copy(read, read + samples, out);
  return true;
}

}  // namespace render_page
