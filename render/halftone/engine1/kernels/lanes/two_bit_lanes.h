// The lane forms of the first engine's eight-ink two-bit diffusion (ratio
// codes 0 and 1): a band's planes side by side, one plane a 32-bit lane,
// with the bytes, error lines and noise of the one-plane kernels.
//
//   form      instruction set     files (ops_*: kernels/lanes/)       walk, and when it runs
//   portable  none                (../two_bit/two_bit_mode0.cpp, ...) plane after plane
//   sse41     SSE4.1              lanes_sse41.cpp, ops_sse41.h,       four lanes; eight planes in two walks
//                                 ops_xmm.h
//   avx2      AVX2                lanes_avx2.cpp, ops_avx2.h,         eight lanes, one walk: more than
//                                 ops_ymm.h                           four diffused planes
//                                 lanes_avx2_four.cpp,                four lanes round a paired stage of
//                                 ops_avx2_four.h, ops_xmm.h          eight: at most four diffused planes
//   avx512    AVX-512 F VL BW DQ  lanes_avx512.cpp, ops_avx512.h,     eight lanes round a paired stage of
//                                 ops_avx512_paired.h, ops_ymm.h      sixteen: more than four planes
//                                 lanes_avx512_four.cpp,              four lanes round a paired stage of
//                                 ops_avx512_four.h, ops_xmm.h        eight: at most four diffused planes
//
// Every walk is built from this file, stage.h with mode0_stages.h and
// mode1_stages.h (their bounds: ../two_bit/two_bit_mode0_regimes.h and
// ../two_bit/two_bit_mode1_regimes.h, which the one-plane kernels read too),
// lane_windows.h and words.h; the walks round a paired stage from paired_walk.h
// and paired_kernels.h. The ops_*.h files are the lane operations both
// engines share (render/halftone/kernels/lanes/): masks_as_values.h serves
// the sets without mask registers, ops_mask_registers.h those with them,
// lane_builds.h lets one file build two sets.
//
// Which form runs is chosen one way: the table of forms in
// two_bit_lane_forms.cpp names each form's kernels by its instruction
// set; the form runs that both engines take once per process
// (render/halftone/kernels/kernel_form.h): the widest the processor has,
// unless DITHRA_KERNELS=portable, sse41, avx2 or avx512 forces one it runs
// (one it lacks is passed over). Each form also
// names its matrix kernel and eight-ink colour pass: portable the plain ones
// (../two_bit/two_bit_matrix.cpp, ../colour_pass/two_bit_colour_pass.cpp),
// sse41 the SSE2 colour pass (two_bit_colour_pass_sse2.cpp), avx2 and
// avx512 the AVX2 one (two_bit_colour_pass_avx2.cpp); every form but
// portable the SSE2 matrix kernel (../two_bit/two_bit_matrix_sse2.cpp). Within a form, the walk goes
// by the band's count of diffused planes, as the table above says.
//
// The walk of the two-bit diffusion kernels in lanes: planes side by side,
// one plane in each 32-bit lane of a register, each block's two stages
// (stage.h) one after the other.
//
// The error lines are read and written through a small window of columns in
// lane order (one register a column): a column comes in a batch (as many
// columns as lanes) just before the first block that reaches it and goes
// back once no later block can reach it; the level words come in batches
// too (lane_windows.h), and the output words go out a pair at a
// time (words.h). Cells and dot values are gathered lane by
// lane from each plane's own.
//
// The walk is built once per instruction set: a lane operations header
// (ops_avx512.h, ops_avx2.h, ops_sse41.h, ...) comes first and names
// the namespace and the target of every function here, so that only the
// files that include them are built for that set (per function) and the
// rest of the library keeps the build's flags; callers check that the
// processor runs it first.
#pragma once

#include <algorithm>
#include <climits>

