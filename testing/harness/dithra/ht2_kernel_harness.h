// A second-engine object set up by hand for kernel tests: level and dot
// tables from functions of grey, a small threshold matrix from a function of
// (x, y), a level curve, and a band whose input lines, output plane lines,
// grey line and error rows are laid out as the engine lays them out and
// fenced by canaries. What the engine's loader refuses (a matrix whose area
// is not a power of two or whose height is odd, negative values, two-bit
// thresholds above 4096, one-bit levels above 4095) the harness refuses too,
// so a kernel is never tested on tables it cannot meet; it keeps its cells
// within one dot (0..4080).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "render/halftone/engine2/ht_engine2.h"
#include "render/halftone/engine2/kernels/ht2_frame.h"
#include "render/halftone/support/random_state.h"
#include "testing/harness/dithra/sanitized_build.h"

namespace dithra_test {

using Rgb4 = std::array<uint8_t, 4>;

class Ht2KernelHarness {
 public:
  static constexpr uint8_t kCanary = 0xA5;
  static constexpr int32_t kErrorCanary = 0x5A5A5A5A;
  static constexpr size_t kGuard = 16;           // bytes after every plane line
  static constexpr size_t kErrorGuard = 32;      // entries before and after the error block
  static constexpr int32_t kMaxValue = 4080;     // one dot on the level scale: the cells
  // A pixel's one-bit level (the large dots alone) reaches a 12-bit full
  // scale, 4095; its two-bit small threshold (all three sizes) one more
  // where the expansion between two full rows rounds up.
  static constexpr int32_t kMaxLevel = 4095;
  static constexpr int32_t kMaxThreshold = 4096;
  // Row indices (30 before x 0) of the error rows' fenced margins: below
  // kFenceLow and from lineWidth + kFenceHigh on.
  static constexpr int32_t kFenceLow = 13;
  static constexpr uint32_t kFenceHigh = 48;

  // lineWidth pixels per line; `mode` 1 or 3; ratio class 0 (1:1) or 1 (2:1)
  // and the others; 1 or 2 bits per pixel; interleave code.
  Ht2KernelHarness(uint32_t lineWidth, uint32_t mode, uint32_t ratioClass, uint32_t outBits = 1,
                   int32_t interleaveCode = 0)
      : engine_(NewEngine()) {
    dithra::HtEngine2& e = *engine_;
    e.inkCount = 8;
    e.mode = mode;
    e.ratioClass = ratioClass;
    e.outBits = outBits;
    e.interleaveCode = interleaveCode;
    e.lineWidth = lineWidth;
    e.kernel = dithra::ChooseHt2Kernel(outBits, ratioClass);
    dithra::SeedRandom(&e.random);
    // The loader's defaults: no edges, every line in the body.
    for (int32_t i = 0; i < 8; ++i) e.tables.edgeWidths[i] = 0;
    const int32_t ranges[6] = {0, 0, 0, 0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFE};
    std::memcpy(e.tables.verticalRamp, ranges, sizeof ranges);
    std::memcpy(e.tables.verticalBounds, ranges, sizeof ranges);

    // Line buffers: the mask block, then eight lines of 4 lineWidth + 4 bytes, then a guard.
    const uint64_t lineBytes = 4ull * lineWidth + 4;
    const uint64_t maskBytes = (lineWidth / 8 + 1 + 4) & ~uint64_t{3};
    lineBlock_.assign(maskBytes + 8 * lineBytes + kGuard, kCanary);
    e.maskBlock = lineBlock_.data();
    for (int32_t i = 0; i < 8; ++i) e.lineBuffers[i] = lineBlock_.data() + maskBytes + i * lineBytes;
    greyBytes_ = lineBytes;

    // Error rows: 16 rows of R entries (R the multiple of 4 above lineWidth + 60), guards either side.
    rowEntries_ = (lineWidth + 60 + 4) & ~3u;
    errorStore_.assign(16 * rowEntries_ + 2 * kErrorGuard, kErrorCanary);
    e.errorBlock = errorStore_.data() + kErrorGuard;
    std::memset(e.errorBlock, 0, 16 * rowEntries_ * sizeof(int32_t));
    e.errorBlockBytes = 16 * rowEntries_ * sizeof(int32_t);
    for (int32_t i = 0; i < 8; ++i) {
      for (int32_t l = 0; l < 2; ++l) e.errorRows[i][l] = e.errorBlock + (2 * i + l) * rowEntries_ + 30;
    }

    SetLevels([](int32_t, int32_t, int32_t g) { return 16 * g; });
    SetDotTables([](int32_t, int32_t, int32_t g) { return std::array<int32_t, 3>{16 * g, 16 * g, 16 * g}; });
    SetCurve([](int32_t) { return 2040; });
    SetMatrix(4, 4, [](int32_t x, int32_t y) { return static_cast<int16_t>(Bayer4(x, y) * 255 + 127); });
  }

