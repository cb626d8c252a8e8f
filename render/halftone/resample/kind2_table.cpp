/*
 * Rebuilds an ink table by adjusting each node's colour and looking the result up in the old
 * table. Rows are made in small stack buffers and copied into a fresh block, so the old table
 * stays whole while it is still being read. InstallInkTable then swaps the blocks as the last
 * step.
 */
#include "render/halftone/resample/kind2_table.h"

#include <cstring>

#include "render/halftone/adjust/node_adjusters.h"
#include "render/halftone/resample/grid_axes.h"
#include "render/halftone/resample/ink_grid_interpolation.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

bool UsesToneCurve(const LutSeparation& s) {
  // Version '3' uses the curve whatever it holds; from '5' on, a first entry of 255 switches it
  // off.
  return s.tableVersion == '3' || (s.tableVersion >= '5' && s.toneCurve[0] < 255);
}

// The colour table's adjustments on one node colour (R, G, B at 1, 2, 3).
void AdjustNode(const LutSeparation& s, uint8_t* px) {
  // The adjusters work on the complement of R, G and B, each on the result of the one before, so
  // their order matters.
  CmyNode n{255 - px[1], 255 - px[2], 255 - px[3]};
  if (UsesToneCurve(s)) CorrectGreyShare(n, s.toneCurve);
  ReduceDominant(n, s.densityAdjust[0], s.densityAdjust[1], s.densityAdjust[2]);
  ReduceSecondary(n, s.legacyAdjust[0], s.legacyAdjust[1], s.legacyAdjust[2]);
  ShiftHue(n, s.hueAdjust[0], s.hueAdjust[1], s.hueAdjust[2]);
  px[1] = static_cast<uint8_t>(255 - n.c);
  px[2] = static_cast<uint8_t>(255 - n.m);
  px[3] = static_cast<uint8_t>(255 - n.y);
}

}  // namespace

uint32_t InstallInkTable(HtParamRecord& r, MemBlock freshBlock, uint8_t* fresh) {
  const uint32_t code = HtMemRelease(r.inkTableBlock);
  // Cleared before the code is looked at, so that a failed release leaves no pointer to the old
  // block. The fresh block is taken over either way: installed or released.
  r.inkTable = nullptr;
  r.inkTableBlock = nullptr;
  if (code != kOk) {
    HtMemRelease(freshBlock);
    return code;
  }
  r.inkTable = fresh;
  r.inkTableBlock = freshBlock;
  return kOk;
}

uint32_t AdjustKind2Table(LutSeparation& s) {
  if (!s.record) return kBadData;
  HtParamRecord& r = *s.record;
  const GridAxes grid = InkGridAxes(r);
  // The limits of 8 inks and 17 third-axis nodes match the row buffers below; a larger grid would
  // overrun them.
  if (r.inkCount > 8 || r.gridB > 17 || CheckGridAxes(grid) != kOk || grid.size[3] != 1) return kBadData;
  const uint32_t space = s.icc.spaceKind;
  if (space != kIccNone && space != kIccLab && space != kIccRgb) return kBadData;

  const uint32_t nr = grid.size[0], ng = grid.size[1], nb = grid.size[2], inks = r.inkCount;
  MemBlock block = nullptr;
  void* address = nullptr;
  uint32_t code = HtMemAllocLocked(uint64_t{nr} * ng * nb * inks, 1, &block, &address);
  if (code != kOk) return code;
  auto* fresh = static_cast<uint8_t*>(address);

  // One row of at most 17 nodes of at most 8 inks.
  uint8_t pixels[17 * 4];
  uint8_t inksOut[17 * 8];
  // Without the adjustment each node is looked up at its own position, where one corner has the
  // full weight, and so gets its old inks back.
  const bool adjust = s.sep.kind == 2 && s.sep.sepMode == 0;
  // The gray table takes the diagonal only where it can be placed in the
  // table's own colour space; with a Lab profile the diagonal keeps the
  // interpolated inks.
  const bool grayDiagonal = r.grayAxisFlag == 1 && s.tableVersion != '1' && space != kIccLab && s.grayTable;
  for (uint32_t i = 0; i < nr; ++i) {
    for (uint32_t j = 0; j < ng; ++j) {
      for (uint32_t k = 0; k < nb; ++k) {
        uint8_t* px = pixels + 4 * k;
        px[0] = 0, px[1] = r.nodesR[i], px[2] = r.nodesG[j], px[3] = r.nodesB[k];
        if (adjust) AdjustNode(s, px);
      }
      if (InterpolateGrid(grid, kWorkingLayout, nb, pixels, inksOut) != kOk) {
        HtMemRelease(block);
        return kMissingResource;
      }
      uint8_t* row = fresh + (uint64_t{i} * ng + j) * nb * inks;
      std::memcpy(row, inksOut, uint64_t{nb} * inks);
      // The diagonal goes by node index, not by position, and i < nb guards a shorter third axis.
      // With 4 inks, i = j = 2 overwrites bytes 8 to 11 of the row with the same bytes of the gray
      // table.
      if (grayDiagonal && i == j && i < nb) std::memcpy(row + uint64_t{i} * inks, s.grayTable + uint64_t{i} * inks, inks);
    }
  }
  // From here on grid.table points at the released block and must not be read.
  return InstallInkTable(r, block, fresh);
}

}  // namespace dithra