#include "render/halftone/engine1/kernels/two_bit/two_bit_diffusion.h"
#include "render/halftone/engine1/kernels/lanes/stage.h"
#include "render/halftone/engine1/kernels/lanes/lane_windows.h"
#include "render/halftone/engine1/kernels/lanes/words.h"
#include "render/halftone/engine1/kernels/two_bit/two_bit_line.h"
#include "render/halftone/engine1/kernels/band/work_window.h"

#ifndef DITHRA_LANES_ISA
#error "include a lane operations header (ops_*.h) before two_bit_lanes.h"
#endif

namespace dithra {
namespace lanes {
namespace DITHRA_LANES_ISA {

// A block's values for the two stages, pixel by pixel: each stage reads its
// four where they lie (its `a`).
struct StageValues {
  V medium[4];
  V small[4];
};

// Where a zone's blocks find their dot values in every lane. A lane's sets
// A and B are counted in steps of 8 bytes from the first level table, so
// that entry 2v of a set lies 3v steps on (the gather scales by 8, the walk
// multiplies by 3) and its three values are read from three bases.
struct ZoneValues {
  static_assert(sizeof(DotLevelEntry) == 12 && sizeof(DotLevelTable) % 8 == 0 &&
                    sizeof(DotLevelTable::set[0]) % 8 == 0,
                "every set starts on an 8-byte step from the first table");
  static constexpr int32_t kStep = 8;

  const char* tables;  // the first level table
  V setA, setB;        // each lane's sets, in steps
  bool flat;           // a flag-1 zone: set B alone

