// A rig for calling one two-bit line kernel directly: a single plane on a
// kernel harness, its level table, level array and detail bitmap set by the
// test, the middle zone over the whole band, and output lines with canaries.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "render/halftone/engine1/kernels/two_bit/two_bit_kernels.h"
#include "render/halftone/levels/level_curve.h"
#include "testing/harness/dithra/kernel_harness.h"

namespace dithra_test {

class TwoBitLineRig {
 public:
  // A band of `pairs` blocks from column `x0` (even) on a page of maxWidth pixels.
  TwoBitLineRig(int32_t pairs, int32_t x0 = 0, uint32_t maxWidth = 512, uint32_t ratioCode = 0)
      : harness_(maxWidth, 4, 2), pairs_(pairs), x0_(x0) {
    dithra::HtEngine1Work& w = harness_.work();
    dithra::BuildLevelCurve(ratioCode, 2, w.thresholds);
    w.band.bitOffset = 0;
    w.band.width = static_cast<uint32_t>(2 * pairs);
    w.band.xStart = static_cast<uint32_t>(x0);
    w.endX = static_cast<uint32_t>(x0 + 2 * pairs);
    for (dithra::ZoneRecord& z : window_.zone) z = {0, 0, 0, 1};
    window_.zone[2] = {x0, x0 + 2 * pairs, 2 * pairs, 1};
    w.window = window_;
    levels_.assign(static_cast<size_t>(pairs) + 2, 0);
    detail_.assign(static_cast<size_t>(pairs) / 32 + 2, 0);
    const size_t bytes = (static_cast<size_t>(pairs) + 1) / 2;
    for (auto& line : out_) line.assign(bytes + kGuard, kCanary);
    table_.reset(new dithra::DotLevelTable());
  }
  static constexpr size_t kGuard = 8;

  // Back to the state after construction for the next band of a test: zero
  // error lines, blank level array and bitmap, canary outputs, a fresh seed.
  void Reset() {
    std::vector<int32_t>& e = harness_.errorLineBuffer();
    std::fill(e.begin(), e.end(), 0);
    std::fill(levels_.begin(), levels_.end(), 0);
    std::fill(detail_.begin(), detail_.end(), 0);
    for (auto& line : out_) std::fill(line.begin(), line.end(), kCanary);
    dithra::SeedRandom(&work().randomState);
  }

  dithra::HtEngine1Work& work() { return harness_.work(); }
  KernelHarness& harness() { return harness_; }
  dithra::DotLevelTable& table() { return *table_; }
  // Every set of ink byte v: {small amount, medium amount, large level}.
  void SetEntry(int32_t v, int32_t small, int32_t medium, int32_t large) {
    for (auto& set : table_->set) {
      set[2 * v].value[0] = static_cast<uint32_t>(small);
      set[2 * v].value[1] = static_cast<uint32_t>(medium);
      set[2 * v].value[2] = static_cast<uint32_t>(large);
    }
  }
  void Flat(int32_t pair, uint8_t v) { levels_[pair] = v; }
  void Detail(int32_t pair, uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3) {
    levels_[pair] = uint32_t{p0} << 24 | uint32_t{p1} << 16 | uint32_t{p2} << 8 | p3;
    detail_[pair / 32] |= 1u << (pair % 32);
  }
  // Every threshold of the diffusion table.
  void SetThresholds(int32_t t) {
    for (uint32_t& v : work().thresholds) v = static_cast<uint32_t>(t);
  }
  int32_t* mediumErrors() { return work().errorLine[0]; }
  int32_t* smallErrors() { return work().errorLine[1]; }

  void Run(dithra::TwoBitLineKernel kernel, uint32_t leadIn0 = 0, uint32_t leadIn1 = 0, int32_t start = 0,
           bool oneLine = false) {
    const dithra::TwoBitTables& t = dithra::GetTwoBitTables();
    dithra::TwoBitLineArgs a;
    a.work = &work();
    a.window = &window_;
    a.leadIn[0] = leadIn0;
    a.leadIn[1] = leadIn1;
    a.table = table_.get();
    a.bandSet = 1;
    a.startPosition = start;
    a.matrixIndex = MatrixStart();
    a.levels = levels_.data();
    a.detail = detail_.data();
    a.out[0] = out_[0].data();
    a.out[1] = oneLine ? out_[0].data() : out_[1].data();
    a.mediumErrors = mediumErrors();
    a.smallErrors = smallErrors();
    a.bitTable = t.bitTable;
    a.code1 = t.code1;
    a.code2 = t.code2;
    a.code3 = t.code3;
    kernel(a);
  }
  // The index before the cell group of column x0 on line 0 (matrix at (0, 0)).
  uint32_t MatrixStart() const {
    const dithra::MatrixDesc& m = harness_matrix();
    const uint32_t mask = static_cast<uint32_t>(m.width * m.height) - 1;
    return (static_cast<uint32_t>(2 * (x0_ % m.width)) - 4u) & mask;
  }
  // Code of pixel j of line l.
  int32_t Code(int32_t l, int32_t j) const { return (out_[l][j / 4] >> (6 - 2 * (j % 4))) & 3; }
  int32_t pixels() const { return 2 * pairs_; }
  const std::vector<uint8_t>& line(int32_t l) const { return out_[l]; }
  bool GuardsIntact() const {
    for (const auto& line : out_) {
      for (size_t i = line.size() - kGuard; i < line.size(); ++i) {
        if (line[i] != kCanary) return false;
      }
    }
    return true;
  }

 private:
  const dithra::MatrixDesc& harness_matrix() const { return const_cast<KernelHarness&>(harness_).work().matrix; }

  KernelHarness harness_;
  int32_t pairs_;
  int32_t x0_;
  dithra::LineWindow window_;
  std::vector<uint32_t> levels_;
  std::vector<uint32_t> detail_;
  std::vector<uint8_t> out_[2];
  std::unique_ptr<dithra::DotLevelTable> table_;
};

}  // namespace dithra_test