  dithra::HtEngine2& engine() { return *engine_; }

  // The engine zero-filled as the library makes it, by pages the system
  // hands out zeroed: most of its 21 MB (the loaded dot tables) the kernels
  // never touch, and a test makes many engines. Under AddressSanitizer a
  // fresh block and a freed one each cost a mark of all 21 MB in its shadow,
  // more than the tests' bands: there the blocks of the last few engines
  // (a random-band suite holds one for each form) are kept and cleared for
  // the next ones.
  struct EngineFree {
    void operator()(dithra::HtEngine2* e) const {
      if (kSanitizedBuild) {
        for (std::atomic<dithra::HtEngine2*>& slot : SpareEngines().blocks) {
          dithra::HtEngine2* none = nullptr;
          if (slot.compare_exchange_strong(none, e)) return;
        }
      }
      std::free(e);
    }
  };
  using EnginePtr = std::unique_ptr<dithra::HtEngine2, EngineFree>;
  static EnginePtr NewEngine() {
    static_assert(std::is_trivially_default_constructible_v<dithra::HtEngine2> &&
                  std::is_trivially_destructible_v<dithra::HtEngine2>);
    for (std::atomic<dithra::HtEngine2*>& slot : SpareEngines().blocks) {
      if (dithra::HtEngine2* spare = slot.exchange(nullptr)) {
        std::memset(static_cast<void*>(spare), 0, sizeof(dithra::HtEngine2));
        return EnginePtr(spare);
      }
    }
    void* block = std::calloc(1, sizeof(dithra::HtEngine2));
    if (!block) throw std::bad_alloc();
    return EnginePtr(static_cast<dithra::HtEngine2*>(block));
  }
  // The kept blocks, freed when the program ends.
  struct Spares {
    std::atomic<dithra::HtEngine2*> blocks[4] = {};
    ~Spares() {
      for (std::atomic<dithra::HtEngine2*>& slot : blocks) std::free(slot.exchange(nullptr));
    }
  };
  static Spares& SpareEngines() {
    static Spares spares;
    return spares;
  }

  static int32_t Checked(int32_t v, const char* what, int32_t top = kMaxValue) {
    if (v < 0 || v > top) throw std::invalid_argument(std::string(what) + " outside 0.." + std::to_string(top));
    return v;
  }

  // greyLevelTables of all nine slots and three sets.
  void SetLevels(const std::function<int32_t(int32_t slot, int32_t set, int32_t grey)>& level) {
    for (int32_t s = 0; s < dithra::kEngineDotSlots; ++s) {
      for (int32_t set = 0; set < dithra::kDotTableSets; ++set) {
        for (int32_t g = 0; g < 256; ++g) {
          engine_->tables.greyLevelTables[s][set][g] = Checked(level(s, set, g), "level", kMaxLevel);
        }
      }
    }
  }
  // greyDotTables: small, medium, large cumulative thresholds per grey.
  void SetDotTables(const std::function<std::array<int32_t, 3>(int32_t slot, int32_t set, int32_t grey)>& values) {
    for (int32_t s = 0; s < dithra::kEngineDotSlots; ++s) {
      for (int32_t set = 0; set < dithra::kDotTableSets; ++set) {
        for (int32_t g = 0; g < 256; ++g) {
          const std::array<int32_t, 3> v = values(s, set, g);
          for (int32_t k = 0; k < 3; ++k) {
            engine_->tables.greyDotTables[s][set][3 * g + k] = Checked(v[k], "threshold", kMaxThreshold);
          }
        }
      }
    }
  }
  void SetCurve(const std::function<int32_t(int32_t index)>& curve) {
    for (int32_t i = 0; i < 256; ++i) engine_->tables.diffusionThresholds[i] = curve(i);
  }

