// The one-bit band kernels: the frame, the head, the grey line, then the
// eight ink lines in the order 4, 5, 6, 0, 1, 2, 7, 3.
#include "render/halftone/engine2/kernels/ht2_frame.h"
#include "render/halftone/engine2/kernels/ht2_one_bit.h"
#include "render/halftone/kernels/one_bit_lead_in.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr int32_t kInkOrder[kHt2Inks] = {4, 5, 6, 0, 1, 2, 7, 3};

void RewriteLevelSet(HtEngine2& e) {
  BlendVerticalLevelSet(e.band.lineY, e.tables.greyLevelTables, e.tables.verticalRamp, e.tables.verticalBounds);
}

const int16_t* Cells(const HtEngine2& e) { return reinterpret_cast<const int16_t*>(e.tables.matrix.cells); }

uint32_t RunOneBitBand(HtEngine2& e, bool diffuseMiddleInks) {
  Ht2Frame f;
  uint32_t code = BeginHt2Band(e, RewriteLevelSet, &f);
  if (code != kOk) return code;
  // An empty band writes nothing: past here its head could read a pixel
  // outside it and its first byte would be stored back from the leading
  // bits. Its diffused inks still draw their noise.
  if (e.band.width == 0) {
    Ht2DrawEmptyLineNoise(e, diffuseMiddleInks);
    return kOk;
  }
  const OneBitTables& tables = GetHt2OneBitTables();
  const Ht2BandFields& b = e.band;
  const Ht2Head head = PlaceHt2Head(b.bitOffset, b.xStart, f.pattern);
  if (head.pair) {
    uint32_t greys[4];
    TakeHt2HeadPair(e, &f, greys);
    int32_t levels[32];
    LookupZoneLevels(static_cast<int32_t>(b.xStart), greys, f.zones, e.edgeZones, f.set, e.tables.greyLevelTables,
                     levels);
    CompareHeadPair(Cells(e), f.matrixIndex, f.words, tables.positionMask[b.bitOffset - 1],
                    tables.positionMask[b.bitOffset], levels);
  }
  if (b.bitOffset != 0) MergeHeadBits(f.planes, b.bitOffset, b.lineCount, f.words);
  f.x = head.x;
  f.position = head.position;
  f.pairPhase = head.pairPhase;
  code = ClipEdgeZones(e, f.x, &f.zones);
  if (code != kOk) return code;
  code = ConvertLinesToGrey(e, f.pairPhase, f.x, f.input);
  if (code != kOk) return code;

  for (const int32_t k : kInkOrder) {
    const int32_t slot = kHt2InkSlot[k];
    const Ht2OneBitLine line{&f.zones,     &e.edgeZones, e.tables.greyLevelTables[slot],
                             f.set,        f.x,          f.position,
                             {f.words[2 * k], f.words[2 * k + 1]},
                             Ht2GreyLine(e), {f.planes[2 * k], f.planes[2 * k + 1]},
                             b.bitOffset,  b.width,      &tables};
    if (diffuseMiddleInks && k >= 4 && k <= 6) {
      const Ht2DiffusionInputs in{e.errorRows[slot][1], e.tables.diffusionThresholds, NextRandom(&e.random)};
      Ht2Line1BitDiffuse(line, in);
    } else {
      Ht2Line1BitMatrix(line, Cells(e), f.matrixIndex[k], f.wrapMask);
    }
  }
  return kOk;
}

}  // namespace

const OneBitTables& GetHt2OneBitTables() {
  static const OneBitTables tables = [] {
    OneBitTables t;
    BuildOneBitTables(&t);
    return t;
  }();
  return tables;
}

uint32_t Ht2Band1BitRatio11(HtEngine2& e) { return RunOneBitBand(e, false); }
uint32_t Ht2Band1BitRatio21(HtEngine2& e) { return RunOneBitBand(e, e.mode == 1); }

void CompareHeadPair(const int16_t* cells, const uint32_t matrixIndex[8], uint32_t words[16], uint32_t m0,
                     uint32_t m1, const int32_t levels[32]) {
  // The first engine's lead-in test reads value 2 of each pixel of a level record.
  LevelRecord record{};
  for (int32_t s = 0; s < kHt2Inks; ++s) {
    for (int32_t j = 0; j < 4; ++j) record.v[12 * s + 3 * j + 2] = static_cast<uint32_t>(levels[4 * s + j]);
  }
  PickLeadInDots8(matrixIndex, cells, words, m0, m1, record);
}

void MergeHeadBits(uint8_t* const planes[16], uint32_t bitOffset, uint32_t lineCount, uint32_t words[16]) {
  MergeLeadingBits8(planes, static_cast<int32_t>(bitOffset), GetHt2OneBitTables().bitPosition, lineCount, words);
}

}  // namespace dithra
