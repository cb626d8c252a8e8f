// The band entry of the second engine: every test a band must pass, in
// order, then the kernel chosen when the engine was made.
#include "render/halftone/engine2/ht_engine2.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

bool MultipleOf(uint32_t v, int32_t n) { return static_cast<int32_t>(v) % n == 0; }

bool InterleaveFits(const HtEngine2& e, const BandArgs& b) {
  switch (e.interleaveCode) {
    case 0:
      return true;
    case 1:
      return MultipleOf(b.xStart, 2) && MultipleOf(b.bitOffset, 2);
    case 3:
      if (!MultipleOf(b.xStart, 4)) return false;
      return e.outBits == 1 ? (b.bitOffset == 0 || b.bitOffset == 4) : b.bitOffset == 0;
    case 7:
      return MultipleOf(b.xStart, 8) && b.bitOffset == 0;
    case 15:
      return MultipleOf(b.xStart, 16) && b.bitOffset == 0;
    default:
      return false;
  }
}

bool DepthAndRatioFit(const HtEngine2& e) {
  if (e.outBits == 1) return e.ratioClass == 1 || (e.ratioClass == 0 && e.mode == 3);
  if (e.outBits == 2) return e.ratioClass <= 2;
  return false;
}

}  // namespace

uint32_t CheckHt2Band(const HtEngine2& e, const BandArgs& b) {
  if (e.inkCount != 8) return kBadArgument;
  if (e.mode != 1 && e.mode != 3) return kBadArgument;
  if (!InterleaveFits(e, b)) return kBadArgument;
  // In 64 bits: a start near the top of the range must not wrap into the line.
  if (uint64_t{b.xStart} + b.width > e.lineWidth) return kBadArgument;
  if (!DepthAndRatioFit(e)) return kBadArgument;
  if (b.lineCount != 1 && b.lineCount != 2) return kBadArgument;
  if (b.bitOffset >= 8 / e.outBits) return kBadArgument;
  if (!b.inLines || !b.inLines[0] || (b.lineCount == 2 && !b.inLines[1])) return kBadArgument;
  if (!b.outLines || !b.outLines[0] || (b.lineCount == 2 && !b.outLines[1])) return kBadArgument;
  return kOk;
}

uint32_t Ht2Band(HtEngine2& e, const BandArgs& b) {
  // The band is stored before its tests: a refused band's line number is the
  // previous line of the next call, which decides whether the error rows
  // stay.
  Ht2BandFields& f = e.band;
  f.bitOffset = b.bitOffset;
  f.width = b.width;
  f.xEnd = b.xStart + b.width;
  f.prevLineY = f.lineY;
  f.xStart = b.xStart;
  f.lineCount = b.lineCount;
  f.planeStride = b.planeStride;
  f.lineY = b.y;
  f.outLines = b.outLines;
  uint32_t code = CheckHt2Band(e, b);
  if (code != kOk) return code;
  uint8_t* const pair[2] = {b.inLines[0], b.lineCount == 2 ? b.inLines[1] : b.inLines[0]};
  f.inLines = pair;
  code = e.kernel(e);
  f.inLines = nullptr;  // the pair lives only for this call
  return code;
}

}  // namespace dithra
