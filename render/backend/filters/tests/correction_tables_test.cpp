/*
 * Checks the five correction tables against fixed numbers: single entries, overall shape, and
 * identity for C0. The entry rows sit on both sides of a step, so a step shifted by one index
 * fails under the row's name. The shape test then walks a whole table, which catches a stray step
 * that the sampled rows miss. The tests share nothing but the constant tables, so their order does
 * not matter.
 */
#include "render/backend/filters/correction_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace chromel {
namespace {

struct Entry {
  const char* name;
  // A reference, so the row reads the real table and not a copy of it.
  const CorrectionTable& table;
  int k;
  int expected;
};

// Values counted by hand from the tables' step lists, on both sides of
// each listed step.
TEST(CorrectionTables, EntriesAroundTheSteps) {
  const Entry rows[] = {
      {"A1 flat start", kCorrectionA1, 5, 0},        {"A1 first rise", kCorrectionA1, 6, 1},
      {"A1 before 45", kCorrectionA1, 44, 39},       {"A1 flat at 45", kCorrectionA1, 45, 39},
      {"A1 mid", kCorrectionA1, 100, 94},            {"A1 before 167", kCorrectionA1, 166, 160},
      {"A1 double at 167", kCorrectionA1, 167, 162}, {"A1 before end", kCorrectionA1, 254, 253},
      {"A2 jump at 1", kCorrectionA2, 1, 9},         {"A2 before 22", kCorrectionA2, 21, 29},
      {"A2 double at 22", kCorrectionA2, 22, 31},    {"A2 mid", kCorrectionA2, 100, 111},
      {"A2 before 144", kCorrectionA2, 143, 154},    {"A2 flat at 144", kCorrectionA2, 144, 154},
      {"A2 flat at 248", kCorrectionA2, 248, 248},   {"B1 flat start", kCorrectionB1, 3, 0},
      {"B1 first rise", kCorrectionB1, 4, 1},        {"B1 mid", kCorrectionB1, 100, 97},
      {"B1 double at 192", kCorrectionB1, 192, 190}, {"B2 jump at 1", kCorrectionB2, 1, 5},
      {"B2 before 45", kCorrectionB2, 44, 48},       {"B2 double at 45", kCorrectionB2, 45, 50},
      {"B2 mid", kCorrectionB2, 100, 105},           {"B2 flat at 167", kCorrectionB2, 167, 171},
      {"B2 flat at 241", kCorrectionB2, 241, 241},
  };
  for (const Entry& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.table[static_cast<size_t>(row.k)], row.expected);
  }
}

struct Shape {
  const char* name;
  const CorrectionTable& table;
  int irregularSteps;  // entries where the table does not rise by exactly one
};

TEST(CorrectionTables, RunFromBlackToWhiteWithTheListedSteps) {
  const Shape rows[] = {
      {"C0", kCorrectionC0, 0}, {"A1", kCorrectionA1, 12}, {"A2", kCorrectionA2, 15},
      {"B1", kCorrectionB1, 6}, {"B2", kCorrectionB2, 7},
  };
  for (const Shape& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.table[0], 0);
    EXPECT_EQ(row.table[255], 255);
    int irregular = 0;
    for (size_t k = 1; k < 256; ++k) {
      EXPECT_GE(row.table[k], row.table[k - 1]) << "k=" << k;
      // A flat step of 0 and a jump of two or more both count once: A1 going from 160 to 162 at
      // 167 adds one, and so does A2's leap from 0 to 9 at 1.
      if (row.table[k] - row.table[k - 1] != 1) ++irregular;
    }
    EXPECT_EQ(irregular, row.irregularSteps);
  }
}

TEST(CorrectionTables, ChannelZeroIsIdentity) {
  for (size_t k = 0; k < 256; ++k) EXPECT_EQ(kCorrectionC0[k], k);
}

}  // namespace
}  // namespace chromel
