// The band front: the band record into the work block, the band rules
// and the driver chosen for the page.
#include "render/halftone/engine1/ht_engine1.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// Takes one band of a page from the caller to the page's driver. HtEngine1Band stores the
// arguments in the work block, has ValidateBand check them and then calls e.driver, so the engine
// must already have its work block and driver. ChooseBandDriver maps output depth, ratio code and
// ink count to a driver; its result is not null, since unserved combinations get a function that
// does nothing or one that refuses.
uint32_t NoBandWork(HtEngine1Work&) { return kOk; }
uint32_t RefuseRatio(HtEngine1Work&) { return kBadArgument; }

// The cast makes values from 2^31 up negative, but the divisors used here are powers of two, so
// the test for a zero remainder still holds.
bool MultipleOf(uint32_t value, int32_t n) { return static_cast<int32_t>(value) % n == 0; }

// Codes 1, 3, 7 and 15 ask for starts at multiples of 2, 4, 8 and 16. For code 3, four one-bit
// pixels fill half a byte, so offsets 0 and 4 pass; four two-bit pixels fill a whole byte, so only
// 0 does.
uint32_t CheckInterleave(const HtEngine1Work& w) {
  switch (w.interleaveCode) {
    case -1:
      return w.outBits == 2 ? kOk : kBadArgument;
    case 0:
      return kOk;
    case 1:
      return MultipleOf(w.band.xStart, 2) && MultipleOf(w.band.bitOffset, 2) ? kOk : kBadArgument;
    case 3:
      if (!MultipleOf(w.band.xStart, 4)) return kBadArgument;
      if (w.outBits == 1) return w.band.bitOffset == 0 || w.band.bitOffset == 4 ? kOk : kBadArgument;
      return w.band.bitOffset == 0 ? kOk : kBadArgument;
    case 7:
      return MultipleOf(w.band.xStart, 8) && w.band.bitOffset == 0 ? kOk : kBadArgument;
    case 15:
      return MultipleOf(w.band.xStart, 16) && w.band.bitOffset == 0 ? kOk : kBadArgument;
    default:
      return kBadArgument;
  }
}

uint32_t CheckDepthAndRatio(const HtEngine1Work& w) {
  const int32_t inks = w.inkCount;
  if (w.outBits == 1) {
    if (w.ratioCode != 0 && w.ratioCode != 2) return kBadArgument;
    if (w.ratioCode == 0 && ((inks != 4 && inks != 8) || w.mode != 3)) return kBadArgument;
    // Reached with ratio 2 only for these ink counts, since ratio 0 has already refused them.
    if ((inks == 6 || inks == 7) && w.mode != 3) return kBadArgument;
    return kOk;
  }
  if (w.outBits == 2) return w.ratioCode <= 3 ? kOk : kBadArgument;
  return kBadArgument;
}

}  // namespace

uint32_t ValidateBand(const HtEngine1Work& w) {
  if (w.mode != 1 && w.mode != 3) return kBadArgument;
  if (CheckInterleave(w) != kOk) return kBadArgument;
  if (w.dualOutput > 1) return kBadArgument;
  // In 64 bits: a start and width near 2^32 must not wrap into range.
  if (uint64_t{w.band.xStart} + w.band.width > w.maxWidth) return kBadArgument;
  // Must come before the bit offset test: it limits outBits to 1 or 2, which keeps 8 / outBits
  // from dividing by zero.
  if (CheckDepthAndRatio(w) != kOk) return kBadArgument;
  if (w.band.lineCount != 1 && w.band.lineCount != 2) return kBadArgument;
  if (static_cast<int32_t>(w.band.bitOffset) < 0 || w.band.bitOffset >= 8 / w.outBits) return kBadArgument;
  if (!w.band.inLines || !w.band.inLines[0] || (w.band.lineCount == 2 && !w.band.inLines[1])) return kBadArgument;
  if (!w.band.outLines || !w.band.outLines[0] ||
      ((w.band.lineCount == 2 || w.dualOutput == 1) && !w.band.outLines[1])) {
    return kBadArgument;
  }
  return kOk;
}

BandDriver ChooseBandDriver(uint32_t outBits, uint32_t ratioCode, int32_t inkCount) {
  const bool four = inkCount == 4, eight = inkCount == 8, sixOrSeven = inkCount == 6 || inkCount == 7;
  // Tested before the ratio, so five inks with an unknown ratio code get NoBandWork, which returns
  // kOk, and not RefuseRatio.
  if (!four && !eight && !sixOrSeven) return NoBandWork;
  if (outBits == 1) {
    switch (ratioCode) {
      case 0:
        return four ? Ht1Band1BitMode0Ink4 : eight ? Ht1Band1BitMode0Ink8 : NoBandWork;
      case 2:
        return four ? Ht1Band1BitMode2Ink4 : eight ? Ht1Band1BitMode2Ink8 : Ht1BandRejectInk67;
      default:
        return RefuseRatio;
    }
  }
  if (outBits == 2) {
    if (sixOrSeven && ratioCode <= 3) return Ht1BandRejectInk67;
    switch (ratioCode) {
      case 0:
        return four ? Ht1Band2BitMode0Ink4 : Ht1Band2BitMode0Ink8;
      case 1:
        return four ? Ht1Band2BitMode1Ink4 : Ht1Band2BitMode1Ink8;
      case 2:
        return four ? Ht1Band2BitMode2Ink4 : Ht1Band2BitMode2Ink8;
      case 3:
        return four ? Ht1Band2BitMode3Ink4 : Ht1Band2BitMode3Ink8;
      default:
        return RefuseRatio;
    }
  }
  return RefuseRatio;
}

uint32_t HtEngine1Band(HtEngine1& e, const BandArgs& band) {
  if ((e.readyCode != kReadyOneBit && e.readyCode != kReadyTwoBit) || !e.work || !e.driver) return kBadData;
  HtEngine1Work& w = *e.work;
  w.band = band;
  w.endX = band.xStart + band.width;
  w.previousLine = w.lastLine;
  // The line sequence moves on before validation, so a refused band also becomes lastLine.
  w.lastLine = static_cast<int32_t>(band.y);

  uint32_t code = ValidateBand(w);
  if (code != kOk) return code;
  if (e.recordCount != 1 && e.recordCount != 2) return kBadData;
  // The input pair lives for this call only.
  uint8_t* inPair[2] = {band.inLines[0], band.lineCount == 2 ? band.inLines[1] : band.inLines[0]};
  // With one line both entries point to it. The work block outlives this local array, which is why
  // the pointer is cleared after the driver returns.
  w.band.inLines = inPair;
  code = e.driver(w);
  w.band.inLines = nullptr;
  return code;
}

}  // namespace dithra
