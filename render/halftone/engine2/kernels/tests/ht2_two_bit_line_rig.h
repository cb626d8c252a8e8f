// One ink line of a two-bit band of the second engine, set up by hand for
// the line routines' tests: an engine with a small matrix and a diffusion
// curve, level tables of three sets, a grey line, zones cut and uncut, two
// plane lines and two error rows fenced by canaries, and the same line as
// the plain transcription sees it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "render/halftone/engine2/kernels/ht2_frame.h"
#include "render/halftone/engine2/kernels/tests/two_bit_transcription.h"
#include "render/halftone/engine2/kernels/ht2_two_bit.h"
#include "render/halftone/support/random_state.h"

namespace ht2_test {

using dithra::PackGreys;

constexpr uint8_t kOutCanary = 0xA5;
constexpr int32_t kRowCanary = 0x5A5A5A5;
constexpr int32_t kMargin = 30;

// The code masks as the output word lays them out (position p of code c at
// bits (6, 4, 2, 0, 14, ...)[p]), four zero entries after the sixteen.
struct CodeMasks {
  uint32_t small[dithra::kHt2CodeMaskEntries] = {};
  uint32_t medium[dithra::kHt2CodeMaskEntries] = {};
  uint32_t large[dithra::kHt2CodeMaskEntries] = {};
  CodeMasks() {
    for (int32_t p = 0; p < dithra::kHt2WordPositions; ++p) {
      const uint32_t shift = 8 * (p / 4) + 6 - 2 * (p % 4);
      small[p] = 1u << shift;
      medium[p] = 2u << shift;
      large[p] = 3u << shift;
    }
  }
};

class LineRig {
 public:
  explicit LineRig(int32_t lineWidth)
      : engine_(static_cast<dithra::HtEngine2*>(std::calloc(1, sizeof(dithra::HtEngine2)))), lineWidth_(lineWidth) {
    tables_.assign(3 * 256 * 3, 0);
    rowEntries_ = ((lineWidth + 60) & ~3) + 4;
    dithra::SeedRandom(&engine_->random);
    SetMatrix(4, 4, [](int32_t x, int32_t y) { return static_cast<int16_t>(((x * 5 + y * 11) % 16) * 255 + 60); });
    for (int32_t i = 0; i < 256; ++i) engine_->tables.diffusionThresholds[i] = 1024;
    ResetRows(0);
  }

  dithra::HtEngine2& engine() { return *engine_; }
  int32_t lineWidth() const { return lineWidth_; }
  std::vector<int32_t>& tables() { return tables_; }
  // Entry k (0 small, 1 medium, 2 large) of grey g in set s.
  int32_t& table(int32_t s, int32_t g, int32_t k) { return tables_[(s * 256 + g) * 3 + k]; }

