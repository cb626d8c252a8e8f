// An independent reader of the second engine's GetHtData block, written
// from the block's description alone: it walks the tagged sections in
// their fixed order, checks every tag, size and reserved byte, and hands
// back the values. Tests compare the engine's tables with what it reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dithra_test {

struct HtData2 {
  uint8_t inkSet = 0;
  std::vector<uint16_t> curves;  // 256 levels x 8 inks, output order 1, 4, 2, 5, 3, 0, 7, 11
  uint32_t valuesPerLevel = 0;
  std::vector<std::vector<uint16_t>> dotTables;  // 8 sections of 512 x V values
  uint16_t width = 0, height = 0;
  uint8_t matrixFlag = 0;
  uint16_t matrixValue = 0;
  std::vector<uint16_t> cells;
  uint16_t offsets[8][2] = {};
};

class HtData2Reader {
 public:
  // True when `size` bytes hold exactly one well-formed block; else `error` says what broke.
  bool Read(const uint8_t* bytes, size_t size, HtData2* out) {
    p_ = bytes;
    left_ = size;
    uint32_t tag = 0, length = 0;
    if (!Section(&tag, &length) || tag != 2 || length != 4112) return Fail("curve section header");
    if (U32(0) != 1 || p_[4] != 8 || U16(6) != 256 || !Zero(8, 8)) return Fail("curve section fields");
    out->inkSet = p_[5];
    for (int i = 0; i < 256 * 8; ++i) out->curves.push_back(U16(16 + 2 * i));
    Skip(length);
    for (uint32_t k = 0; k < 8; ++k) {
      if (!Section(&tag, &length) || tag != 0x10001 + k) return Fail("dot section " + std::to_string(k));
      if (U32(0) != 1 || (p_[4] != 1 && p_[4] != 3) || p_[5] != 2 || !Zero(6, 2) || U16(8) != 4080 ||
          U16(10) != 512 || !Zero(12, 4)) {
        return Fail("dot section fields " + std::to_string(k));
      }
      const uint32_t v = p_[4];
      if (k > 0 && v != out->valuesPerLevel) return Fail("values per level change");
      out->valuesPerLevel = v;
      const uint32_t expected = (1024 * v + 16 + 3) / 4 * 4;
      if (length != expected || !Zero(16 + 1024 * v, length - 16 - 1024 * v)) return Fail("dot section size");
      std::vector<uint16_t> table;
      for (uint32_t i = 0; i < 512 * v; ++i) table.push_back(U16(16 + 2 * i));
      out->dotTables.push_back(table);
      Skip(length);
    }
    if (!Section(&tag, &length) || tag != 0x20001 || length != 264) return Fail("identity header");
    if (U32(0) != 1 || U16(4) != 256 || !Zero(262, 2)) return Fail("identity fields");
    for (int i = 0; i < 256; ++i) {
      if (p_[6 + i] != i) return Fail("identity byte");
    }
    Skip(length);
    if (!Section(&tag, &length) || tag != 0x30001) return Fail("matrix header");
    out->width = U16(4);
    out->height = U16(6);
    const uint32_t cells = uint32_t{out->width} * out->height;
    if (length != (2 * cells + 16 + 3) / 4 * 4 || U32(0) != 1 || p_[8] != 1 || !Zero(12, 4)) {
      return Fail("matrix fields");
    }
    out->matrixFlag = p_[9];
    out->matrixValue = U16(10);
    if (out->matrixFlag != (out->matrixValue != 0 ? 1 : 0)) return Fail("matrix flag");
    for (uint32_t i = 0; i < cells; ++i) out->cells.push_back(U16(16 + 2 * i));
    if (!Zero(16 + 2 * cells, length - 16 - 2 * cells)) return Fail("matrix padding");
    Skip(length);
    for (uint32_t k = 0; k < 8; ++k) {
      if (!Section(&tag, &length) || tag != 0x30003 + k || length != 8 || U32(0) != 1) {
        return Fail("offset section " + std::to_string(k));
      }
      out->offsets[k][0] = U16(4);
      out->offsets[k][1] = U16(6);
      Skip(length);
    }
    if (!Section(&tag, &length) || tag != 0 || length != 0) return Fail("end section");
    if (left_ != 0) return Fail("bytes after the end section");
    return true;
  }

  std::string error;

 private:
  // Reads a header and makes sure its data lies inside the block.
  bool Section(uint32_t* tag, uint32_t* length) {
    if (left_ < 8) return false;
    *tag = U32(0);
    *length = U32(4);
    Skip(8);
    return *length <= left_;
  }
  uint32_t U32(size_t at) const {
    return uint32_t{p_[at]} | uint32_t{p_[at + 1]} << 8 | uint32_t{p_[at + 2]} << 16 | uint32_t{p_[at + 3]} << 24;
  }
  uint16_t U16(size_t at) const { return static_cast<uint16_t>(p_[at] | p_[at + 1] << 8); }
  bool Zero(size_t at, size_t n) const {
    for (size_t i = 0; i < n; ++i) {
      if (p_[at + i] != 0) return false;
    }
    return true;
  }
  void Skip(size_t n) {
    p_ += n;
    left_ -= n;
  }
  bool Fail(const std::string& what) {
    error = what;
    return false;
  }

  const uint8_t* p_ = nullptr;
  size_t left_ = 0;
};

}  // namespace dithra_test
