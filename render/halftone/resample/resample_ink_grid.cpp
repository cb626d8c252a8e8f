/*
 * Rebuilds an ink table by changing the colour of each node and looking it up again in the old
 * table. ResampleInkGrid checks the grid and gammas, gathers the blocks in a ResampleWork, and
 * picks one of two paths by selectionVersion: the whole node list at once with all stages, or row
 * by row with the colour adjustment alone. Both paths fill a fresh table and leave cleanup to the
 * caller. The old table is replaced after the adjustment state has been ended, because the
 * look-ups read it until then.
 */
#include "render/halftone/resample/resample_ink_grid.h"

#include <algorithm>
#include <initializer_list>
#include <cstring>

#include "render/halftone/color_tables/color_table_parts.h"
#include "render/halftone/resample/extra_gray.h"
#include "render/halftone/resample/gamma_matrix.h"
#include "render/halftone/resample/grid_axes.h"
#include "render/halftone/resample/ink_grid_interpolation.h"
#include "render/halftone/resample/kind2_table.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr uint32_t kLayoutCode = 3;  // the working layout as an input mode
// Given to BuildColorAdjust in place of the table's own gamma when selectionVersion is below 500.
constexpr uint32_t kOldTablesGamma = 150;

uint32_t Alloc(uint64_t size, MemBlock* block, uint8_t** address) {
  void* p = nullptr;
  const uint32_t code = HtMemAllocLocked(size, 1, block, &p);
  *address = static_cast<uint8_t*>(p);
  return code;
}

// Lets cleanup go on after a failure and still report the earliest one.
void KeepFirst(uint32_t& first, uint32_t code) {
  if (first == kOk) first = code;
}

// The scratch of the row-by-row path: one row of pixels, its inks and the
// two gamma tables, sized from the grid so that any row fits.
struct Scratch {
  uint8_t* rowPixels;
  uint32_t* decode;
  uint32_t* encode;
};
// For 17 nodes in a row this is 68 + 1024 + 2048 = 3140 bytes.
uint64_t ScratchBytes(uint32_t rowNodes) { return uint64_t{rowNodes} * 4 + 256 * 4 + 512 * 4; }
// The tables come first so that their 32-bit entries start at the block's base; the pixel bytes
// after them need no alignment.
Scratch ScratchParts(uint8_t* base) {
  auto* decode = reinterpret_cast<uint32_t*>(base);
  return Scratch{base + 256 * 4 + 512 * 4, decode, decode + 256};
}

uint32_t ResampleNodeList(LutSeparation& s, const SepParams& adjusted, const GridAxes& grid, const Scratch& scratch,
                          ResampleWork& w, uint8_t* fresh) {
  HtParamRecord& r = *s.record;
  uint32_t code = BuildColorAdjust(&adjusted, 0, kLayoutCode, &w.adjustState, s.gamma);
  if (code != kOk) return code;
  // Set only once the state exists. The early returns below free nothing, as FreeResampleBuffers
  // releases whatever w holds.
  w.adjustActive = 1;

  const uint64_t nodes = uint64_t{grid.size[0]} * grid.size[1] * grid.size[2];
  uint8_t* list = nullptr;
  uint8_t* output = nullptr;
  if ((code = Alloc(nodes * 4, &w.nodesBlock, &list)) != kOk) return code;
  if ((code = Alloc(nodes * r.inkCount, &w.outputBlock, &output)) != kOk) return code;
  uint8_t* px = list;
  for (uint32_t i = 0; i < grid.size[0]; ++i) {
    for (uint32_t j = 0; j < grid.size[1]; ++j) {
      // The third axis runs fastest, the order in which the table itself is stored, so output can
      // be copied to fresh as it is.
      for (uint32_t k = 0; k < grid.size[2]; ++k, px += 4) {
        px[1] = r.nodesR[i], px[2] = r.nodesG[j], px[3] = r.nodesB[k];
      }
    }
  }
  // Loses nothing: a checked grid has at most 64 nodes on each axis, 262144 together.
  const uint32_t count = static_cast<uint32_t>(nodes);
  // An id that names a table which is not there is a failure, not a skipped stage. Table A comes
  // before table B and the matrix stage, each reading the colours the last one left in the list.
  if (s.clutAId != kNoCodeId && (!s.clutA.clut || InterpolateClutBlockWith(*s.clutA.clut, kWorkingLayout, list, count) != kOk)) {
    return kMissingResource;
  }
  if (s.clutBId != kNoCodeId && (!s.clutB.clut || InterpolateClutBlockWith(*s.clutB.clut, kWorkingLayout, list, count) != kOk)) {
    return kMissingResource;
  }
  if (s.gammaClutId != kNoCodeId) {
    int32_t m[9];
    BuildGammaTables(scratch.decode, scratch.encode, s.gamma, s.clutGamma);
    CombineMatrices(s, m);
    ApplyGammaMatrix(list, scratch.decode, scratch.encode, m, count);
  }
  // Pure black and pure white, the first and last nodes, stay as they are.
  if (count > 2 && ApplyColorAdjust(w.adjustState, count - 2, list + 4, list + 4) != kOk) return kMissingResource;
  if (InterpolateGrid(grid, kWorkingLayout, count, list, output) != kOk) return kMissingResource;

  // Needs the adjustment state, so it has to run before the caller ends that state.
  if (r.extraGray) {
    code = RebuildExtraGray(s, adjusted, w.adjustState, kLayoutCode, r.extraGray->gamma);
    // 1024 is not an error here: the extra gray table is dropped and the rebuild goes on.
    if (code == 1024) {
      code = ReleaseExtraGray(r);
      if (code != kOk) return code;
    } else if (code != kOk) {
      return kLockFailed;
    }
  }
  std::memcpy(fresh, output, nodes * r.inkCount);
  return kOk;
}

