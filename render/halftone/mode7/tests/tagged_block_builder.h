// Tagged parameter blocks for the kind-7 tests: a directory over sections,
// and the sections built field by field.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/byte_reader.h"

namespace dithra_test {

using Bytes = std::vector<uint8_t>;

inline Bytes Tag(const char* t) { return Bytes(t, t + 4); }

struct Entry {
  std::string tag;
  Bytes section;
};

// A block: 20 unread bytes, the directory, then the sections in order.
inline Bytes Block(const std::vector<Entry>& entries) {
  Bytes b(20, 0xAB);
  common::AppendU32LE(b, static_cast<uint32_t>(entries.size()));
  uint32_t offset = static_cast<uint32_t>(24 + 8 * entries.size());
  for (const Entry& e : entries) {
    b.insert(b.end(), e.tag.begin(), e.tag.end());
    common::AppendU32LE(b, offset);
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
  common::AppendU16LE(b, levels);
  common::AppendU16LE(b, 10);  // gammaBase
  b.push_back(11);
  b.push_back(scale);
  common::AppendU16LE(b, 0);
  b.insert(b.end(), codes.begin(), codes.end());
  for (int32_t j = 0; j < levels; ++j) b.push_back(static_cast<uint8_t>(j));
  for (int32_t j = 0; j < levels; ++j) {
    for (size_t k = 0; k < codes.size(); ++k) common::AppendU16LE(b, j * step + static_cast<int32_t>(k));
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
    common::AppendU16LE(b, 75);
    common::AppendU16LE(b, -75);
  }
  for (int row = 0; row < 8; ++row) {
    for (int i = 0; i < 4; ++i) common::AppendU16LE(b, -60 + 40 * i);  // -60, -20, 20, 60
  }
  for (int row = 0; row < 8; ++row) {
    for (int i = 0; i < 6; ++i) common::AppendU16LE(b, i == 2 ? 0 : 10 * row + i);
  }
  if (edit) edit(b);
  return b;
}

inline void Set16(Bytes& b, size_t at, int32_t v) { common::StoreU16LE(b.data() + at, static_cast<uint16_t>(v)); }

}  // namespace dithra_test