  // The three values (small, medium, large) of ink byte `entry` in every
  // lane: set B in a flag-1 zone, else the blend of A and B at the
  // column's step t (BlendZoneValue, truncated toward zero).
  LANES_FN void Of(V entry, V t, V value[3]) const {
    const V at = Add(Add(entry, entry), entry);
    const V atB = Add(at, setB);
    GatherTwo<kStep>(tables, atB, &value[0], &value[1]);
    value[2] = Gather<kStep>(tables + 8, atB);
    if (flat) return;
    const V atA = Add(at, setA);
    V a[3];
    GatherTwo<kStep>(tables, atA, &a[0], &a[1]);
    a[2] = Gather<kStep>(tables + 8, atA);
#pragma GCC unroll 3
    for (int32_t s = 0; s < 3; ++s) {
      // b (32 - t) + a t, as 32 b + (a - b) t: the same in wrapping
      // arithmetic, with one multiply.
      const V m = Add(Sll(value[s], 5), MulLo(Sub(a[s], value[s]), t));
      value[s] = Sra<5>(Add(m, Srl(Sra<31>(m), 27)));
    }
  }
};

// The codes the large values give a block: 3 where a pixel's large value
// is above its cell. `near` holds the cells of pixels 0 and 2 (low and high
// halves), `far` those of pixels 1 and 3. (A free function: as a member
// of the walk, a template, its vector return is taken for one without the
// target's registers.)
LANES_FN inline V LargeCodes(const LanesState& k, const V large[4], V near, V far) {
  // A multiply-add of the halves by 1 and 0 sign-extends a low half.
  const V cell[4] = {MulAddHalves(near, k.C<1>()), MulAddHalves(far, k.C<1>()), Sra<16>(near), Sra<16>(far)};
  // Pixels 2 and 3 sit four bits above pixels 0 and 1: both pairs are
  // masked with the same constants and the second one shifted up.
  static_assert(BlockCodeShift(2) == BlockCodeShift(0) + 4 && BlockCodeShift(3) == BlockCodeShift(1) + 4);
  V pair[2];
#pragma GCC unroll 2
  for (int32_t h = 0; h < 2; ++h) {
    pair[h] = Or(And(Gt(large[2 * h], cell[2 * h]), k.C<(3 << BlockCodeShift(0))>()),
                 And(Gt(large[2 * h + 1], cell[2 * h + 1]), k.C<(3 << BlockCodeShift(1))>()));
  }
  return Or(pair[0], Sll(pair[1], 4));
}

// A block's inputs in every lane, as a walk hands them to its stages.
struct BlockInputs {
  int32_t x;  // the block's column
  StageValues in;
  V codes;  // the large values' codes (0 in blank lanes)
  M live;   // the lanes whose block is not blank
};

// The blocks of a band's planes in order, zone by zone: walk.Take(const
// BlockInputs&) for each, with its values, its large codes and its blank
// lanes. Cells and dot values are gathered lane by lane from each plane's
// own; the level words come through LevelColumns.
template <typename Walk>
LANES_FN inline __attribute__((always_inline)) void ForEachBlock(const TwoBitLineArgs* p, int32_t count,
                                                                 const LanesState& k, Walk& walk) {
  const TwoBitLineArgs& a0 = p[0];
  const HtEngine1Work& w = *a0.work;
  const LineWindow& window = *a0.window;
  const uint32_t wrap = MatrixWrapMask(w.matrix);
  // The detail bitmap is the band's: bit i of a word for pair i of its 32
  // (the kernels' bit tables, as PairWalk reads them).
  const uint32_t* const detail = a0.detail;
  uint32_t detailBits = 0;
  // Lanes without a plane read lane 0's tables and levels and stay blank.
  alignas(32) int32_t activeLanes[kLanes] = {};
  const uint32_t* levelArrays[kLanes] = {};
  alignas(32) int32_t matrixIndex[kLanes] = {};
  const char* const tableBase = reinterpret_cast<const char*>(&w.dotLevels[0]);
  for (int32_t l = 0; l < kLanes; ++l) {
    const int32_t from = l < count ? l : 0;
    activeLanes[l] = l < count ? -1 : 0;
    levelArrays[l] = p[from].levels;
    matrixIndex[l] = static_cast<int32_t>(p[from].matrixIndex);
  }
  const M active = MaskOf(Load(activeLanes));
  const void* const cellBase = w.matrix.cells;
  const void* const cellBase2 = w.matrix.cells + 2;
  V cellIndex = Load(matrixIndex);
  const V wrapMask = Set(static_cast<int32_t>(wrap));
  int32_t pairs = 0;
  for (const ZoneRecord& zone : window.zone) {
    if (zone.start < zone.end) pairs += (zone.end - zone.start + 1) / 2;
  }
  LevelColumns levels(levelArrays, pairs);
  int32_t pair = 0;
  BlockInputs b;
  for (int32_t z = 0; z < kZoneCount; ++z) {
    const ZoneRecord& zone = window.zone[z];
    if (zone.start >= zone.end) continue;
    const ZoneSets sets = ZoneSetsOf(z, a0.bandSet);
    alignas(32) int32_t stepsA[kLanes], stepsB[kLanes];
    for (int32_t l = 0; l < kLanes; ++l) {
      const DotLevelTable& table = *p[l < count ? l : 0].table;
      stepsA[l] = static_cast<int32_t>((reinterpret_cast<const char*>(&table.set[sets.a][0]) - tableBase) /
                                       ZoneValues::kStep);
      stepsB[l] = static_cast<int32_t>((reinterpret_cast<const char*>(&table.set[sets.b][0]) - tableBase) /
                                       ZoneValues::kStep);
    }
    const ZoneValues values{tableBase, Load(stepsA), Load(stepsB), zone.flag != 0};
    for (int32_t x = zone.start; x < zone.end; x += 2) {
      cellIndex = And(Add(cellIndex, k.C<4>()), wrapMask);
      // Cells p0, p2 at the index and p1, p3 two cells on.
      const V near = Gather<2>(cellBase, cellIndex);
      const V far = Gather<2>(cellBase2, cellIndex);
      const V level = levels.At(pair);
      const V step = values.flat ? Zero() : Set(ZoneBlendStep(w, z, x));
      b.x = x;
      b.live = active;
      V large[4];
      if ((pair & 31) == 0) detailBits = detail[pair / 32];
      const bool detailed = (detailBits & 1u) != 0;
      detailBits >>= 1;
      if (detailed) {
        // Pixel k's ink byte at bits 8 (3 - k) of the level word.
        const V entry[4] = {Srl(level, 24), And(Srl(level, 16), k.C<255>()), And(Srl(level, 8), k.C<255>()),
                            And(level, k.C<255>())};
#pragma GCC unroll 4
        for (int32_t i = 0; i < 4; ++i) {
          V value[3];
          values.Of(entry[i], step, value);
          b.in.small[i] = value[0];
          b.in.medium[i] = value[1];
          large[i] = value[2];
        }
      } else {
        const V entry = And(level, k.C<255>());
        b.live = AndNot(Eq(entry, Zero()), active);
        V value[3];
        values.Of(entry, step, value);
#pragma GCC unroll 4
        for (int32_t i = 0; i < 4; ++i) {
          b.in.small[i] = value[0];
          b.in.medium[i] = value[1];
          large[i] = value[2];
        }
      }
      ++pair;
      b.codes = And(b.live, LargeCodes(k, large, near, far));
      walk.Take(b);
    }
  }
}

// The first column the windows hold: a batch back from the first block's
// reach (inside the line's margin).
inline int32_t WindowStart(const LineWindow& window) {
  int32_t first = 0;
  for (const ZoneRecord& z : window.zone) {
    if (z.start < z.end) {
      first = z.start;
      break;
    }
  }
  return std::max(first - kReachBack - (kLanes - 1), -kErrorLineMargin);
}

// What a walk reads and writes of its planes: their error lines, through
// a window (ErrorWindows<kShift>), and their output words.
template <int32_t kShift>
struct PlaneLines {
  LANES_FN PlaneLines(const TwoBitLineArgs* p, int32_t n)
      : planes(p), count(n), errors(p, n, WindowStart(*p[0].window)), words(p, n) {}

