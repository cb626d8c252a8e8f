// A random eight-ink two-bit band for the tests that hold one form of a
// kernel against another through the band driver: page windows with ramps,
// spans, bit offsets, interleave codes, one and two lines, any set of
// diffused planes, dot values across every regime bound, incoming error
// lines and output bytes, matrices and offsets, and ink tables that are
// smooth with a little noise.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "render/halftone/engine1/kernels/band/work_window.h"
#include "render/halftone/engine1/kernels/lanes/two_bit_lane_forms.h"
#include "render/halftone/engine1/kernels/tests/random_band.h"
#include "render/halftone/kernels/line_window.h"
#include "testing/harness/dithra/kernel_harness.h"
#include "testing/harness/dithra/random_band_count.h"

namespace dithra_test {

constexpr uint32_t kMaxWidth = 400;  // the widest page of the bands

// Sums of four values land in every regime: many small and medium amounts
// near the bounds, some large, some zero.
inline uint32_t Amount(Draw& r) {
  switch (r.Int(0, 5)) {
    case 0:
      return 0;
    case 1:
      return static_cast<uint32_t>(r.Int(0, 200));
    case 2:
      return static_cast<uint32_t>(r.Int(0, 900));
    case 3:
      return static_cast<uint32_t>(r.Int(3900, 4080));
    default:
      return static_cast<uint32_t>(r.Int(0, 4080));
  }
}

// The whole band from the seed, laid the same on every harness given (all
// of one size). Each value is drawn once and copied: the draws, the dot
// levels above all, cost more than the kernels they feed.
inline void LayBand(std::initializer_list<KernelHarness*> harnesses, uint32_t seed) {
  Draw r(seed);
  KernelHarness& first = **harnesses.begin();
  dithra::HtEngine1Work& f = first.work();
  for (int32_t t = 0; t < dithra::kPlaneCount; ++t) {
    for (auto& set : f.dotLevels[t].set) {
      for (int32_t e = 0; e < dithra::kDotLevelEntries; ++e) {
        set[e] = {{Amount(r), Amount(r), static_cast<uint32_t>(r.Int(-50, 4200))}};
      }
    }
  }
  for (uint32_t& t : f.thresholds) t = static_cast<uint32_t>(r.Int(250, 2600));
  const int32_t mw = 1 << r.Int(1, 4), mh = 2 << r.Int(0, 3);
  std::vector<int16_t> cells(static_cast<size_t>(mw) * mh);  // row after row
  for (int16_t& c : cells) c = static_cast<int16_t>(r.Int(0, 4095));
  decltype(dithra::MatrixDesc::offsets) offsets;
  for (int16_t& o : offsets) o = static_cast<int16_t>(r.Int(-40, 40));
  // Margins with ramps on both sides, or none.
  int32_t margins[4] = {};
  if (r.Int(0, 2) != 0) {
    margins[0] = r.Int(0, 40);
    margins[1] = margins[0] + r.Int(0, 60);
    margins[2] = r.Int(0, 40);
    margins[3] = margins[2] + r.Int(0, 60);
  }
  const dithra_test::BandSpan span = dithra_test::DrawSpan(r, kMaxWidth);
  // Any set of diffused planes, all eight often.
  const uint32_t flags = r.Int(0, 2) == 0 ? 0xFFu : r.Word();
  const uint32_t salt = r.Word();
  const uint32_t jitter = r.Int(0, 1) ? 0x3F : 0x07;
  for (KernelHarness* h : harnesses) {
    dithra::HtEngine1Work& w = h->work();
    if (&w != &f) {
      std::memcpy(w.dotLevels, f.dotLevels, sizeof f.dotLevels);
      std::memcpy(w.thresholds, f.thresholds, sizeof f.thresholds);
    }
    h->SetMatrix(mw, mh, [&](int32_t x, int32_t y) { return cells[static_cast<size_t>(y) * mw + x]; });
    std::copy(std::begin(offsets), std::end(offsets), w.matrix.offsets);
    std::copy(std::begin(margins), std::end(margins), w.margins);
    dithra::ResetLineWindow(w);
    w.lastLine = span.lastLine;
    w.interleaveCode = span.code;
    w.mode = 1;
    for (int32_t k = 0; k < 8; ++k) w.inkFlags[k] = (flags >> k) & 1u;
    h->SetBand(span.x, span.width, span.lineCount, span.y, span.bitOffset,
               [salt, jitter](int32_t line, int32_t column) {
                 return dithra_test::RunPixel(salt, 7, 0, jitter, line, column);
               });
  }
  // Output bytes, error lines and the generator's state: drawn on the first
  // harness, copied to the others.
  const size_t outputBytes = static_cast<size_t>(f.band.planeStride) * 8;
  for (int32_t l = 0; l < 2; ++l) {
    uint8_t* o = first.OutputLine(l);
    for (size_t i = 0; i < outputBytes; ++i) o[i] = static_cast<uint8_t>(r.Word());
  }
  for (int32_t& e : first.errorLineBuffer()) e = r.Int(-2000, 2000);
  f.randomState = {r.Word(), r.Word(), r.Word(), r.Word()};
  for (KernelHarness* h : harnesses) {
    if (h == &first) continue;
    for (int32_t l = 0; l < 2; ++l) std::memcpy(h->OutputLine(l), first.OutputLine(l), outputBytes);
    std::copy(first.errorLineBuffer().begin(), first.errorLineBuffer().end(), h->errorLineBuffer().begin());
    h->work().randomState = f.randomState;
  }
}

inline Inks HashedInks(int l0, int l1, int l2, uint32_t salt) {
  Inks inks{};
  for (int32_t k = 0; k < 8; ++k) {
    const uint32_t h = dithra_test::NodeHash(l0, l1, l2, salt, k);
    // Light ink near white, so that blank and empty blocks occur.
    const int32_t ink = (255 - (l0 + l1 + l2) / 3) * (k + 3) / 10 - 20 + static_cast<int32_t>(h & 31);
    inks[k] = static_cast<uint8_t>(std::clamp(ink, 0, 255));
  }
  return inks;
}

// Both ink tables of a harness hashed, as the bands expect them.
inline void SetHashedInkTables(KernelHarness& h) {
  h.SetInkTable([](int l0, int l1, int l2) { return HashedInks(l0, l1, l2, 1); });
  h.SetInkTableA([](int l0, int l1, int l2) { return HashedInks(l0, l1, l2, 2); });
}

// The same band out of two harnesses: output planes, error lines and the
// generator's state (call through ASSERT_NO_FATAL_FAILURE).
inline void ExpectSameBand(KernelHarness& mine, KernelHarness& want, uint32_t seed) {
  const dithra::HtEngine1Work& w = want.work();
  const size_t bytes = static_cast<size_t>(w.band.planeStride) * 8;
  for (int32_t l = 0; l < 2; ++l) {
    ASSERT_EQ(0, std::memcmp(mine.OutputLine(l), want.OutputLine(l), bytes))
        << "line " << l << ", seed " << seed << ", x " << w.band.xStart << ", width " << w.band.width;
  }
  ASSERT_EQ(mine.errorLineBuffer(), want.errorLineBuffer()) << "error lines, seed " << seed;
  ASSERT_EQ(0, std::memcmp(&mine.work().randomState, &w.randomState, sizeof w.randomState)) << "seed " << seed;
}

// One lane form at one ratio code: a suite's parameter, named by both.
struct FormCase {
  dithra::TwoBitLaneForm form;
  uint32_t ratioCode;
};
inline std::string CaseName(const testing::TestParamInfo<FormCase>& i) {
  return std::string(dithra::KernelFormName(i.param.form.form)) + "_ratio" + std::to_string(i.param.ratioCode);
}

}  // namespace dithra_test
