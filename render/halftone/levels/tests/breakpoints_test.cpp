/*
 * Checks the interpolation of breakpoint lists and the threshold curves built from them. The five
 * shared lists are compared with a slow reference that searches the segment afresh for each level.
 * The curve builder is then held to worked values, to one hash over its ten valid combinations,
 * and to leaving the table untouched for the rest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/halftone/levels/breakpoints.h"
#include "render/halftone/levels/level_curve.h"

namespace dithra {
namespace {

struct NamedList {
  std::string name;
  const BreakpointList* list;
};
const NamedList kLists[] = {{"class 0", &kBreakpointsClass0},
                            {"class 1, one bit", &kBreakpointsClass1Bits1},
                            {"class 1, two bits", &kBreakpointsClass1Bits2},
                            {"class 2", &kBreakpointsClass2},
                            {"class 3", &kBreakpointsClass3}};

// The curve by its definition: for each level the segment that holds it,
// searched afresh, and the value on the line through its two ends.
std::vector<int32_t> ByDefinition(const BreakpointList& list, int shift) {
  std::vector<int32_t> out;
  for (int i = 0; i < 256; ++i) {
    // A level on an inner breakpoint falls in the segment that ends there. The next segment would
    // give the same value, as the two share that point.
    int k = 0;
    while (list.x[k + 1] < i) ++k;
    // The ends are shifted before interpolating, so rounding happens in the shifted unit and
    // in-between values need not be multiples of 4.
    const double y0 = std::ldexp(list.y[k], shift);
    const double y1 = std::ldexp(list.y[k + 1], shift);
    out.push_back(static_cast<int32_t>(std::floor(y0 + (y1 - y0) * (i - list.x[k]) / (list.x[k + 1] - list.x[k]) + 0.5)));
  }
  return out;
}

TEST(InterpolateBreakpoints, EveryListMatchesTheLineThroughItsPoints) {
  for (const NamedList& l : kLists) {
    SCOPED_TRACE(l.name);
    int32_t curve[256];
    const int32_t last = InterpolateBreakpoints(curve, *l.list, 2);
    EXPECT_EQ(std::vector<int32_t>(curve, curve + 256), ByDefinition(*l.list, 2));
    EXPECT_EQ(last, curve[255]);
    for (int32_t k = 0; k < l.list->count; ++k) EXPECT_EQ(curve[l.list->x[k]], 4 * l.list->y[k]) << l.list->x[k];
  }
}

TEST(InterpolateBreakpoints, RefusesListsThatDoNotSpanTheLevels) {
  const int32_t y[] = {1, 2, 3};
  const int32_t notFromZero[] = {1, 100, 255};
  const int32_t notTo255[] = {0, 100, 254};
  const int32_t falling[] = {0, 100, 100};
  for (const int32_t* x : {notFromZero, notTo255, falling}) {
    // The 7 in the first element is a marker: it must survive, because a refused list writes
    // nothing.
    int32_t curve[256] = {7};
    EXPECT_EQ(InterpolateBreakpoints(curve, BreakpointList{3, x, y}, 2), -1);
    EXPECT_EQ(curve[0], 7);
  }
  int32_t curve[256];
  EXPECT_EQ(InterpolateBreakpoints(curve, BreakpointList{1, notFromZero, y}, 2), -1);
}

// Levels 12 and 13 of code 0 differ by 336, so a segment off by one level would show. Level 9 of
// code 2 gives 600 or 920 by depth alone.
TEST(BuildLevelCurve, WorkedValues) {
  struct Row {
    std::string name;
    uint32_t ratioCode, outBits, level, value;
  } rows[] = {
      {"code 0 level 0", 0, 1, 0, 356},     {"code 0 level 12", 0, 2, 12, 1016}, {"code 0 level 13", 0, 1, 13, 680},
      {"code 0 level 255", 0, 2, 255, 2568}, {"code 2 one bit has level 9", 2, 1, 9, 600},
      {"code 2 two bits interpolates at 9", 2, 2, 9, 920}, {"code 4 one bit", 4, 1, 9, 600},
      {"code 1 takes class 3", 1, 1, 0, 480},  {"code 3 takes class 2", 3, 2, 16, 1208},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    DiffusionThresholdTable table = {};
    BuildLevelCurve(r.ratioCode, r.outBits, table);
    EXPECT_EQ(table[r.level], r.value);
  }
}

// Computed in doubles: the same values in the native and the Windows build.
TEST(BuildLevelCurve, IsTheSameInEveryBuild) {
  // Each value is folded in by xor and a wrapping multiply, so the hash depends on the order of
  // codes, depths and levels as well as on the values.
  uint64_t hash = 1469598103934665603ull;
  for (uint32_t code = 0; code <= 4; ++code) {
    for (uint32_t bits = 1; bits <= 2; ++bits) {
      DiffusionThresholdTable table = {};
      BuildLevelCurve(code, bits, table);
      for (uint32_t v : table) hash = (hash ^ v) * 1099511628211ull;
    }
  }
  EXPECT_EQ(hash, 0x45e1f5499949e4f3ull) << std::hex << hash;
}

TEST(BuildLevelCurve, OtherCodesLeaveTheTableAlone) {
  // Codes 2 and 4 appear here with depths that have no list; the other two codes are unknown at
  // any depth.
  struct Row {
    uint32_t ratioCode, outBits;
  } rows[] = {{5, 1}, {2, 0}, {2, 3}, {4, 4}, {0xFFFFFFFFu, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.ratioCode);
    DiffusionThresholdTable table;
    for (uint32_t& v : table) v = 0xABCD;
    BuildLevelCurve(r.ratioCode, r.outBits, table);
    for (uint32_t v : table) ASSERT_EQ(v, 0xABCDu);
  }
}

}  // namespace
}  // namespace dithra
