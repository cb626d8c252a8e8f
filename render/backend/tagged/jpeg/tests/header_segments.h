// Splits the header of a stream into its marker segments, for tests that
// check them byte by byte.
#pragma once

#include <cstdint>
#include <vector>

namespace chromel::jpeg_test {

struct Segment {
  uint8_t marker = 0;            // the byte after FF
  std::vector<uint8_t> bytes;    // the whole segment, marker and length included
  std::vector<uint8_t> payload;  // after the length field
};

// From the start-of-image marker up to and including the scan header; stops
// (returning what it has) at anything malformed.
inline std::vector<Segment> SplitHeader(const std::vector<uint8_t>& stream) {
  std::vector<Segment> segments;
  if (stream.size() < 2 || stream[0] != 0xFF || stream[1] != 0xD8) return segments;
  segments.push_back({0xD8, {0xFF, 0xD8}, {}});
  size_t pos = 2;
  while (pos + 4 <= stream.size() && stream[pos] == 0xFF) {
    const size_t length = static_cast<size_t>(stream[pos + 2] << 8 | stream[pos + 3]);
    if (length < 2 || pos + 2 + length > stream.size()) break;
    Segment s;
    s.marker = stream[pos + 1];
    s.bytes.assign(stream.begin() + static_cast<std::ptrdiff_t>(pos),
                   stream.begin() + static_cast<std::ptrdiff_t>(pos + 2 + length));
    s.payload.assign(s.bytes.begin() + 4, s.bytes.end());
    segments.push_back(s);
    pos += 2 + length;
    if (s.marker == 0xDA) break;
  }
  return segments;
}

}  // namespace chromel::jpeg_test
