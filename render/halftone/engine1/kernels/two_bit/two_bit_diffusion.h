// What the two-bit error-diffusion kernels share: the running state of a
// stage, the noise chunk both stages draw from, the block of four pixels
// with its codes in the plane's output words, and the frame of a kernel's
// line (large dots by the matrix, then the medium and the small stage).
#pragma once

#include <cstdint>

#include "render/halftone/engine1/kernels/two_bit/two_bit_line.h"
#include "render/halftone/support/random_state.h"

namespace dithra {

struct DiffusionStage {
  int32_t carry = 0;      // to the next block's first input (p0 or its sum)
  int32_t carryLow = 0;   // to the next block's third input (p2 or its sum)
  int32_t pendLeft = 0;   // stored by the next block at its column - 2
  int32_t pendNext = 0;   // part of the next block's pendLeft
  int32_t pendRight = 0;  // base of the next block's store at its column - 1
  int32_t idleCount;
  uint32_t history = 0;   // four decision bits per pixel-by-pixel block, newest low
  explicit DiffusionStage(int32_t idle) : idleCount(idle) {}
};

// A 16-bit chunk N of the generator word X, four bits per stage step.
struct BlockNoise {
  uint32_t n = 0;
  uint32_t x;
  explicit BlockNoise(uint32_t seed) : x(seed) {}
  void Step(uint32_t multiplier) {
    n >>= 4;
    if (n == 0) {
      x = x * multiplier - 1u;
      n = x >> 16;
    }
  }
};

// The four pixels of a block in the output words: p0, p1 on line 0 at
// positions p and p + 1, p2, p3 on line 1.
class BlockCodes {
 public:
  explicit BlockCodes(TwoBitWords& words) : words_(words) {}
  BlockCodes(TwoBitWords& words, const TwoBitLineArgs&) : words_(words) {}
  // Bit of pixel k's position: p0 and p2 at the pair's first position, p1
  // and p3 at its second.
  int32_t Shift(int32_t k) const { return words_.pairShift() + ((k & 1) ? 0 : 2); }
  void Or(uint32_t code, int32_t k) { words_.word(k >> 1) |= code << Shift(k); }
  // By the drivers' mask lists.
  uint32_t Mask(const uint32_t* masks, int32_t k) const { return masks[words_.position() + (k & 1)]; }
  void Or(const uint32_t* masks, int32_t k) { Word(k) |= Mask(masks, k); }
  uint32_t& Word(int32_t k) { return words_.word(k >> 1); }
  // Code 2 or 3: the medium bit.
  bool HasMedium(int32_t k) const { return MediumBit(k) != 0; }
  uint32_t MediumBit(int32_t k) const { return (words_.word(k >> 1) >> Shift(k) >> 1) & 1u; }
  // The pixel-by-pixel decision without a branch on its outcome: a pixel
  // with the medium bit counts as dotted; any other is dotted (code ORed in)
  // when u is above the limit. Its bit goes to `bits`; u loses one dot when set.
  int32_t Decide(int32_t k, int32_t u, int32_t limit, uint32_t code, uint32_t* bits) {
    const uint32_t has = MediumBit(k);
    const uint32_t fire = static_cast<uint32_t>(u > limit) & (has ^ 1u);
    words_.word(k >> 1) |= (code & (0u - fire)) << Shift(k);
    const uint32_t b = has | fire;
    *bits |= b << k;
    return u - static_cast<int32_t>(kOneDot & (0u - b));
  }
  bool AnyMedium() const {
    const uint32_t pair = 0xAu << words_.pairShift();  // the medium bits of both positions
    return ((words_.word(0) | words_.word(1)) & pair) != 0;
  }

 private:
  TwoBitWords& words_;
};

// The codes of a block while it is decided, in a value of its own (laid
// out by BlockCodeShift) that the block walk ORs into the words afterwards:
// the kernel's reads and writes of its codes stay in a register.
class BlockCodeBits {
 public:
  static constexpr int32_t Shift(int32_t k) { return BlockCodeShift(k); }
  void Or(uint32_t code, int32_t k) { bits_ |= code << Shift(k); }
  // Code 2 or 3: the medium bit.
  uint32_t MediumBit(int32_t k) const { return (bits_ >> (Shift(k) + 1)) & 1u; }
  bool HasMedium(int32_t k) const { return MediumBit(k) != 0; }
  bool AnyMedium() const { return (bits_ & 0xAAu) != 0; }
  // As BlockCodes::Decide: a pixel with the medium bit counts as dotted;
  // any other is dotted (code ORed in) when u is above the limit. Its bit
  // goes to `bits`; u loses one dot when set. The next pixel waits on the
  // returned u, so it is a choice between u and u less a dot made by the
  // comparison alone; the medium bit, known before u, picks last.
  int32_t Decide(int32_t k, int32_t u, int32_t limit, uint32_t code, uint32_t* bits) {
    const uint32_t has = MediumBit(k);
    const uint32_t above = static_cast<uint32_t>(u > limit);
    const int32_t less = u - static_cast<int32_t>(kOneDot);
    const int32_t byLimit = above ? less : u;
    bits_ |= (code & (0u - (above & (has ^ 1u)))) << Shift(k);
    *bits |= (has | above) << k;
    return has ? less : byLimit;
  }
  uint32_t value() const { return bits_; }