  template <typename F>
  void SetMatrix(int32_t w, int32_t h, F&& cell) {
    cells_.assign(static_cast<size_t>(w) * h + 2, 0);
    // Row pairs: cell (2p, c) at 2p w + 2c, (2p + 1, c) right after it.
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const int16_t v = cell(x, y);
        std::memcpy(&cells_[(y & ~1) * w + 2 * x + (y & 1)], &v, 2);
      }
    }
    dithra::ThresholdMatrix& m = engine_->tables.matrix;
    m.width = w;
    m.height = h;
    m.cells = cells_.data();
  }
  int32_t* curve() { return engine_->tables.diffusionThresholds; }

  // Every row entry v, margins fenced by canaries.
  void ResetRows(int32_t v) {
    for (auto* row : {&rowA_, &rowB_}) {
      row->assign(rowEntries_, kRowCanary);
      for (int32_t x = -18; x < lineWidth_ + 19; ++x) (*row)[kMargin + x] = v;
    }
  }
  int32_t* rowA() { return rowA_.data() + kMargin; }
  int32_t* rowB() { return rowB_.data() + kMargin; }
  std::vector<int32_t>& rowAStore() { return rowA_; }
  std::vector<int32_t>& rowBStore() { return rowB_; }
  bool RowCanariesIntact() const {
    for (const auto* row : {&rowA_, &rowB_}) {
      for (int32_t i = 0; i < rowEntries_; ++i) {
        const int32_t x = i - kMargin;
        if ((x < -18 || x >= lineWidth_ + 19) && (*row)[i] != kRowCanary) return false;
      }
    }
    return true;
  }

  // A band of `width` pixels from xStart with `bitOffset`: the pairs the
  // routines walk start at the head's x and position, one plain zone, and
  // the grey line holds one entry per pair.
  struct Band {
    uint32_t xStart, width, bitOffset;
    int32_t walkX, position, pairs;
  };
  static Band BandOf(uint32_t xStart, uint32_t width, uint32_t bitOffset) {
    Band b{xStart, width, bitOffset, static_cast<int32_t>(xStart), static_cast<int32_t>(bitOffset & 2), 0};
    int32_t pixels = static_cast<int32_t>(width);
    if (bitOffset & 1) {
      b.walkX += 1;
      pixels -= 1;
      b.position = bitOffset == 1 ? 2 : 4;
    }
    b.pairs = (pixels + 1) / 2;
    return b;
  }

  // Sets the band and one body zone from the walk's x to the band's end.
  void UseBand(const Band& b) {
    band_ = b;
    engine_->band.width = b.width;
    engine_->band.bitOffset = b.bitOffset;
    engine_->band.xStart = b.xStart;
    engine_->band.xEnd = b.xStart + b.width;
    const int32_t end = static_cast<int32_t>(b.xStart + b.width);
    for (int32_t z = 0; z < 5; ++z) cut_.zone[z] = whole_.zone[z] = {0, 0, 0, z % 2 == 0};
    whole_.zone[2] = {0, (lineWidth_ + 1) & ~1, (lineWidth_ + 1) & ~1, 1};
    cut_.zone[2] = {b.walkX, b.walkX < end ? end : b.walkX, whole_.zone[2].length, 1};
    grey_.assign(static_cast<size_t>(b.pairs) + 1, 0);
    out_[0].assign(static_cast<size_t>(lineWidth_) / 4 + 16, kOutCanary);
    out_[1].assign(out_[0].size(), kOutCanary);
  }
  void SetZones(const dithra::LineWindow& cut, const dithra::LineWindow& whole) {
    cut_ = cut;
    whole_ = whole;
  }
  std::vector<uint32_t>& grey() { return grey_; }
  const Band& band() const { return band_; }
  std::vector<uint8_t>& out(int32_t l) { return out_[l]; }
  // Bytes a band may write per line: up to the byte of its last position.
  size_t BandBytes() const { return (band_.bitOffset + band_.width + 3) / 4; }
  bool OutCanariesIntact() const {
    for (int32_t l = 0; l < 2; ++l) {
      for (size_t i = BandBytes(); i < out_[l].size(); ++i) {
        if (out_[l][i] != kOutCanary) return false;
      }
    }
    return true;
  }

  dithra::Ht2InkLine Line(int32_t set, uint32_t matrixIndex, uint32_t word0 = 0, uint32_t word1 = 0) {
    dithra::Ht2InkLine a{};
    a.cutZones = &cut_;
    a.edgeZones = &whole_;
    a.words[0] = word0;
    a.words[1] = word1;
    a.slotTables = tables_.data();
    a.set = set;
    a.matrixIndex = matrixIndex;
    a.greyLine = grey_.data();
    a.out[0] = out_[0].data();
    a.out[1] = out_[1].data();
    a.position = band_.position;
    a.rowA = rowA();
    a.rowB = rowB();
    a.small = masks_.small;
    a.medium = masks_.medium;
    a.large = masks_.large;
    return a;
  }

  // The same line for the transcription, on the given copies of the outputs and rows.
  ht2_oracle::Line OracleLine(const dithra::Ht2InkLine& a, std::vector<uint8_t> out[2], std::vector<int32_t>& rowA,
                              std::vector<int32_t>& rowB) {
    ht2_oracle::Line L{};
    for (int32_t z = 0; z < 5; ++z) {
      const dithra::ZoneRecord& c = cut_.zone[z];
      const dithra::ZoneRecord& w = whole_.zone[z];
      L.cut[z] = {c.start, c.end, c.length, c.flag};
      L.whole[z] = {w.start, w.end, w.length, w.flag};
    }
    L.word0 = a.words[0];
    L.word1 = a.words[1];
    L.tables = tables_.data();
    L.set = a.set;
    L.index = a.matrixIndex;
    L.cells = reinterpret_cast<const int16_t*>(cells_.data());
    L.w = engine_->tables.matrix.width;
    L.h = engine_->tables.matrix.height;
    L.grey = grey_.data();
    L.out0 = out[0].data();
    L.out1 = out[1].data();
    L.position = a.position;
    L.width = band_.width;
    L.bitOffset = band_.bitOffset;
    L.rowA = rowA.data() + kMargin;
    L.rowB = rowB.data() + kMargin;
    L.curve = engine_->tables.diffusionThresholds;
    return L;
  }

  static ht2_oracle::Rng OracleRng(const dithra::RandomState& s) { return {{s.s0, s.s1, s.s2, s.s3}}; }

 private:
  // Zero-filled as the engine is made; calloc leaves the untouched tables to the system's zero pages.
  struct Free {
    void operator()(dithra::HtEngine2* e) const { std::free(e); }
  };
  std::unique_ptr<dithra::HtEngine2, Free> engine_;
  int32_t lineWidth_;
  int32_t rowEntries_;
  std::vector<int32_t> tables_;
  std::vector<uint16_t> cells_;
  std::vector<int32_t> rowA_, rowB_;
  std::vector<uint32_t> grey_;
  std::vector<uint8_t> out_[2];
  dithra::LineWindow cut_ = {};
  dithra::LineWindow whole_ = {};
  Band band_{};
  CodeMasks masks_;
};

}  // namespace ht2_test