// Works through one row of scratch pixels and writes the inks straight into the fresh table. The
// auxiliary tables, the matrix stage and the extra gray table are not touched on this path.
uint32_t ResampleRows(LutSeparation& s, const SepParams& adjusted, const GridAxes& grid, const Scratch& scratch,
                      ResampleWork& w, uint8_t* fresh) {
  HtParamRecord& r = *s.record;
  const uint32_t code = BuildColorAdjust(&adjusted, 0, kLayoutCode, &w.adjustState, kOldTablesGamma);
  if (code != kOk) return code;
  w.adjustActive = 1;

  const uint32_t nr = grid.size[0], ng = grid.size[1], nb = grid.size[2];
  uint8_t* out = fresh;
  for (uint32_t i = 0; i < nr; ++i) {
    for (uint32_t j = 0; j < ng; ++j) {
      uint8_t* px = scratch.rowPixels;
      for (uint32_t k = 0; k < nb; ++k, px += 4) {
        px[0] = 0, px[1] = r.nodesR[i], px[2] = r.nodesG[j], px[3] = r.nodesB[k];
      }
      // Not the black node of the first row nor the white node of the last.
      const bool firstRow = i == 0 && j == 0;
      const bool lastRow = i == nr - 1 && j == ng - 1;
      // With nb = 17 the first row adjusts nodes 1 to 16 and the last row nodes 0 to 15. A checked
      // grid has at least two nodes per axis, so these are different rows.
      const uint32_t from = firstRow ? 1 : 0;
      const uint32_t to = lastRow ? nb - 1 : nb;
      if (to > from && ApplyColorAdjust(w.adjustState, to - from, scratch.rowPixels + 4 * from,
                                        scratch.rowPixels + 4 * from) != kOk) {
        return kMissingResource;
      }
      if (InterpolateGrid(grid, kWorkingLayout, nb, scratch.rowPixels, out) != kOk) return kMissingResource;
      out += uint64_t{nb} * r.inkCount;
    }
  }
  return kOk;
}

}  // namespace

uint32_t FreeResampleBuffers(ResampleWork* w) {
  if (!w) return kOk;
  uint32_t first = kOk;
  for (MemBlock* block : {&w->newTableBlock, &w->nodesBlock, &w->outputBlock, &w->scratchBlock}) {
    // Each block is cleared even when its release fails, so a second call does not release it
    // again.
    if (*block) KeepFirst(first, HtMemRelease(*block));
    *block = nullptr;
  }
  uint32_t state = kOk;
  if (w->adjustActive == 1) {
    state = FreeColorAdjust(w->adjustState);
    w->adjustState = nullptr;
    w->adjustActive = 0;
  }
  return first != kOk ? first : state;
}

uint32_t ResampleInkGrid(LutSeparation& s) {
  if (!s.record) return kBadData;
  HtParamRecord& r = *s.record;
  const GridAxes grid = InkGridAxes(r);
  if (CheckGridAxes(grid) != kOk || grid.size[3] != 1) return kBadData;
  // Decides which stages run, and with them which gammas have to be valid.
  const bool fullPath = s.selectionVersion >= 500;
  // A gamma of 0 or below cannot shape a curve; 'gama' is a signed field.
  if (fullPath && static_cast<int32_t>(s.gamma) <= 0) return kBadData;
  // Tested only if the matrix stage will run, since nothing else here uses this gamma.
  if (fullPath && s.gammaClutId != kNoCodeId && static_cast<int32_t>(s.clutGamma) <= 0) return kBadData;

  // Zeroed so that cleanup is right at any point: blocks not yet allocated are null and the state
  // is not active.
  ResampleWork w{};
  uint8_t* scratchBase = nullptr;
  uint32_t code = Alloc(ScratchBytes(grid.size[2]), &w.scratchBlock, &scratchBase);
  if (code != kOk) return code;
  const Scratch scratch = ScratchParts(scratchBase);

  SepParams adjusted = s.sep;
  if (s.sep.kind == 2 && s.sep.sepMode == 0) {
    // Changes the copy, so the separation keeps its own value. The sum is capped from above only:
    // 30 + 40 becomes 50.
    adjusted.sepValues[3] = std::min(s.sep.sepValues[3] + s.chromaAdjust, 50);
  }

  uint8_t* fresh = nullptr;
  const uint64_t tableBytes = uint64_t{grid.size[0]} * grid.size[1] * grid.size[2] * r.inkCount;
  code = Alloc(tableBytes, &w.newTableBlock, &fresh);
  if (code == kOk) {
    code = fullPath ? ResampleNodeList(s, adjusted, grid, scratch, w, fresh)
                    : ResampleRows(s, adjusted, grid, scratch, w, fresh);
  }
  if (code != kOk) {
    // Its result is dropped in favour of the code that stopped the rebuild; the ink table has not
    // been replaced.
    FreeResampleBuffers(&w);
    return code;
  }

  // End the adjustment first: its failure leaves the old table in place.
  code = FreeColorAdjust(w.adjustState);
  // Cleared whatever the result, so that FreeResampleBuffers does not end the state a second time.
  w.adjustState = nullptr;
  w.adjustActive = 0;
  if (code != kOk) {
    FreeResampleBuffers(&w);
    return code;
  }
  const MemBlock freshBlock = w.newTableBlock;
  // InstallInkTable takes the block over, whether it succeeds or not; left in w it would be
  // released twice.
  w.newTableBlock = nullptr;
  code = InstallInkTable(r, freshBlock, fresh);
  const uint32_t rest = FreeResampleBuffers(&w);
  // A failure in rest is reported although the record already holds the new table.
  return code != kOk ? code : rest;
}

}  // namespace dithra
