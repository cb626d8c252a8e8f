/*
 * Rewrites a three-axis ink table so that each node holds the inks the table formerly gave for the
 * profile's output at that node. ApplyIccTable checks its input, chooses the 16-bit evaluation
 * positions and builds the limit curves in a work block; Rebuild then copies the table to gridCopy
 * and interpolates from that copy back into the table. The gray diagonal and the extra-gray table
 * follow when they apply. Node positions are changed last, because the rebuild still reads the old
 * ones at their old scale.
 */
#include "render/halftone/icc/apply_icc_table.h"

#include <cstring>

#include "render/halftone/icc/icc_grid_eval.h"
#include "render/halftone/icc/icc_grid_nodes.h"
#include "render/halftone/icc/icc_tetrahedral.h"
#include "render/halftone/resample/grid_axes.h"
#include "render/halftone/support/memory.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// A locked work block for the length of one call; released on every path,
// its release failure kept unless an earlier failure was.
class WorkBlock {
 public:
  // Copying is barred because two objects would each release the same block.
  WorkBlock(const WorkBlock&) = delete;
  WorkBlock& operator=(const WorkBlock&) = delete;
  WorkBlock() = default;
  ~WorkBlock() { HtMemRelease(block_); }

  uint32_t Allocate(uint64_t size) { return HtMemAllocLocked(size, 1, &block_, &address_); }
  void* address() const { return address_; }
  // Releases now: 0, 259 or 260.
  uint32_t Release() {
    const uint32_t code = HtMemRelease(block_);
    // Cleared so that the destructor does not hand the same block to HtMemRelease a second time.
    block_ = nullptr;
    address_ = nullptr;
    return code;
  }

 private:
  MemBlock block_ = nullptr;
  void* address_ = nullptr;
};

// The application rebuilds one three-axis table whose axes are alike; the
// profile's grid is evaluated on one list of positions for all three.
bool AxesAlike(const HtParamRecord& r) {
  // All 64 position bytes are compared whatever the node count, so bytes beyond gridR must agree
  // too.
  if (r.gridW != 1 || r.gridR != r.gridG || r.gridR != r.gridB) return false;
  return std::memcmp(r.nodesR, r.nodesG, 64) == 0 && std::memcmp(r.nodesR, r.nodesB, 64) == 0;
}

// Strict rise matters because ExtraGrayThroughIcc divides by the distance between neighbours. A
// count of 0 or 1 passes here, so callers test for at least 2 themselves.
bool PositionsRise(const uint8_t* positions, uint32_t count) {
  for (uint32_t i = 1; i < count; ++i) {
    if (positions[i] <= positions[i - 1]) return false;
  }
  return true;
}

uint32_t BuildCurves(const HtParamRecord& r, LimitCurves& curves) {
  if (r.encoding[0] != 1) return BuildLimitCurves(curves.limit, curves.inverse, 100, 100);  // linear
  // Tested before the casts below, which would turn a negative value into a huge unsigned one.
  if (r.blackStart <= 0 || r.blackEnd <= 0) return kBadData;
  return BuildLimitCurves(curves.limit, curves.inverse, static_cast<uint32_t>(r.blackStart),
                          static_cast<uint32_t>(r.blackEnd));
}

uint32_t ApplyToExtraGray(const IccState& icc, ExtraGrayTable& e, const LimitCurves& curves) {
  if (e.bits != 8 || e.encoding != 1) return kBadData;
  if (e.count < 2 || e.count > kMaxExtraGrayPositions || e.channels == 0 || !PositionsRise(e.positions, e.count)) {
    return kBadData;
  }
  const uint64_t values = uint64_t{e.count} * e.channels;
  WorkBlock copy;
  uint32_t code = copy.Allocate(values * sizeof(uint16_t));
  if (code != kOk) return code;
  uint16_t* source = static_cast<uint16_t*>(copy.address());
  // Entries are overwritten in order while later ones still blend from their neighbours, so the
  // blend must read this untouched copy.
  std::memcpy(source, e.values, values * sizeof(uint16_t));
  for (uint32_t p = 0; p < e.count; ++p) {
    uint16_t rgb[3];
    if ((code = IccGrayAxis(icc, e.positions[p] * 257, rgb)) != kOk) return code;
    code = ExtraGrayThroughIcc(e, curves, rgb, source, e.channels, e.values + uint64_t{p} * e.channels, e.channels);
    if (code != kOk) return code;
  }
  // Releasing explicitly lets a release failure reach the caller; the earlier returns leave it to
  // the destructor and keep their own code.
  return copy.Release();
}

