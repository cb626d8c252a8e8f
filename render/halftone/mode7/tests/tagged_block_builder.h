// Tagged parameter blocks for the kind-7 tests: a directory over sections,
// and the sections built field by field.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dithra_test {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, int32_t v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
inline void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline Bytes Tag(const char* t) { return Bytes(t, t + 4); }

struct Entry {
  std::string tag;
  Bytes section;
};

// A block: 20 unread bytes, the directory, then the sections in order.
inline Bytes Block(const std::vector<Entry>& entries) {
  Bytes b(20, 0xAB);
  Put32(b, static_cast<uint32_t>(entries.size()));
  uint32_t offset = static_cast<uint32_t>(24 + 8 * entries.size());
  for (const Entry& e : entries) {
    b.insert(b.end(), e.tag.begin(), e.tag.end());
    Put32(b, offset);
    offset += static_cast<uint32_t>(e.section.size());
  }
  for (const Entry& e : entries) b.insert(b.end(), e.section.begin(), e.section.end());
  return b;
}

inline Bytes Rstp(uint8_t v) {
  Bytes b = Tag("rstp");
  b.push_back(v);
  return b;
}

// An abwp section: 8 inks of the given codes, `levels` levels, curve value
// level x step + ink.
inline Bytes Abwp(int32_t levels = 4, uint8_t scale = 3, std::vector<uint8_t> codes = {1, 4, 2, 5, 3, 0, 7, 11},
                  int32_t step = 16) {
  Bytes b = Tag("abwp");
  b.push_back(9);                                  // byte 4
  b.push_back(static_cast<uint8_t>(codes.size()));  // inkCount
  b.push_back(1);                                  // byte 6
  Put16(b, levels);
  Put16(b, 10);  // gammaBase
  b.push_back(11);
  b.push_back(scale);
  Put16(b, 0);
  b.insert(b.end(), codes.begin(), codes.end());
  for (int32_t j = 0; j < levels; ++j) b.push_back(static_cast<uint8_t>(j));
  for (int32_t j = 0; j < levels; ++j) {
    for (size_t k = 0; k < codes.size(); ++k) Put16(b, j * step + static_cast<int32_t>(k));
  }
  return b;
}

inline Bytes Ctcn(uint8_t abscissae = 4, uint8_t unit = 1, std::vector<uint8_t> codes = {1, 4, 2, 5, 3, 0, 7, 11},
           std::function<void(Bytes&)> edit = nullptr) {
  Bytes b = Tag("ctcn");
  b.push_back(8);
  b.push_back(3);
  b.push_back(abscissae);
  b.push_back(unit);
  b.insert(b.end(), codes.begin(), codes.end());
  for (int c = 0; c < 3; ++c) {
    Put16(b, 75);
    Put16(b, -75);
  }
  for (int row = 0; row < 8; ++row) {
    for (int i = 0; i < 4; ++i) Put16(b, -60 + 40 * i);  // -60, -20, 20, 60
  }
  for (int row = 0; row < 8; ++row) {
    for (int i = 0; i < 6; ++i) Put16(b, i == 2 ? 0 : 10 * row + i);
  }
  if (edit) edit(b);
  return b;
}

inline void Set16(Bytes& b, size_t at, int32_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

}  // namespace dithra_test
