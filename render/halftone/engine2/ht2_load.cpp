// The second engine's loader state machine and the tables it builds.
#include "render/halftone/engine2/ht2_load.h"

#include "render/halftone/engine2/ht2_calibration.h"
#include "render/halftone/levels/breakpoints.h"
#include "render/halftone/support/block_fields.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr int32_t kNodeSpacing = 128;
constexpr int32_t kTopCurveValue = 65280;  // entry 65280 is the last node a curve value may reach
// Dot tables come in two sets per slot. Set 1 holds what the block delivered; set 0 is left for
// the tables the calibration rebuilds, so both can exist side by side.
constexpr int32_t kSetLoaded = 1;
// The ink-curve table's eight columns (codes 2, 1, 0, 3, 5, 4, 11, 7) by slot.
constexpr int32_t kCurveColumnSlots[8] = {2, 1, 0, 3, 5, 4, 7, 6};

// The second engine's own rule: unlike the first engine's, sets 1 and 5 have no count here.
int32_t InkCountOfSet(uint32_t inkSet) {
  switch (inkSet) {
    case 3:
      return 6;
    case 4:
    case 6:
    case 7:
      return 7;
    case 9:
      return 8;
    default:
      // The -1 is stored in the unsigned inkCount as 0xFFFFFFFF and does not stop the load here.
      // The matrix header, which accepts a count of eight only, is what refuses it, so just set 9
      // gets past the matrix.
      return -1;
  }
}

// The expansion must come first: it overwrites entries 0 to 65407 with plain interpolated amounts,
// which AccumulateDotSizes then turns into sums in place.
void ExpandSlot(Ht2Tables& t, int32_t slot, const int32_t* table) {
  int32_t* set = t.cumulative[slot][kSetLoaded];
  ExpandLevelTriples(table, set);
  AccumulateDotSizes(set);
}

uint32_t LoadDotTables(HtEngine2& e, const uint8_t* data, size_t size, int32_t* next) {
  e.inkCount = static_cast<uint32_t>(InkCountOfSet(e.config.inkSet));
  e.tables.code0Split = 0;
  uint32_t code = LoadEngineDotTables(data, size, e.tables, static_cast<int32_t>(e.config.inkSet));
  if (code != kOk) return code;
  // An ozarDither of -1 means no explicit choice, and the matrix then follows from the ratio
  // class: class 2 gives 701 + 2 = 703. A class above 3, or another negative id, ends the load
  // with an error.
  int32_t id = e.ozarDither;
  if (id == -1) id = e.ratioClass <= 3 ? kDefaultMatrixCodeId + static_cast<int32_t>(e.ratioClass) : -1;
  if (id < 0) return kBadData;
  *next = id;
  return kOk;
}

uint32_t LoadMatrix(HtEngine2& e, const uint8_t* data, size_t size, int32_t* next) {
  uint32_t code = ReadMatrixBlock7(e, data, size);
  if (code != kOk) return code;
  // A width past the signed range is handed on as the single value -1, not as whichever negative
  // number the cast would produce.
  const int32_t width = e.lineWidth > 0x7FFFFFFFu ? -1 : static_cast<int32_t>(e.lineWidth);
  code = AllocHt2LineBuffers(e, width);
  if (code != kOk) return code;
  BuildLevelCurve7(e.ratioClass, e.outBits, e.tables.diffusionThresholds);
  SeedRandom(&e.random);
  ResetLevelRecord(e.tables.edgeWidths);
  ResetRangeRecord(e.tables.verticalRamp, e.tables.verticalBounds);
  *next = e.calibration.hasValues == 1 ? kHlcCodeId : -1;
  return kOk;
}

uint32_t LoadHlc(HtEngine2& e, const uint8_t* data, size_t size, int32_t* next) {
  uint32_t code = ReadHlcBlock7(data, size, &e.calibration);
  if (code != kOk) return code;
  code = ArrangeHlcGrid(&e.calibration);
  if (code != kOk) return code;
  *next = e.calibration.nextCodeId;
  return kOk;
}

uint32_t LoadCalibration(HtEngine2& e, const uint8_t* data, size_t size, int32_t* next) {
  uint32_t code = ReadCalibrationBlock(data, size, &e.tables.calibrationTables);
  if (code != kOk) return code;
  // Needs the results of the earlier states: the loaded dot tables and weights, and the grid that
  // LoadHlc arranged.
  code = CalibrateDotTables(e);
  if (code != kOk) return code;
  *next = -1;
  return kOk;
}

}  // namespace

// Runs one step of the chain per call: the caller passes the resource named by the previous
// *nextCodeId. On an error *nextCodeId is left unwritten. The chain may end after the matrix, when
// the caller gave no calibration values, or later.
uint32_t HtEngine2LoadStage(HtEngine2& e, const uint8_t* data, size_t size, int32_t* nextCodeId) {
  const uint32_t state = e.loadState;
  if (state > 3) return kBadData;
  // The state moves on before the work: a failed state is not run again.
  if (state < 3) e.loadState = state + 1;
  int32_t next = -1;
  uint32_t code;
  switch (state) {
    case 0:
      code = LoadDotTables(e, data, size, &next);
      break;
    case 1:
      code = LoadMatrix(e, data, size, &next);
      break;
    case 2:
      code = LoadHlc(e, data, size, &next);
      break;
    default:
      code = LoadCalibration(e, data, size, &next);
      break;
  }
  if (code != kOk) return code;
  *nextCodeId = next;
  // An id of -1 means no further resource, so the per-grey tables can be built now.
  // FillInkLevelTables has to precede CopyLevelPairs, which picks its values out of the triples
  // just written.
  if (next != -1) return kOk;
  FillInkLevelTables(e.tables, e.inkCurveTable);
  if (e.outBits == 1) CopyLevelPairs(e.tables);
  return kOk;
}