 private:
  uint32_t bits_ = 0;
};

// Entry of the threshold table for a block sum (sums past 16383 read the last entry).
inline int32_t DiffusionThreshold(const HtEngine1Work& w, int32_t s) {
  uint32_t i = static_cast<uint32_t>(s) >> 6;
  if (i > 255) i = 255;
  return static_cast<int32_t>(w.thresholds[i]);
}

enum class DiffusionPass { kMedium, kSmall };

// A kernel's spread of a block that sets no dot: `total` (what came in, or
// that with the block's sum) to the error line and the stage's state.
using NoDotSpread = void (*)(DiffusionStage& st, int32_t* errors, int32_t x, int32_t total);

// A stage's empty block: while idle blocks are left, what came in (the
// error at x and x + 1 and both carries) is spread as a block without a dot
// spreads it; from then on the handed-down error is dropped.
template <NoDotSpread kNoDot>
inline void EmptyBlock(DiffusionStage& st, int32_t* e, int32_t x) {
  if (st.idleCount > 0) {
    --st.idleCount;
    kNoDot(st, e, x, e[x] + e[x + 1] + st.carry + st.carryLow);
    return;
  }
  e[x - 2] = 0;
  e[x - 1] = 0;
  st.pendLeft = 0;
  st.pendNext = 0;
  st.carry = 0;
}

// Two blocks decided pixel by pixel that several kernels decide alike: the
// input of each pixel in turn, where the four errors go and the stage's
// history. `decide(k, u, &bits)` is the kernel's decision of pixel k on
// input u: it sets the pixel's bit in bits where the pixel is dotted (or
// counts as dotted) and returns u, less a dot if so.
//
// A dark block: p2's error a quarter down and a quarter on, less and more a
// thirty-second (the darker regimes of every ratio code and halftone mode).
template <typename Decide>
inline void DarkBlock(DiffusionStage& st, int32_t* e, int32_t x, const int32_t* a, Decide decide) {
  const DiffusionStage was = st;
  uint32_t bits = 0;
  const int32_t u0 = decide(0, a[0] + e[x] + was.carry, &bits);
  const int32_t u1 = decide(1, a[1] + e[x + 1] + (u0 >> 3) + (u0 >> 2), &bits);
  const int32_t u2 = decide(2, a[2] + was.carryLow + (u0 >> 3) + (u0 >> 2) + (u1 >> 2), &bits);
  const int32_t u3 = decide(3, a[3] + (u0 >> 2) + (u1 >> 2) + (u2 >> 2) + (u2 >> 5), &bits);
  e[x - 2] = was.pendLeft;
  e[x - 1] = was.pendRight + (u2 >> 2) - (u2 >> 5);
  st.pendLeft = was.pendNext + (u2 >> 2) + (u2 >> 5) + (u3 >> 3);
  st.pendNext = u3 >> 2;
  st.pendRight = (u2 >> 2) - (u2 >> 5) + (u3 >> 2);
  st.carry = (u1 >> 2) + (u3 >> 3);
  st.carryLow = (u1 >> 2) + (u3 >> 2);
  st.history = (was.history << 4) | bits;
}

// A block whose p2 error splits by its dot: half on to p3 and a quarter
// down, or three eighths each where p2 is dotted and noise bit 1 (of n) is
// set (ratio code 0's PerPixel, halftone mode 2's heavier blocks).
template <typename Decide>
inline void SplitBlock(DiffusionStage& st, int32_t* e, int32_t x, const int32_t* a, uint32_t n, Decide decide) {
  const DiffusionStage was = st;
  uint32_t bits = 0;
  const int32_t u0 = decide(0, a[0] + e[x] + was.carry, &bits);
  const int32_t u1 = decide(1, a[1] + e[x + 1] + (u0 >> 1), &bits);
  const int32_t u2 = decide(2, a[2] + was.carryLow + (u0 >> 2) + (u1 >> 2), &bits);
  int32_t on = u2 >> 1, down = u2 >> 2;
  if ((bits & 4) != 0 && (n & 2) != 0) on = down = (u2 >> 2) + (u2 >> 3);
  const int32_t u3 = decide(3, a[3] + on + (u1 >> 3) + (u0 >> 3), &bits);
  e[x - 2] = was.pendLeft;
  e[x - 1] = was.pendRight + (u0 >> 3) + down;
  st.pendLeft = was.pendNext + (u2 >> 3) + (u3 >> 2);
  st.pendNext = u3 >> 3;
  st.pendRight = (u2 >> 3) + (u3 >> 3);
  st.carry = (u1 >> 2) + (u1 >> 3) + (u3 >> 2);
  st.carryLow = (u1 >> 2) + (u3 >> 2);
  st.history = (was.history << 4) | bits;
}


// The state of one kernel's line: its arguments, the output words, the
// noise and the two stages, each with its idle count.
struct DiffusionLine {
  DiffusionLine(const TwoBitLineArgs& a, int32_t idle)
      : a_(a), w_(*a.work), words_(a), noise_(NextRandom(&a.work->randomState)), medium_(idle), small_(idle) {}