uint32_t Rebuild(LutSeparation& s, const uint32_t* evaluation, const LimitCurves& curves) {
  HtParamRecord& r = *s.record;
  const IccState& icc = s.icc;
  GridAxes copy = InkGridAxes(r);
  copy.table = icc.gridCopy;
  if (CheckGridAxes(copy) != kOk) return kBadData;
  const uint32_t n = static_cast<uint32_t>(r.gridR);
  const uint64_t bytes = uint64_t{n} * n * n * r.inkCount;
  // gridCopy must hold n x n x n x inkCount bytes, for example 17 x 17 x 17 x 4 = 19652.
  std::memcpy(icc.gridCopy, r.inkTable, bytes);

  uint8_t* node = r.inkTable;
  for (uint32_t a = 0; a < n; ++a) {
    for (uint32_t b = 0; b < n; ++b) {
      // `node` advances by one ink set per step with c running fastest, so this loop nesting must
      // match the table's layout.
      for (uint32_t c = 0; c < n; ++c, node += r.inkCount) {
        uint16_t rgb[3];
        IccTrilinear(icc, evaluation[a], evaluation[b], evaluation[c], rgb);
        InterpolateTetrahedral(copy, curves, rgb, node);
      }
    }
  }
  // Runs after the full loop, which would otherwise overwrite the diagonal. Diagonal nodes lie n x
  // n + n + 1 apart: with n = 3 they are nodes 0, 13 and 26 of 27.
  if (icc.iptg[1] == 1) {
    for (uint32_t c = 0; c < n; ++c) {
      uint16_t rgb[3];
      if (IccGrayAxis(icc, static_cast<int32_t>(evaluation[c]), rgb) != kOk) return kBadData;
      InterpolateTetrahedral(copy, curves, rgb, r.inkTable + uint64_t{c} * (n * n + n + 1) * r.inkCount);
    }
  }
  if (r.extraGray && r.extraGray->values) return ApplyToExtraGray(icc, *r.extraGray, curves);
  return kOk;
}

}  // namespace

uint32_t ExtraGrayThroughIcc(const ExtraGrayTable& e, const LimitCurves& curves, const uint16_t rgb[3],
                             const uint16_t* source, uint32_t stride, uint16_t* out, uint32_t count) {
  if (e.bits != 8 || e.encoding != 1) return kBadData;
  if (e.count < 2 || e.count > kMaxExtraGrayPositions || !PositionsRise(e.positions, e.count)) return kBadData;
  const uint32_t v = rgb[0];
  uint32_t u = 1;
  while (u + 1 < e.count && v > e.positions[u] * 257u) ++u;
  const uint32_t low = e.positions[u - 1] * 257u, high = e.positions[u] * 257u;
  const uint32_t at = v < low ? low : v > high ? high : v;
  // Both 16-bit weights are truncated, so together they make 65536 or slightly less. In the
  // example with low 16448, high 51400 and v = 25700, hi is 17347 and lo is 48188.
  const uint64_t hi = (uint64_t{at - low} << 16) / (high - low);
  const uint64_t lo = (uint64_t{high - at} << 16) / (high - low);
  for (uint32_t ch = 0; ch < count; ++ch) {
    const uint32_t a = source[uint64_t{u - 1} * stride + ch], b = source[uint64_t{u} * stride + ch];
    // Source values above 255 are read as 255 to index the limit curve. The blend happens on the
    // curve's output, and the inverse then turns the result back into an ink value.
    const uint64_t blended = (curves.limit[b > 255 ? 255 : b] * hi + curves.limit[a > 255 ? 255 : a] * lo) >> 16;
    const uint32_t at16 = blended > 65535 ? 65535u : static_cast<uint32_t>(blended);
    out[ch] = static_cast<uint16_t>(EvaluateLimitInverse(curves.inverse, at16));
  }
  return kOk;
}

uint32_t ApplyIccTable(LutSeparation* s) {
  if (!s || !s->record || s->iccProfileId == kNoCodeId || s->icc.spaceKind == kIccLab) return kBadData;
  HtParamRecord& r = *s->record;
  IccState& icc = s->icc;
  if (CheckIccGrid(icc) != kOk || !r.inkTable || !icc.gridCopy || !AxesAlike(r)) return kBadData;
  const uint32_t n = static_cast<uint32_t>(r.gridR);
  uint32_t evaluation[64];
  if (icc.grdiKind != 0) {
    // The profile's nodes will become the ink table's own positions, so both grids need the same
    // node count.
    if (icc.gridSize[0] != n) return kBadData;
    std::memcpy(evaluation, icc.nodePositions[0], n * sizeof(uint32_t));
  } else {
    for (uint32_t u = 0; u < n; ++u) evaluation[u] = r.nodesR[u] * 257u;
  }

  WorkBlock work;
  uint32_t code = work.Allocate(sizeof(LimitCurves));
  if (code != kOk) return code;
  LimitCurves& curves = *static_cast<LimitCurves*>(work.address());
  if ((code = BuildCurves(r, curves)) != kOk) return code;
  if ((code = Rebuild(*s, evaluation, curves)) != kOk) return code;
  // Released here rather than by the destructor, so that a failure is returned before any node
  // position changes.
  if ((code = work.Release()) != kOk) return code;

  if (icc.grdiKind != 0) {
    uint8_t* axes[3] = {r.nodesR, r.nodesG, r.nodesB};
    for (uint8_t* nodes : axes) {
      for (uint32_t u = 0; u < n; ++u) nodes[u] = static_cast<uint8_t>(evaluation[u] / 257);
      // A last profile node below full scale is stretched to the end: 65000 / 257 gives 252, which
      // becomes 255.
      nodes[n - 1] = 255;
    }
  }
  ScaleIccNodesTo8Bit(icc);
  return CheckIccNodes(icc);
}

}  // namespace dithra
