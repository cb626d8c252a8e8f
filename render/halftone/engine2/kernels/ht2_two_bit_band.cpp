// The two-bit band drivers: one body, the diffusion of the ratio and form
// fixed for the page by the template argument.
#include "render/halftone/engine2/kernels/ht2_dot_size.h"
#include "render/halftone/engine2/kernels/ht2_frame.h"
#include "render/halftone/engine2/kernels/ht2_lane_forms.h"
#include "render/halftone/engine2/kernels/ht2_two_bit.h"
#include "render/halftone/kernels/lead_in.h"
#include "render/halftone/kernels/two_bit_tables.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr int32_t kInkOrder[kHt2Inks] = {4, 5, 6, 0, 1, 2, 7, 3};

void RewriteDotTables(HtEngine2& e) {
  Ht2BlendDotTablesByRow(e.band.lineY, e.tables.greyDotTables, e.tables.verticalRamp, e.tables.verticalBounds);
}

template <Ht2BandLinesRoutine kLines>
uint32_t RunTwoBitBand(HtEngine2& e) {
  Ht2Frame f;
  uint32_t code = BeginHt2Band(e, RewriteDotTables, &f);
  if (code != kOk) return code;
  const bool diffuse = e.mode == 1;
  // An empty band writes nothing: past here its head could read a pixel
  // outside it and its first byte would be stored back from the leading
  // bits. Its diffused inks still draw their noise, as their routines do
  // for a line without pairs, so later bands get the same noise.
  if (e.band.width == 0) {
    Ht2DrawEmptyLineNoise(e, diffuse);
    return kOk;
  }
  const DotCodeMasks masks = GetDotCodeMasks();
  const Ht2BandFields& b = e.band;
  const int16_t* cells = reinterpret_cast<const int16_t*>(e.tables.matrix.cells);
  const Ht2Head head = PlaceHt2Head(b.bitOffset, b.xStart, f.pattern);
  if (head.pair) {
    // One input pixel of each line for both positions of the pair, every
    // ink by the matrix (the diffused ones too, taking and leaving no error).
    uint32_t greys[4];
    TakeHt2HeadPair(e, &f, greys);
    BlockThresholds thresholds{};
    Ht2LookupBlockThresholds(static_cast<int32_t>(b.xStart), greys, f.zones, e.edgeZones, f.set, e.tables.greyDotTables,
                             &thresholds);
    const uint32_t first = b.bitOffset - 1;
    PickDotSize(cells, f.matrixIndex, f.words, masks.small + first, masks.medium + first, masks.large + first,
                thresholds);
  }
  if (b.bitOffset != 0) Ht2KeepLeadingOutputBits(f.planes, b.bitOffset, b.lineCount, f.words);
  f.x = head.x;
  f.position = head.position;
  f.pairPhase = head.pairPhase;
  // A head that took the band's only pixel leaves the walk no zone: the cut
  // from x = xEnd is empty wherever that falls.
  code = ClipEdgeZones(e, f.x, &f.zones);
  if (code != kOk) return code;
  code = ConvertLinesToGrey(e, f.pairPhase, f.x, f.input);
  if (code != kOk) return code;

  // The matrix inks and the diffused ones each take their lines together.
  Ht2InkLine diffused[kHt2Inks], matrix[kHt2Inks];
  int32_t diffusedCount = 0, matrixCount = 0;
  for (const int32_t k : kInkOrder) {
    const int32_t slot = kHt2InkSlot[k];
    Ht2InkLine line;
    line.cutZones = &f.zones;
    line.edgeZones = &e.edgeZones;
    line.words[0] = f.words[2 * k];
    line.words[1] = f.words[2 * k + 1];
    line.slotTables = e.tables.greyDotTables[slot][0];
    line.set = f.set;
    line.matrixIndex = f.matrixIndex[k];
    line.greyLine = Ht2GreyLine(e);
    line.out[0] = f.planes[2 * k];
    line.out[1] = f.planes[2 * k + 1];
    line.position = f.position;
    line.rowA = e.errorRows[slot][0];
    line.rowB = e.errorRows[slot][1];
    line.small = masks.small;
    line.medium = masks.medium;
    line.large = masks.large;
    if (diffuse && k >= 4 && k <= 6) {
      diffused[diffusedCount++] = line;
    } else {
      matrix[matrixCount++] = line;
    }
  }
  kLines(e, diffused, diffusedCount, matrix, matrixCount);
  return kOk;
}

// The plain routines, ink after ink.
template <Ht2InkLineRoutine kDiffuse>
void InkAfterInk(HtEngine2& e, const Ht2InkLine* diffused, int32_t diffusedCount, const Ht2InkLine* matrix,
                 int32_t matrixCount) {
  for (int32_t i = 0; i < diffusedCount; ++i) kDiffuse(e, diffused[i]);
  for (int32_t i = 0; i < matrixCount; ++i) Ht2ThresholdLine2Bit(e, matrix[i]);
}

}  // namespace

Ht2Kernel Ht2TwoBitBandKernel(uint32_t ratioClass, KernelForm form) {
  // Rows: the forms in KernelForm's order; columns: ratio classes 0..2.
  static const Ht2Kernel kKernels[kKernelForms][3] = {
      {RunTwoBitBand<InkAfterInk<Ht2Line2BitRatio11>>, RunTwoBitBand<InkAfterInk<Ht2Line2BitRatio21>>,
       RunTwoBitBand<InkAfterInk<Ht2Line2BitRatio41>>},
      {RunTwoBitBand<Ht2BandLines2BitRatio11Sse41>, RunTwoBitBand<Ht2BandLines2BitRatio21Sse41>,
       RunTwoBitBand<Ht2BandLines2BitRatio41Sse41>},
      {RunTwoBitBand<Ht2BandLines2BitRatio11Avx2>, RunTwoBitBand<Ht2BandLines2BitRatio21Avx2>,
       RunTwoBitBand<Ht2BandLines2BitRatio41Avx2>},
      {RunTwoBitBand<Ht2BandLines2BitRatio11Avx512>, RunTwoBitBand<Ht2BandLines2BitRatio21Avx512>,
       RunTwoBitBand<Ht2BandLines2BitRatio41Avx512>},
  };
  const int32_t f = static_cast<int32_t>(form);
  if (ratioClass > 2 || f < 0 || f >= kKernelForms) return nullptr;
  return kKernels[f][ratioClass];
}

// The form is fixed for the process at the first band of each ratio.
uint32_t Ht2Band2BitRatio11(HtEngine2& e) {
  static const Ht2Kernel inForm = Ht2TwoBitBandKernel(0, ChosenKernelForm());
  return inForm(e);
}

uint32_t Ht2Band2BitRatio21(HtEngine2& e) {
  static const Ht2Kernel inForm = Ht2TwoBitBandKernel(1, ChosenKernelForm());
  return inForm(e);
}

uint32_t Ht2Band2BitRatio41(HtEngine2& e) {
  static const Ht2Kernel inForm = Ht2TwoBitBandKernel(2, ChosenKernelForm());
  return inForm(e);
}

void Ht2KeepLeadingOutputBits(uint8_t* const planes[16], uint32_t keep, uint32_t lineCount, uint32_t words[16]) {
  MergeLeadingPixels8(planes, static_cast<int32_t>(keep), GetTwoBitTables().shift, lineCount, words);
}

}  // namespace dithra
