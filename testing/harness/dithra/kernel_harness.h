// A first-engine work block set up by hand for kernel tests: ink tables
// built from a function of the node levels, dot-level tables from a function
// of the ink byte, a small threshold matrix from a function of (x, y), and a
// band with input lines and output planes guarded by canary bytes. Every
// buffer is laid out as the engine lays it out (error-line margins, level
// arrays), so a kernel that runs here runs in the engine.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "render/halftone/engine1/kernels/band/work_block.h"
#include "render/halftone/engine1/kernels/drivers/band_drivers.h"
#include "render/halftone/levels/ink_table_3d.h"
#include "render/halftone/support/random_state.h"

namespace dithra_test {

using Inks = std::array<uint8_t, 8>;  // ink bytes in the ink set's order
constexpr uint8_t kCanary = 0xA5;

// The packed entry of a node as the engine stores it: four inks in one
// word (ink 0 in bits 31-24), eight in two with inks 4 and 5 trading places.
inline void PackInks(const Inks& b, int32_t inkCount, uint32_t* entry) {
  entry[0] = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
  if (inkCount == 8) entry[1] = uint32_t{b[5]} << 24 | uint32_t{b[4]} << 16 | uint32_t{b[6]} << 8 | b[7];
}

class KernelHarness {
 public:
  // maxWidth pixels per line, 4 or 8 inks, 1 or 2 bits per dot.
  KernelHarness(uint32_t maxWidth, int32_t inkCount, uint32_t outBits)
      : work_(new dithra::HtEngine1Work()), inkCount_(inkCount) {
    dithra::HtEngine1Work& w = *work_;
    w.maxWidth = maxWidth;
    w.inkCount = inkCount;
    w.outBits = outBits;
    w.mode = 3;
    w.gridInkCount = static_cast<uint32_t>(inkCount);
    // Error lines: E entries each, E = maxWidth + 60 rounded up past a multiple of 4.
    const uint32_t e = ((maxWidth + 60) & ~3u) + 4;
    errorLines_.assign(16 * e, 0);
    w.errorLineBytes = static_cast<uint32_t>(errorLines_.size() * sizeof(int32_t));
    w.errorLineBase = errorLines_.data();
    for (int32_t k = 0; k < dithra::kErrorLineCount; ++k) {
      w.errorLine[k] = errorLines_.data() + k * e + dithra::kErrorLineMargin;
    }
    const uint32_t pairs = maxWidth / 2 + 2;
    detail_.assign(pairs / 32 + 2, 0);
    w.detailBitmap = detail_.data();
    levelArrays_.assign(dithra::kPlaneCount, std::vector<uint32_t>(pairs + 2, 0));
    for (int32_t k = 0; k < dithra::kPlaneCount; ++k) w.levelArrays[k] = levelArrays_[k].data();
    // The engine's vertical ranges: the middle set on every line.
    const int32_t ranges[6] = {0, 0, 0, 0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFE};
    std::memcpy(w.zoneBounds, ranges, sizeof ranges);
    std::memcpy(w.zoneEnds, ranges, sizeof ranges);
    for (int32_t v = 0; v < 256; ++v) w.levelScale[v] = LevelScaleOf(v);
    dithra::SeedRandom(&w.randomState);
    w.lastLine = -4;
    SetInkTable([](int, int, int) { return Inks{}; });
    SetDotLevels([](int32_t, int32_t v) { return std::array<uint32_t, 3>{16u * v, 16u * v, 16u * v}; });
    SetMatrix(4, 4, [](int32_t x, int32_t y) { return static_cast<int16_t>(Bayer4(x, y) * 2048 + 1024); });
  }

  dithra::HtEngine1Work& work() { return *work_; }
  int32_t inkCount() const { return inkCount_; }

  // The engine's level scale over the 64 sample levels (exact at a node,
  // linear in 1/256 steps between nodes).
  static int32_t LevelScaleOf(int32_t v) {
    const uint8_t* node = dithra::kInkTableLevels;
    for (int32_t j = 0; j < 64; ++j) {
      if (node[j] == v) return 256 * j;
      if (node[j] > v) return 256 * j + (v - node[j]) * 255 / (node[j] - node[j - 1]);
    }
    return 256 * 63;
  }

  // Both ink tables from the inks at the node levels (l0, l1, l2).
  void SetInkTable(const std::function<Inks(int, int, int)>& inksAt) {
    const int32_t words = inkCount_ == 8 ? 2 : 1;
    tables_[0].assign(64 * 64 * 64 * words, 0);
    for (int32_t i0 = 0; i0 < 64; ++i0) {
      for (int32_t i1 = 0; i1 < 64; ++i1) {
        for (int32_t i2 = 0; i2 < 64; ++i2) {
          const Inks inks = inksAt(dithra::kInkTableLevels[i0], dithra::kInkTableLevels[i1], dithra::kInkTableLevels[i2]);
          PackInks(inks, inkCount_, &tables_[0][((i0 * 64 + i1) * 64 + i2) * words]);
        }
      }
    }
    tables_[1] = tables_[0];
    work_->inkTables[0] = tables_[0].data();
    work_->inkTables[1] = tables_[1].data();
  }
  // Table A alone (pixels tagged 3), after SetInkTable.
  void SetInkTableA(const std::function<Inks(int, int, int)>& inksAt) {
    std::vector<uint32_t> b = tables_[1];
    SetInkTable(inksAt);
    tables_[1] = std::move(b);
    work_->inkTables[1] = tables_[1].data();
  }
  // A grey input gives every plane the ink 255 - level.
  static Inks GreyInks(int l0, int l1, int l2) {
    Inks inks{};
    const uint8_t v = static_cast<uint8_t>(255 - (l0 + l1 + l2) / 3);
    inks.fill(v);
    return inks;
  }