  // The walk's end: the window's columns and the last words go back, and
  // the stages' pending values to each plane's error lines at the final
  // column (`medium` and `small`: the left and the right one of every lane).
  LANES_FN void Finish(const V medium[2], const V small[2]) {
    errors.StoreAll();
    words.Finish(*planes[0].work);
    alignas(32) int32_t pend[2][2][kLanes];
    for (int32_t i = 0; i < 2; ++i) {
      Store(pend[0][i], medium[i]);
      Store(pend[1][i], small[i]);
    }
    const int32_t end = FinalColumn(*planes[0].window);
    for (int32_t l = 0; l < count; ++l) {
      planes[l].mediumErrors[end - 2] = pend[0][0][l];
      planes[l].mediumErrors[end - 1] = pend[0][1][l];
      planes[l].smallErrors[end - 2] = pend[1][0][l];
      planes[l].smallErrors[end - 1] = pend[1][1][l];
    }
  }

  const TwoBitLineArgs* planes;
  int32_t count;
  ErrorWindows<kShift> errors;
  LaneWords words;
};

// The walk of a kernel's planes in lanes, each block's medium stage and
// then its small one. Stages supplies, by template:
//   static constexpr int32_t kIdleBlocks;
//   template <LanePass> static void Run(LanesState&, LaneStage&,
//       Columns, const V a[4], M live);
// (live: the lanes whose block is not blank; a blank block empties both
// stages, as the one-plane frame's Empty does).
//
// The walk reads its constants as memory operands (C<>) rather than build
// them again at every block, and hands each stage its values where the
// block left them.
template <typename Stages>
class LanesKernel : LanesState {
 public:
  // `seeds`: the noise seed each plane drew, in plane order.
  LANES_FN LanesKernel(const TwoBitLineArgs* planes, int32_t count, const uint32_t* seeds) : lines_(planes, count) {
    Begin(planes[0].work, seeds, count);
    for (LaneStage& st : stage_) st = FreshStage(Stages::kIdleBlocks);
  }

