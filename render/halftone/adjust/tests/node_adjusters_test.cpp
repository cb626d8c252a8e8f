/*
 * Checks four adjusters that change a CmyNode in place, using hand-worked amounts. The first three
 * take one percentage per ink, so their tests share the Row table: each loop copies the input
 * node, adjusts the copy and compares its three inks through Expect. CorrectGreyShare takes a
 * 256-entry table instead and is checked case by case.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/halftone/adjust/node_adjusters.h"

namespace dithra {
namespace {

struct Row {
  std::string name;
  CmyNode in;
  int32_t p[3];
  CmyNode out;
};

void Expect(const CmyNode& got, const CmyNode& want) {
  EXPECT_EQ(got.c, want.c);
  EXPECT_EQ(got.m, want.m);
  EXPECT_EQ(got.y, want.y);
}

// The lead is measured to the second largest ink: magenta 90 leads 40 by 50, 25 percent of that is
// 12.5, and the remaining 77.5 is expected as 78.
TEST(ReduceDominant, OnlyAStrictlyLargestAmountLosesItsLead) {
  const Row rows[] = {
      {"cyan leads", {200, 100, 50}, {50, 0, 0}, {150, 100, 50}},
      {"magenta leads", {10, 90, 40}, {0, 25, 0}, {10, 78, 40}},
      {"yellow leads", {10, 20, 120}, {0, 0, 100}, {10, 20, 20}},
      {"a tie at the top", {100, 100, 50}, {50, 50, 50}, {100, 100, 50}},
      {"all equal", {7, 7, 7}, {99, 99, 99}, {7, 7, 7}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CmyNode n = r.in;
    ReduceDominant(n, r.p[0], r.p[1], r.p[2]);
    Expect(n, r.out);
  }
}

// The common lead is the lesser of the two upper inks minus the smallest: 90, 60, 10 gives 50, and
// 25 percent takes 12 from both, where ShiftHue would take 13.
TEST(ReduceSecondary, TheTwoAboveAStrictlySmallestLoseTheirCommonLead) {
  const Row rows[] = {
      {"cyan smallest", {20, 100, 80}, {50, 0, 0}, {20, 70, 50}},
      {"magenta smallest", {100, 0, 60}, {0, 100, 0}, {40, 0, 0}},
      {"yellow smallest", {90, 60, 10}, {0, 0, 25}, {78, 48, 10}},
      {"not below 0", {0, 100, 100}, {200, 0, 0}, {0, 0, 0}},
      {"a tie at the bottom", {10, 10, 90}, {50, 50, 50}, {10, 10, 90}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CmyNode n = r.in;
    ReduceSecondary(n, r.p[0], r.p[1], r.p[2]);
    Expect(n, r.out);
  }
}

// The percentage applies to the same common lead, even when the larger ink is lowered: for 30, 40,
// 0 the base is 30, so -5 takes 2 from magenta's 40.
TEST(ShiftHue, SignedPercentagesRoundHalfAwayFromZero) {
  const Row rows[] = {
      {"cyan smallest, positive lowers magenta", {10, 110, 60}, {25, 0, 0}, {10, 97, 60}},  // 50 x 25 = 12.5 -> 13
      {"cyan smallest, negative lowers yellow", {10, 110, 60}, {-25, 0, 0}, {10, 110, 47}},
      {"magenta smallest, positive lowers yellow", {60, 0, 60}, {0, 10, 0}, {60, 0, 54}},
      {"magenta smallest, negative lowers cyan", {60, 0, 60}, {0, -10, 0}, {54, 0, 60}},
      {"yellow smallest, positive lowers cyan", {30, 40, 0}, {0, 0, 5}, {28, 40, 0}},  // 1.5 -> 2
      {"yellow smallest, negative lowers magenta", {30, 40, 0}, {0, 0, -5}, {30, 38, 0}},
      {"clamped", {300, -4, 12}, {0, 0, 0}, {255, 0, 12}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CmyNode n = r.in;
    ShiftHue(n, r.p[0], r.p[1], r.p[2]);
    Expect(n, r.out);
  }
}

TEST(CorrectGreyShare, MovesTheGreyShareThroughTheToneCurve) {
  uint8_t identity[256], half[256];
  for (int i = 0; i < 256; ++i) identity[i] = static_cast<uint8_t>(i), half[i] = static_cast<uint8_t>(i / 2);
  CmyNode n{100, 50, 0};
  CorrectGreyShare(n, identity);  // no grey share: unchanged
  Expect(n, {100, 50, 0});
  n = {100, 50, 40};
  CorrectGreyShare(n, identity);
  Expect(n, {100, 50, 40});
  n = {100, 50, 40};
  // The grey share is the smallest ink, 40; each ink's halved value is weighted by that share and
  // its old amount by the rest.
  CorrectGreyShare(n, half);
  // c: (40 x 50 + 60 x 100 + 50) / 100 = 80; m: (40 x 25 + 10 x 50 + 25) / 50 = 30; y: (40 x 20 + 0 + 20) / 40 = 20.
  Expect(n, {80, 30, 20});
}

}  // namespace
}  // namespace dithra
