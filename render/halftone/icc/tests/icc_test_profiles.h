// Small profiles written byte by byte for the reader's and the
// application's tests, and ways to cut into them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "testing/fixtures/icc_profiles/icc_profile_writer.h"

namespace dithra_test {

// The grid of a link that maps every node (at the reader's uniform
// positions u x 65536 / (g - 1), the last 65535) to itself.
inline std::vector<uint16_t> IdentityNodes16(uint32_t g) {
  std::vector<uint16_t> nodes;
  auto at = [g](uint32_t u) { return static_cast<uint16_t>(u == g - 1 ? 65535 : u * 65536 / (g - 1)); };
  for (uint32_t i = 0; i < g; ++i)
    for (uint32_t j = 0; j < g; ++j)
      for (uint32_t k = 0; k < g; ++k) nodes.insert(nodes.end(), {at(i), at(j), at(k)});
  return nodes;
}

inline std::vector<uint8_t> Lut16Profile(uint32_t g, const std::vector<uint16_t>& nodes,
                                         std::vector<fixtures::IccTag> more = {}, uint32_t intent = 0,
                                         const std::string& pcs = "RGB ") {
  fixtures::IccHeaderSpec header;
  header.intent = intent;
  header.connectionSpace = pcs;
  more.insert(more.begin(), fixtures::IccTag{"A2B0", fixtures::Lut16Tag(g, nodes)});
  return fixtures::IccProfileBytes(header, more);
}

// Where tag n's data starts.
inline uint32_t TagOffset(const std::vector<uint8_t>& profile, uint32_t n) {
  return common::LoadU32BE(profile.data() + 132 + 12 * n + 4);
}
inline void PutU32BE(std::vector<uint8_t>& bytes, size_t at, uint32_t v) { common::StoreU32BE(bytes.data() + at, v); }
inline void PutU16BE(std::vector<uint8_t>& bytes, size_t at, uint16_t v) { common::StoreU16BE(bytes.data() + at, v); }
// Cuts the profile to `size` bytes, its header saying so.
inline void CutTo(std::vector<uint8_t>& bytes, size_t size) {
  bytes.resize(size);
  PutU32BE(bytes, 0, static_cast<uint32_t>(size));
}

}  // namespace dithra_test
