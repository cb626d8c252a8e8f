// Colour tables in the two header forms the re-layout accepts, with planar
// data whose every byte tells where it came from.
#pragma once

#include <cstdint>
#include <vector>

namespace dithra_test {

struct Grid {
  uint8_t planes, d0, d1, d2;
  size_t total() const { return size_t{planes} * d0 * d1 * d2; }
};

inline uint8_t PlanarByte(size_t index) { return static_cast<uint8_t>(index * 7 + 3); }

// Fixed form: "NV", byte 14 ' ', byte 15 '1', grid at 72..75, axis tables, data.
inline std::vector<uint8_t> FixedTable(Grid g, uint8_t form14 = ' ', uint8_t form15 = '1') {
  std::vector<uint8_t> t(76, 0);
  t[0] = 'N';
  t[1] = 'V';
  t[14] = form14;
  t[15] = form15;
  t[72] = g.d0;
  t[73] = g.d1;
  t[74] = g.d2;
  t[75] = g.planes;
  t.insert(t.end(), size_t{g.d0} + g.d1 + g.d2, 0x11);
  for (size_t i = 0; i < g.total(); ++i) t.push_back(PlanarByte(i));
  return t;
}

// Tagged form: "NV", bytes 15 and 16 '5', a "clut" tag at `tagOffset`
// naming the section at `section`, then the section with its data.
inline std::vector<uint8_t> TaggedTable(Grid g, uint32_t tagOffset = 24, uint32_t section = 40) {
  std::vector<uint8_t> t(section, 0);
  t[0] = 'N';
  t[1] = 'V';
  t[15] = '5';
  t[16] = '5';
  const uint8_t tag[4] = {'c', 'l', 'u', 't'};
  for (int i = 0; i < 4; ++i) t[tagOffset + i] = tag[i];
  for (int i = 0; i < 4; ++i) t[tagOffset + 4 + i] = static_cast<uint8_t>(section >> (8 * i));
  std::vector<uint8_t> head = {'c', 'l', 'u', 't', 0, g.planes, 0, g.d0, g.d1, g.d2};
  t.insert(t.end(), head.begin(), head.end());
  t.insert(t.end(), size_t{g.planes} + g.d0 + g.d1 + g.d2, 0x22);
  for (size_t i = 0; i < g.total(); ++i) t.push_back(PlanarByte(i));
  return t;
}

}  // namespace dithra_test
