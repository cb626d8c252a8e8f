// The walk of the two-bit diffusion kernels in paired lanes (AVX-512, and
// AVX2 for four planes):
// the small stage of one block runs beside the medium stage of the next, in
// one stage of twice the walk's lanes (LanePass::kBoth): the small pass in
// the lower half, the medium pass in the upper half, one plane a lane in
// each (eight planes in sixteen lanes, or four in eight).
// The two need nothing of each other: the small stage of a block waits only
// for that block's medium stage (its codes), which ran a step before. The
// noise, which both passes draw from in turn, is stepped by the walk in its
// order (medium, small, medium, ...) and handed to the stage.
//
// The first block's medium stage and the last block's small one run alone
// on the walk's lanes (zones follow on from each other, RunInLanes).
//
// Include after the walk's lane operations header, two_bit_lanes.h and the
// stages built on it, then the paired stage's lane operations header (the
// last one included, which names its namespace) and the stages built on
// that, with DITHRA_PAIRED_WALK naming the walk's namespace.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "render/halftone/engine1/kernels/lanes/two_bit_lanes.h"

#ifndef DITHRA_PAIRED_WALK
#error "name the walk's namespace (DITHRA_PAIRED_WALK) before paired_walk.h"
#endif

namespace dithra {
namespace lanes {
namespace DITHRA_PAIRED_WALK {

namespace wide = DITHRA_LANES_ISA;

template <bool kHigh>
LANES_FN inline V HalfOf(wide::V v) {
  return kHigh ? wide::HighHalf(v) : wide::LowHalf(v);
}
template <bool kHigh>
LANES_FN inline void SetHalfOf(wide::V& v, V half) {
  v = kHigh ? wide::Join(wide::LowHalf(v), half) : wide::Join(half, wide::HighHalf(v));
}

// The window of paired columns: the medium stage's column a block on from
// the small stage's.
constexpr int32_t kPairedShift = 2;
using PairedErrorWindows = ErrorWindows<kPairedShift>;

// The walk in paired lanes. Narrow and Wide are one kernel's stages on
// the walk's lanes and on twice as many (Mode0Stages, Mode1Stages of each
// namespace).
template <typename Narrow, typename Wide>
class PairedLanesKernel {
 public:
  // `seeds`: the noise seed each plane drew, in plane order.
  LANES_FN PairedLanesKernel(const TwoBitLineArgs* planes, int32_t count, const uint32_t* seeds)
      : lines_(planes, count) {
    // The noise is stepped on the walk's lanes (the paired stage is handed it).
    narrow_.Begin(planes[0].work, seeds, count);
    wide_.w = planes[0].work;
    wide_.FillConstants();
    stage_ = wide::FreshStage(Narrow::kIdleBlocks);
  }

  LANES_FN void Run() {
    ForEachBlock(lines_.planes, lines_.count, narrow_, *this);
    if (pending_) SmallAlone();
    const V medium[2] = {HalfOf<true>(stage_.pendLeft), HalfOf<true>(stage_.pendRight)};
    const V small[2] = {HalfOf<false>(stage_.pendLeft), HalfOf<false>(stage_.pendRight)};
    lines_.Finish(medium, small);
  }

  // A block's medium stage, beside the waiting block's small one.
  LANES_FN __attribute__((always_inline)) void Take(const BlockInputs& b) {
    if (pending_) {
      Paired(b);
    } else {
      MediumAlone(b);
    }
    waiting_.x = b.x;
    waiting_.live = b.live;
#pragma GCC unroll 4
    for (int32_t i = 0; i < 4; ++i) waiting_.small[i] = b.in.small[i];
    pending_ = true;
  }

 private:
  LANES_FN __attribute__((always_inline)) void Paired(const BlockInputs& b) {
    lines_.errors.Reach(waiting_.x);
    narrow_.template StepNoise<kSmallNoise>(waiting_.live);
    const V smallNoise = narrow_.noiseN;
    narrow_.template StepNoise<kMediumNoise>(b.live);
    wide_.noiseN = wide::Join(smallNoise, narrow_.noiseN);
    wide_.codes = wide::Join(waiting_.codes, b.codes);
    wide::V a[4];
#pragma GCC unroll 4
    for (int32_t i = 0; i < 4; ++i) a[i] = wide::Join(waiting_.small[i], b.in.medium[i]);
    const wide::Columns columns{lines_.errors.Paired(waiting_.x), PairedErrorWindows::kSlot};
    Wide::template Run<wide::LanePass::kBoth>(wide_, stage_, columns, a, wide::Join(waiting_.live, b.live));
    lines_.words.Put(HalfOf<false>(wide_.codes));
    waiting_.codes = HalfOf<true>(wide_.codes);
  }
  // The stages alone, on their half of the paired state.
  LANES_FN void MediumAlone(const BlockInputs& b) {
    lines_.errors.Reach(b.x - kPairedShift);
    LaneStage st = Half<true>();
    narrow_.codes = b.codes;
    const Columns columns{lines_.errors.Medium(b.x), PairedErrorWindows::kSlot};
    Narrow::template Run<LanePass::kMedium>(narrow_, st, columns, b.in.medium, b.live);
    waiting_.codes = narrow_.codes;
    SetHalf<true>(st);
  }
  LANES_FN void SmallAlone() {
    lines_.errors.Reach(waiting_.x);
    LaneStage st = Half<false>();
    narrow_.codes = waiting_.codes;
    const Columns columns{lines_.errors.Small(waiting_.x), PairedErrorWindows::kSlot};
    Narrow::template Run<LanePass::kSmall>(narrow_, st, columns, waiting_.small, waiting_.live);
    lines_.words.Put(narrow_.codes);
    SetHalf<false>(st);
  }
  template <bool kMediumHalf>
  LANES_FN LaneStage Half() const {
    const wide::LaneStage& s = stage_;
    return LaneStage{HalfOf<kMediumHalf>(s.carry),     HalfOf<kMediumHalf>(s.carryLow),
                     HalfOf<kMediumHalf>(s.pendLeft),  HalfOf<kMediumHalf>(s.pendNext),
                     HalfOf<kMediumHalf>(s.pendRight), HalfOf<kMediumHalf>(s.idle),
                     HalfOf<kMediumHalf>(s.history)};
  }
  template <bool kMediumHalf>
  LANES_FN void SetHalf(const LaneStage& st) {
    SetHalfOf<kMediumHalf>(stage_.carry, st.carry);
    SetHalfOf<kMediumHalf>(stage_.carryLow, st.carryLow);
    SetHalfOf<kMediumHalf>(stage_.pendLeft, st.pendLeft);
    SetHalfOf<kMediumHalf>(stage_.pendNext, st.pendNext);
    SetHalfOf<kMediumHalf>(stage_.pendRight, st.pendRight);
    SetHalfOf<kMediumHalf>(stage_.idle, st.idle);
    SetHalfOf<kMediumHalf>(stage_.history, st.history);
  }

  // The block whose small stage is still to run.
  struct Waiting {
    int32_t x;
    V small[4];
    V codes;  // with its medium stage's
    M live;
  };

  PlaneLines<kPairedShift> lines_;
  LanesState narrow_;
  wide::LanesState wide_;
  wide::LaneStage stage_;  // small stage below, medium above
  Waiting waiting_{};
  bool pending_ = false;
};

}  // namespace DITHRA_PAIRED_WALK
}  // namespace lanes
}  // namespace dithra