  // A w x h matrix from cell(x, y), stored in row pairs with the two wrap
  // cells; ink k starts at offsets[k] (all (0, 0) when none are given).
  void SetMatrix(int32_t w, int32_t h, const std::function<int16_t(int32_t, int32_t)>& cell,
                 const std::array<std::array<int32_t, 2>, 8>* offsets = nullptr) {
    const int64_t area = int64_t{w} * h;
    if (w < 1 || h < 2 || (h & 1) != 0 || (area & (area - 1)) != 0) {
      throw std::invalid_argument("matrix: h even and w x h a power of two");
    }
    cells_.assign(static_cast<size_t>(area) + 2, 0);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        cells_[(y / 2) * 2 * w + 2 * x + (y & 1)] = static_cast<uint16_t>(Checked(cell(x, y), "cell"));
      }
    }
    cells_[area] = cells_[0];
    cells_[area + 1] = cells_[1];
    dithra::ThresholdMatrix& m = engine_->tables.matrix;
    m.width = w;
    m.height = h;
    m.cells = cells_.data();
    for (int32_t k = 0; k < 8; ++k) {
      m.offsets[k][0] = offsets ? (*offsets)[k][0] : 0;
      m.offsets[k][1] = offsets ? (*offsets)[k][1] : 0;
    }
  }
  static int32_t Bayer4(int32_t x, int32_t y) {
    static constexpr int32_t kOrder[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return kOrder[y & 3][x & 3];
  }

  // The engine's edge zones for the widths L, Lr, R, Rr, and their copy cut
  // to [x, xEnd) (the cut's result in *code).
  dithra::LineWindow CutZones(const std::array<int32_t, 4>& widths, int32_t x, uint32_t xEnd, uint32_t* code) {
    dithra::HtEngine2& e = *engine_;
    for (int32_t i = 0; i < 4; ++i) e.tables.edgeWidths[i] = widths[i];
    e.band.xEnd = xEnd;
    dithra::BuildEdgeZones(e);
    dithra::LineWindow cut{};
    *code = dithra::ClipEdgeZones(e, x, &cut);
    return cut;
  }

  // A band of `width` pixels from xStart on line y: input pixel i of line l
  // from pixel(l, xStart + i); output planes of the bytes the band covers,
  // each plane line followed by kGuard canary bytes; the output bytes start
  // as `fill` (the caller's bits in front of the band).
  void SetBand(uint32_t xStart, uint32_t width, uint32_t lineCount, uint32_t y, uint32_t bitOffset,
               const std::function<Rgb4(int32_t line, int64_t column)>& pixel, uint8_t fill = 0) {
    for (int32_t l = 0; l < 2; ++l) {
      input_[l].assign(4 * (static_cast<size_t>(width) + 4), 0);
      for (uint32_t i = 0; i < width + 4; ++i) {
        const Rgb4 p = pixel(l, int64_t{xStart} + i);
        std::memcpy(&input_[l][4 * i], p.data(), 4);
      }
      inputLines_[l] = input_[l].data();
    }
    const uint32_t bits = engine_->outBits == 2 ? 2 : 1;
    planeBytes_ = (static_cast<size_t>(bitOffset) * bits + static_cast<size_t>(width) * bits + 7) / 8;
    stride_ = planeBytes_ + kGuard;
    for (int32_t l = 0; l < 2; ++l) {
      output_[l].assign(stride_ * 8, kCanary);
      for (int32_t k = 0; k < 8; ++k) std::memset(output_[l].data() + k * stride_, fill, planeBytes_);
      outputLines_[l] = output_[l].data();
    }
    args_ = dithra::BandArgs{inputLines_, outputLines_, static_cast<uint32_t>(stride_), bitOffset, width, xStart,
                             lineCount, y, 0, 0};
    // Fence the error rows' margins the kernels never reach (entries -30..-18
    // and from lineWidth + 18 on: the two-bit 4:1 diffusion reaches x - 17
    // and x + 18); a skip of lines clears them with the block.
    for (int32_t r = 0; r < 16; ++r) {
      int32_t* row = engine_->errorBlock + r * rowEntries_;
      for (int32_t i = 0; i < kFenceLow; ++i) row[i] = kErrorCanary;
      for (uint32_t i = engine_->lineWidth + kFenceHigh; i < rowEntries_; ++i) row[i] = kErrorCanary;
    }
  }

  // The band through the engine's entry (its checks, then its kernel).
  uint32_t Run() { return dithra::Ht2Band(*engine_, args_); }
  const dithra::BandArgs& args() const { return args_; }

  // Output ink k, band line l: the bytes the band covers.
  std::vector<uint8_t> Plane(int32_t k, int32_t l) const {
    const uint8_t* p = output_[l].data() + stride_ * k;
    return std::vector<uint8_t>(p, p + planeBytes_);
  }
  size_t planeBytes() const { return planeBytes_; }
  // Error row l (0 rowA, 1 rowB) of slot i, entries 0 .. lineWidth - 1.
  std::vector<int32_t> ErrorRow(int32_t i, int32_t l) const {
    const int32_t* r = engine_->errorRows[i][l];
    return std::vector<int32_t>(r, r + engine_->lineWidth);
  }
  int32_t* ErrorEntry(int32_t i, int32_t l, int32_t x) { return engine_->errorRows[i][l] + x; }
  // The whole error block, margins included: 16 rows of rowEntries().
  std::vector<int32_t> ErrorBlock() const {
    return std::vector<int32_t>(engine_->errorBlock, engine_->errorBlock + 16 * rowEntries_);
  }
  uint32_t rowEntries() const { return rowEntries_; }

  // True when nothing was written past a plane line, past the grey line's
  // buffer, outside the error block or in the error rows' fenced margins.
  bool GuardsIntact() const {
    for (int32_t l = 0; l < 2; ++l) {
      for (int32_t k = 0; k < 8; ++k) {
        const uint8_t* g = output_[l].data() + stride_ * k + planeBytes_;
        for (size_t i = 0; i < kGuard; ++i) {
          if (g[i] != kCanary) return false;
        }
      }
    }
    // Only line buffer 0 (the grey line) is the kernels' to write.
    const uint8_t* others = engine_->lineBuffers[0] + greyBytes_;
    for (const uint8_t* b = others; b < lineBlock_.data() + lineBlock_.size(); ++b) {
      if (*b != kCanary) return false;
    }
    for (size_t i = 0; i < kErrorGuard; ++i) {
      if (errorStore_[i] != kErrorCanary || errorStore_[errorStore_.size() - 1 - i] != kErrorCanary) return false;
    }
    // The fenced margins: canaries still, or all zero after a clear of the whole block.
    for (int32_t r = 0; r < 16; ++r) {
      const int32_t* row = engine_->errorBlock + r * rowEntries_;
      const int32_t fence = row[0];
      if (fence != kErrorCanary && fence != 0) return false;
      for (int32_t i = 0; i < kFenceLow; ++i) {
        if (row[i] != fence) return false;
      }
      for (uint32_t i = engine_->lineWidth + kFenceHigh; i < rowEntries_; ++i) {
        if (row[i] != fence) return false;
      }
    }
    return true;
  }

 private:
  EnginePtr engine_;
  std::vector<uint8_t> lineBlock_;
  size_t greyBytes_ = 0;
  uint32_t rowEntries_ = 0;
  std::vector<int32_t> errorStore_;
  std::vector<uint16_t> cells_;
  std::vector<uint8_t> input_[2];
  uint8_t* inputLines_[2] = {nullptr, nullptr};
  std::vector<uint8_t> output_[2];
  uint8_t* outputLines_[2] = {nullptr, nullptr};
  size_t planeBytes_ = 0;
  size_t stride_ = 0;
  dithra::BandArgs args_{};
};

}  // namespace dithra_test