  // Every set of every level table: entries 2v and 2v + 1 from values(table, v).
  void SetDotLevels(const std::function<std::array<uint32_t, 3>(int32_t table, int32_t v)>& values) {
    for (int32_t t = 0; t < dithra::kPlaneCount; ++t) {
      for (int32_t v = 0; v < 256; ++v) {
        const std::array<uint32_t, 3> x = values(t, v);
        for (int32_t s = 0; s < dithra::kDotLevelSets; ++s) {
          for (int32_t e = 2 * v; e <= 2 * v + 1; ++e) {
            for (int32_t k = 0; k < 3; ++k) work_->dotLevels[t].set[s][e].value[k] = x[k];
          }
        }
      }
    }
  }

  // A w x h matrix (h even, w x h a power of two) from cell(x, y), stored in
  // row pairs with the two wrap cells; every plane starts at (0, 0).
  void SetMatrix(int32_t w, int32_t h, const std::function<int16_t(int32_t, int32_t)>& cell) {
    cells_.assign(static_cast<size_t>(w) * h + 2, 0);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) cells_[(y / 2) * 2 * w + 2 * x + (y & 1)] = cell(x, y);
    }
    cells_[static_cast<size_t>(w) * h] = cells_[0];
    cells_[static_cast<size_t>(w) * h + 1] = cells_[1];
    dithra::MatrixDesc& m = work_->matrix;
    m.width = w;
    m.height = h;
    m.cells = cells_.data();
    for (int16_t& o : m.offsets) o = 0;
  }
  static int32_t Bayer4(int32_t x, int32_t y) {
    static constexpr int32_t kOrder[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return kOrder[y & 3][x & 3];
  }

  // A band: `width` pixels from xStart on line y, input pixels from
  // pixel(line, column) (channels 0..2 and the tag), output planes of
  // bytesPerLine bytes each with canaries after every plane line.
  void SetBand(uint32_t xStart, uint32_t width, uint32_t lineCount, int32_t y, uint32_t bitOffset,
               const std::function<std::array<uint8_t, 4>(int32_t line, int32_t column)>& pixel) {
    dithra::HtEngine1Work& w = *work_;
    w.band.xStart = xStart;
    w.band.width = width;
    w.endX = xStart + width;
    w.band.lineCount = lineCount;
    w.previousLine = w.lastLine;
    w.lastLine = y;
    w.band.bitOffset = bitOffset;
    for (int32_t l = 0; l < 2; ++l) {
      // Twice the width: interleave code -1 reads two input pixels per output pixel.
      input_[l].assign(4 * (2 * static_cast<size_t>(width) + 4), 0);
      for (uint32_t i = 0; i < 2 * width + 4; ++i) {
        const std::array<uint8_t, 4> p = pixel(l, static_cast<int32_t>(xStart + i));
        std::memcpy(&input_[l][4 * i], p.data(), 4);
      }
      inputLines_[l] = input_[l].data();
    }
    w.band.inLines = inputLines_;
    const uint32_t bits = w.outBits == 2 ? 2 : 1;
    planeBytes_ = (bitOffset * bits + width * bits + 7) / 8;
    w.band.planeStride = static_cast<uint32_t>(planeBytes_ + kGuard);
    for (int32_t l = 0; l < 2; ++l) {
      output_[l].assign(static_cast<size_t>(w.band.planeStride) * inkCount_, kCanary);
      outputLines_[l] = output_[l].data();
    }
    w.band.outLines = outputLines_;
  }
  static constexpr size_t kGuard = 16;

  // Plane s of band line l: the bytes the band covers (the byte of bitOffset
  // to the byte of the last pixel).
  std::vector<uint8_t> Plane(int32_t s, int32_t l) const {
    const uint8_t* p = output_[l].data() + static_cast<size_t>(work_->band.planeStride) * s;
    return std::vector<uint8_t>(p, p + planeBytes_);
  }
  // True when the kGuard bytes after every plane line are untouched.
  bool GuardsIntact() const {
    for (int32_t l = 0; l < 2; ++l) {
      for (int32_t s = 0; s < inkCount_; ++s) {
        const uint8_t* g = output_[l].data() + static_cast<size_t>(work_->band.planeStride) * s + planeBytes_;
        for (size_t i = 0; i < kGuard; ++i) {
          if (g[i] != kCanary) return false;
        }
      }
    }
    return true;
  }
  uint8_t* OutputLine(int32_t l) { return output_[l].data(); }
  std::vector<int32_t>& errorLineBuffer() { return errorLines_; }

 private:
  std::unique_ptr<dithra::HtEngine1Work> work_;
  int32_t inkCount_;
  std::vector<int32_t> errorLines_;
  std::vector<uint32_t> detail_;
  std::vector<std::vector<uint32_t>> levelArrays_;
  std::vector<uint32_t> tables_[2];
  std::vector<int16_t> cells_;
  std::vector<uint8_t> input_[2];
  uint8_t* inputLines_[2] = {nullptr, nullptr};
  std::vector<uint8_t> output_[2];
  uint8_t* outputLines_[2] = {nullptr, nullptr};
  size_t planeBytes_ = 0;
};

}  // namespace dithra_test