  LANES_FN void Run() {
    // The running state (noise, codes, both stages) walks in a copy of its
    // own: kept in the kernel, beside the window, it would be read again
    // after every store to a column or a word (a vector store may alias
    // anything), and written back at every stage.
    Walk walk{*this, {stage_[0], stage_[1]}, lines_};
    ForEachBlock(lines_.planes, lines_.count, walk.k, walk);
    const V medium[2] = {walk.stage[0].pendLeft, walk.stage[0].pendRight};
    const V small[2] = {walk.stage[1].pendLeft, walk.stage[1].pendRight};
    lines_.Finish(medium, small);
  }

 private:
  // The two stages' columns side by side.
  static constexpr int32_t kSlot = ErrorWindows<0>::kSlot;

  struct Walk {
    LanesState k;
    LaneStage stage[2];
    PlaneLines<0>& lines;

    LANES_FN __attribute__((always_inline)) void Take(const BlockInputs& b) {
      k.codes = b.codes;
      lines.errors.Reach(b.x);
      // Both places first: the window does not move during a block.
      const Columns medium{lines.errors.Medium(b.x), kSlot}, small{lines.errors.Small(b.x), kSlot};
      Stages::template Run<LanePass::kMedium>(k, stage[0], medium, b.in.medium, b.live);
      Stages::template Run<LanePass::kSmall>(k, stage[1], small, b.in.small, b.live);
      lines.words.Put(k.codes);
    }
  };

  PlaneLines<0> lines_;
  LaneStage stage_[2];
};

// What the lanes share: one band (work block, window, detail bitmap, band
// set, start position) and level tables in the work block, read by offset.
inline bool OneBand(const TwoBitLineArgs* planes, int32_t count) {
  const HtEngine1Work& w = *planes[0].work;
  for (int32_t c = 0; c < count; ++c) {
    const TwoBitLineArgs& a = planes[c];
    if (a.work != &w || a.window != planes[0].window || a.detail != planes[0].detail ||
        a.bandSet != planes[0].bandSet || a.startPosition != planes[0].startPosition ||
        a.table < &w.dotLevels[0] || a.table >= &w.dotLevels[kPlaneCount]) {
      return false;
    }
  }
  return true;
}

// The windows follow the blocks forward only, and a paired walk
// (paired_walk.h) runs a block's small stage beside the next
// block's medium stage: zones must follow on from each other, a whole
// number of blocks each, as a band's clipped window has them.
inline bool ZonesFollowOn(const LineWindow& window) {
  int32_t last = INT32_MIN;
  for (const ZoneRecord& z : window.zone) {
    if (z.start >= z.end) continue;
    if ((last != INT32_MIN && z.start != last) || (z.end - z.start) % 2 != 0) return false;
    last = z.end;
  }
  return true;
}

// The planes in lanes where they share one band, else plane after plane.
// Every plane draws its seed first, in order, so that planes walked in
// groups of kLanes get the seeds the one-plane kernel would.
template <typename Kernel>
void RunInLanes(const TwoBitLineArgs* planes, int32_t count, TwoBitLineKernel onePlane) {
  if (count <= 0) return;
  if (count > kPlaneCount || !OneBand(planes, count) || !ZonesFollowOn(*planes[0].window)) {
    for (int32_t c = 0; c < count; ++c) onePlane(planes[c]);
    return;
  }
  uint32_t seeds[kPlaneCount];
  for (int32_t c = 0; c < count; ++c) seeds[c] = NextRandom(&planes[0].work->randomState);
  for (int32_t c = 0; c < count; c += kLanes) {
    Kernel(planes + c, std::min(kLanes, count - c), seeds + c).Run();
  }
}

}  // namespace DITHRA_LANES_ISA
}  // namespace lanes
}  // namespace dithra
