/*
 * Checks the small integer helpers at the edges of their types, where plain C++ arithmetic would
 * change the value, be undefined or give a negative remainder. Two of them are also evaluated at
 * compile time through static_assert, so a change that makes them unusable in constant expressions
 * stops the build.
 */
#include "common/numeric.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(SaturateCast, ClampsIntoTheTargetRange) {
  EXPECT_EQ(common::SaturateCast<int32_t>(int64_t{INT32_MAX} + 1), INT32_MAX);
  EXPECT_EQ(common::SaturateCast<int32_t>(int64_t{INT32_MIN} - 1), INT32_MIN);
  EXPECT_EQ(common::SaturateCast<int32_t>(int64_t{INT64_MAX}), INT32_MAX);
  EXPECT_EQ(common::SaturateCast<int32_t>(int64_t{INT64_MIN}), INT32_MIN);
  EXPECT_EQ(common::SaturateCast<int32_t>(int64_t{-5}), -5);
  EXPECT_EQ(common::SaturateCast<uint8_t>(int32_t{-1}), 0);
  EXPECT_EQ(common::SaturateCast<uint8_t>(int32_t{255}), 255);
  EXPECT_EQ(common::SaturateCast<uint8_t>(int32_t{256}), 255);
  EXPECT_EQ(common::SaturateCast<uint8_t>(int32_t{0}), 0);
  // Source and target differ in sign here, so the comparison must go by value: the largest
  // uint32_t clamps to 32767, where a plain cast would give -1.
  EXPECT_EQ(common::SaturateCast<int16_t>(uint32_t{0xFFFFFFFFu}), INT16_MAX);
  EXPECT_EQ(common::SaturateCast<uint32_t>(int64_t{-1}), 0u);
  EXPECT_EQ(common::SaturateCast<uint32_t>(uint64_t{1} << 40), UINT32_MAX);
  EXPECT_EQ(common::SaturateCast<int64_t>(uint64_t{UINT64_MAX}), INT64_MAX);
  EXPECT_EQ(common::SaturateCast<uint64_t>(int8_t{-128}), 0u);
  static_assert(common::SaturateCast<uint8_t>(300) == 255, "usable in constant expressions");
}

TEST(WrappingAdd, WrapsModulo32Bits) {
  EXPECT_EQ(common::WrappingAdd(1, 2), 3);
  // Signed overflow is undefined in C++, so the sum has to wrap as unsigned: 0x7FFFFFFF + 1 is
  // 0x80000000, which reads back as INT32_MIN.
  EXPECT_EQ(common::WrappingAdd(INT32_MAX, 1), INT32_MIN);
  EXPECT_EQ(common::WrappingAdd(INT32_MIN, -1), INT32_MAX);
  EXPECT_EQ(common::WrappingAdd(-1, -1), -2);
  EXPECT_EQ(common::WrappingAdd(INT32_MIN, INT32_MIN), 0);
}

// The built-in % rounds towards zero, so -11 % 5 is -1; adding the modulus gives the 4 expected
// here.
TEST(PositiveMod, NeverNegativeOnEitherSideOfZero) {
  struct Row {
    const char* name;
    int64_t value;
    int64_t modulus;
    int32_t expected;
  };
  // In the last two rows 2^40 is a multiple of 8, so only the 3 counts: 3 stays 3, and -3 becomes
  // 5.
  const Row rows[] = {
      {"zero", 0, 5, 0},
      {"positive below the modulus", 3, 5, 3},
      {"the modulus itself", 5, 5, 0},
      {"one past the modulus", 6, 5, 1},
      {"one below zero", -1, 5, 4},
      {"a negative multiple", -10, 5, 0},
      {"one past a negative multiple", -11, 5, 4},
      {"modulus one", -7, 1, 0},
      {"largest 32-bit modulus, one below it", int64_t{INT32_MAX} - 1, INT32_MAX, INT32_MAX - 1},
      {"largest 32-bit modulus, one below zero", -1, INT32_MAX, INT32_MAX - 1},
      {"a value past 32 bits", (int64_t{1} << 40) + 3, 8, 3},
      {"a negative value past 32 bits", -(int64_t{1} << 40) - 3, 8, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(common::PositiveMod(row.value, row.modulus), row.expected);
  }
  static_assert(common::PositiveMod(-1, 4) == 3, "usable in constant expressions");
}

TEST(TestBit, ReadsOneBitAndNothingBeyondTheWord) {
  EXPECT_TRUE(common::TestBit(0x1u, 0));
  EXPECT_FALSE(common::TestBit(0x1u, 1));
  EXPECT_TRUE(common::TestBit(0x80000000u, 31));
  // A bit index equal to the width must answer false without shifting, because shifting a 32-bit
  // value by 32 is undefined.
  EXPECT_FALSE(common::TestBit(0xFFFFFFFFu, 32));
  EXPECT_TRUE(common::TestBit(uint16_t{0x8000}, 15));
  EXPECT_FALSE(common::TestBit(uint16_t{0xFFFF}, 16));
  EXPECT_TRUE(common::TestBit(uint64_t{1} << 63, 63));
}

}  // namespace
