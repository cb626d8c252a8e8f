/*
 * Checks BuildLinearTables from both ends: the exact numbers for equal black values, the shape of
 * the curve for unequal ones, and which pairs are refused. Each test fills a table of its own, so
 * none depends on another's order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "render/halftone/levels/linear_tables.h"

namespace dithra {
namespace {

TEST(BuildLinearTables, EqualBlackValuesGiveTheIdentity) {
  auto t = std::make_unique<LinearTables>();
  ASSERT_EQ(BuildLinearTables(t.get(), 100, 100), 1u);
  for (uint32_t k = 0; k < 256; ++k) ASSERT_EQ(t->forward[k], 256 * k) << k;
  // Even slots hold the values and odd slots the step to the next value: for n = 2, slot 4 is 64
  // and slot 5 is 32, leading to 96. Slot 511 has no next value, so its step is 0.
  for (uint32_t n = 0; n < 256; ++n) ASSERT_EQ(t->inverse[2 * n], 32 * n) << n;
  for (uint32_t n = 0; n < 255; ++n) ASSERT_EQ(t->inverse[2 * n + 1], 32u) << n;
  EXPECT_EQ(t->inverse[511], 0u);
}

TEST(BuildLinearTables, ABlackCurveBendsTheLevelsAndStaysInRange) {
  auto t = std::make_unique<LinearTables>();
  ASSERT_EQ(BuildLinearTables(t.get(), 336, 112), 1u);
  EXPECT_EQ(t->forward[0], 0u);
  // The last value: 8160 x 65280 / (112 x 8160 / 100).
  EXPECT_EQ(t->forward[255], 8160u * 65280 / (112 * 8160 / 100));
  // The curve may be flat but must not fall. Its end is 532684800 / 9139 = 58286, below the 65280
  // that equal values reach.
  for (uint32_t k = 1; k < 256; ++k) {
    ASSERT_GE(t->forward[k], t->forward[k - 1]) << k;
    ASSERT_LE(t->forward[k], 65280u) << k;
  }
  // Dark inks are lifted: level 128 of the table lies below 128.
  EXPECT_LT(t->forward[128], 128u * 256);
  for (uint32_t n = 0; n < 256; ++n) ASSERT_LE(t->inverse[2 * n], 8160u) << n;
  EXPECT_EQ(t->inverse[511], 0u);
}

TEST(BuildLinearTables, RefusesCurvesTheTablesCannotHold) {
  struct Row {
    std::string name;
    int32_t a, b;
    uint32_t result;
  } rows[] = {
      {"both 0 (no black curve)", 0, 0, 0},
      {"B 0", 100, 0, 0},
      {"B 99", 100, 99, 0},
      {"B 100", 100, 100, 1},
      {"B above A", 200, 201, 0},
      {"negative", -5, -10, 0},
      {"widest spread that fits", 6550, 100, 1},
      {"spread past 32 bits", 6560, 100, 0},
      {"largest values", 32767, 32767, 1},
  };
  // A fresh table per row keeps an accepted row's contents out of a refused one.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto t = std::make_unique<LinearTables>();
    EXPECT_EQ(BuildLinearTables(t.get(), r.a, r.b), r.result);
  }
}

}  // namespace
}  // namespace dithra