  // The stages' pending values go to the error lines at the final column.
  void StorePending() {
    const int32_t end = FinalColumn(*a_.window);
    a_.mediumErrors[end - 2] = medium_.pendLeft;
    a_.mediumErrors[end - 1] = medium_.pendRight;
    a_.smallErrors[end - 2] = small_.pendLeft;
    a_.smallErrors[end - 1] = small_.pendRight;
  }

  const TwoBitLineArgs& a_;
  const HtEngine1Work& w_;
  TwoBitWords words_;
  BlockNoise noise_;
  DiffusionStage medium_;
  DiffusionStage small_;
};

// The frame of a kernel that decides a block's codes in a register
// (BlockCodeBits). Kernel supplies, by CRTP so each call is inlined:
//   static void Empty(DiffusionStage&, int32_t* errors, int32_t x);
//   template <DiffusionPass> void RunStage(DiffusionStage&, int32_t* errors,
//       int32_t x, const DotValues* px, BlockCodeBits& codes);
// A blank block empties both stages; any other gets its large dots by the
// matrix, then the medium and the small stage.
template <typename Kernel>
class RegisterDiffusionFrame : protected DiffusionLine {
 public:
  using DiffusionLine::DiffusionLine;

  void Run() {
    Kernel& kernel = static_cast<Kernel&>(*this);
    ForEachBlock(a_, words_, [&](int32_t x, bool blank, const DotValues* px, const int16_t* cells) -> uint32_t {
      if (blank) {
        Kernel::Empty(medium_, a_.mediumErrors, x);
        Kernel::Empty(small_, a_.smallErrors, x);
        return 0;
      }
      BlockCodeBits codes;
      for (int32_t k = 0; k < 4; ++k) {
        codes.Or(3u & (0u - static_cast<uint32_t>(px[k].v[2] > BlockCell(cells, k))), k);
      }
      kernel.template RunStage<DiffusionPass::kMedium>(medium_, a_.mediumErrors, x, px, codes);
      kernel.template RunStage<DiffusionPass::kSmall>(small_, a_.smallErrors, x, px, codes);
      return codes.value();
    });
    words_.Finish(w_.band.bitOffset, w_.band.width);
    StorePending();
  }
};

// The frame of a kernel that keeps a block's codes in the output words
// (BlockCodes, codes_). Kernel supplies, by CRTP:
//   static void Empty(DiffusionStage&, int32_t* errors, int32_t x);
//   template <DiffusionPass> void RunStage(DiffusionStage&, int32_t* errors,
//       int32_t x, const DotValues* px);
// The noise steps before each stage (multiplier 17 for the medium, 9 for
// the small one).
template <typename Kernel>
class WordsDiffusionFrame : protected DiffusionLine {
 public:
  WordsDiffusionFrame(const TwoBitLineArgs& a, int32_t idle) : DiffusionLine(a, idle), codes_(words_, a) {}

  void Run() {
    Kernel& kernel = static_cast<Kernel&>(*this);
    ForEachBlock(a_, words_, [&](int32_t x, bool blank, const DotValues* px, const int16_t* cells) {
      if (blank) {
        Kernel::Empty(medium_, a_.mediumErrors, x);
        Kernel::Empty(small_, a_.smallErrors, x);
        return;
      }
      for (int32_t k = 0; k < 4; ++k) {
        if (px[k].v[2] > BlockCell(cells, k)) codes_.Or(a_.code3, k);
      }
      noise_.Step(17u);
      kernel.template RunStage<DiffusionPass::kMedium>(medium_, a_.mediumErrors, x, px);
      noise_.Step(9u);
      kernel.template RunStage<DiffusionPass::kSmall>(small_, a_.smallErrors, x, px);
    });
    words_.Finish(w_.band.bitOffset, w_.band.width);
    StorePending();
  }

 protected:
  BlockCodes codes_;
};

}  // namespace dithra