uint32_t Ht2StageEntry(HtEngine2& e, const uint8_t* data, size_t size, int32_t* nextCodeId) {
  return HtEngine2LoadStage(e, data, size, nextCodeId);
}

uint32_t LoadEngineDotTables(const uint8_t* data, size_t size, Ht2Tables& t, int32_t inkSet) {
  const BlockFields f(data, size);
  uint32_t version = 0;
  if (!f.U32(8, version)) return kBadData;
  uint32_t code;
  if (version == 4) {
    code = LoadEngineDotTablesV4(data, size, kSetLoaded, t.dotWeights, t.dotLevels, inkSet, &t.code0Split);
    if (code != kOk) return code;
    for (int32_t s = 0; s < kEngineDotSlots; ++s) ExpandSlot(t, s, t.dotLevels[s][kSetLoaded]);
    return kOk;
  }
  // A version 3 block has one weight triple and one pair of tables for all its slots. The first
  // table feeds the cumulative set and the second goes to dotLevels, so here, unlike in version 4,
  // the two are not derived from each other.
  if (version != 3) return kBadData;
  int32_t weights[3] = {};
  code = LoadEngineDotTablesV3(data, size, weights, t.v3Area);
  if (code != kOk) return code;
  for (int32_t s = 0; s < kSepDotSlots; ++s) {
    ExpandSlot(t, s, t.v3Area[0]);
    for (int32_t i = 0; i < kDotTableValues; ++i) t.dotLevels[s][kSetLoaded][i] = t.v3Area[1][i];
    for (int32_t k = 0; k < 3; ++k) t.dotWeights[s][k] = weights[k];
  }
  return kOk;
}

// Each interval needs the row after it, so the last row serves only as an end point.
void ExpandLevelTriples(const int32_t* n, int32_t* set) {
  for (int32_t j = 0; j < kDotRows - 1; ++j) {
    for (int32_t c = 0; c < 3; ++c) {
      const int32_t lo = n[3 * j + c];
      const int32_t hi = n[3 * (j + 1) + c];
      const int32_t step = hi - lo;
      int32_t* out = set + 3 * kNodeSpacing * j + c;
      // Counting back from hi makes the truncating division round towards hi, while i = 0 still
      // gives lo exactly. With lo 0 and hi 10, i = 1 gives 10 + (-1270 / 128) = 10 - 9 = 1, where
      // counting up from lo would give 0.
      for (int32_t i = 0; i < kNodeSpacing; ++i) out[3 * i] = hi + step * (i - kNodeSpacing) / kNodeSpacing;
    }
  }
}

// Works in place and in this order, since v[0] needs the already summed v[1]: (5, 3, 2) becomes
// (10, 5, 2). A second pass over the same set would add again and give (17, 7, 2).
void AccumulateDotSizes(int32_t* set) {
  for (int32_t e = 0; e < kCumulativeEntries; ++e) {
    int32_t* v = set + 3 * e;
    v[1] += v[2];
    v[0] += v[1];
  }
}

void BuildLevelCurve7(uint32_t ratioClass, uint32_t outBits, int32_t out[256]) {
  const BreakpointList* list = nullptr;
  switch (ratioClass) {
    case 0:
      list = &kBreakpointsClass0;
      break;
    case 1:
      if (outBits == 1) list = &kBreakpointsClass1Bits1;
      if (outBits == 2) list = &kBreakpointsClass1Bits2;
      break;
    case 2:
      list = &kBreakpointsClass2;
      break;
    case 3:
      list = &kBreakpointsClass3;
      break;
    default:
      break;
  }
  // Without a list, as for class 1 at a depth other than 1 or 2, the curve keeps its previous
  // contents.
  if (list) InterpolateBreakpoints(out, *list, 2);
}

void ResetLevelRecord(int32_t edgeWidths[8]) {
  for (int i = 0; i < 8; ++i) edgeWidths[i] = 0;
}

void ResetRangeRecord(int32_t ramp[6], int32_t bounds[6]) {
  for (int i = 0; i < 3; ++i) {
    ramp[i] = 0;
    ramp[3 + i] = 0x7FFFFFFE;
  }
  for (int i = 0; i < 6; ++i) bounds[i] = ramp[i];
}

uint32_t FillInkLevelTables(Ht2Tables& t, const uint16_t* curves) {
  for (int32_t g = 0; g < kGreyLevels; ++g) {
    for (int32_t k = 0; k < 8; ++k) {
      const int32_t slot = kCurveColumnSlots[k];
      // The curve value is itself the entry number in the cumulative set. The limit also keeps the
      // index inside the array: 65535 would lie one past its last entry, and becomes 65280 = 510 *
      // 128, exactly row 510.
      int32_t v = curves[8 * g + k];
      // Above the last node the entries belong to no curve value.
      if (v > kTopCurveValue) v = kTopCurveValue;
      const int32_t* from = t.cumulative[slot][kSetLoaded] + 3 * v;
      int32_t* to = t.greyDotTables[slot][kSetLoaded] + 3 * g;
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
  return kOk;
}

// At one bit per pixel only the large dot counts. Accumulation leaves component 2 unchanged, so it
// is that dot's own amount. Both sets are copied, though FillInkLevelTables writes set 1 only.
void CopyLevelPairs(Ht2Tables& t) {
  for (int32_t s = 0; s < kEngineDotSlots; ++s) {
    for (int32_t set = 0; set < kDotTableSets; ++set) {
      for (int32_t g = 0; g < kGreyLevels; ++g) t.greyLevelTables[s][set][g] = t.greyDotTables[s][set][3 * g + 2];
    }
  }
}

}  // namespace dithra
