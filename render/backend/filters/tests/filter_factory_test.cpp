/*
 * Checks which filter class MakeCorrectionFilter picks for a colour type, kind and widening flag,
 * and which strength that filter ends up with. The choice table compares class and strength row by
 * row, and a second test sweeps kinds and colour types with the flag set. The last test runs one
 * pixel through a made filter to show its two stages in order.
 */
#include "render/backend/filters/filter_factory.h"

#include <gtest/gtest.h>

#include <typeindex>
#include <typeinfo>

#include "render/backend/filters/layout_filters.h"

namespace chromel {
namespace {

struct FactoryCase {
  const char* name;
  int32_t colourType;
  int32_t kind;
  int32_t strength;
  bool flag;
  std::type_index expectedClass;
  // Equal to the strength asked for, except 0 for kind 0 and for rows with the flag set.
  int32_t expectedStrength;
};

TEST(FilterFactory, ChoiceTable) {
  const std::type_index plain = typeid(CorrectionFilter);
  const FactoryCase rows[] = {
      {"kind 0, type 7", 7, 0, 1, false, typeid(GreyFromFourFilter), 0},
      {"kind 0, type 4", 4, 0, 2, false, typeid(FourthByteFilter), 0},
      {"kind 0, type 2", 2, 0, 1, false, typeid(GreyFromThreeFilter), 0},
      {"kind 0, type 1", 1, 0, 1, false, plain, 0},
      {"kind 0, type 0", 0, 0, 2, false, plain, 0},
      {"kind 1, type 2", 2, 1, 1, false, typeid(SwapFilter), 1},
      {"kind 1, type 2, flag", 2, 1, 2, true, typeid(SwapFilter), 0},
      {"kind 1, type 1", 1, 1, 1, false, plain, 1},
      {"kind 2, type 2, flag", 2, 2, 1, true, typeid(GreyFromThreeFilter), 0},
      {"kind 2, type 2, no flag", 2, 2, 2, false, plain, 2},
      {"kind 3, type 7", 7, 3, 2, false, typeid(ByteRotateFilter), 2},
      {"kind 3, type 4", 4, 3, 1, false, plain, 1},
      {"kind 4, type 4, flag", 4, 4, 1, true, typeid(FourthByteFilter), 0},
      {"kind 4, type 4, no flag", 4, 4, 1, false, plain, 1},
      {"kind 7, type 7, flag", 7, 7, 2, true, typeid(GreyFromFourFilter), 0},
      {"kind 7, type 7, no flag", 7, 7, 1, false, plain, 1},
      {"kind 5, type 2", 2, 5, 1, false, plain, 1},
      {"kind -1, type 2", 2, -1, 2, false, plain, 2},
  };
  for (const FactoryCase& row : rows) {
    SCOPED_TRACE(row.name);
    auto filter = MakeCorrectionFilter(row.colourType, row.kind, row.strength, row.flag);
    // A null filter has to end the test here, since the next lines dereference it.
    ASSERT_NE(filter, nullptr);
    const CorrectionFilter& made = *filter;
    // typeid on a reference to a polymorphic object gives its dynamic class, and the match is
    // exact: a SwapFilter does not pass for a plain CorrectionFilter.
    EXPECT_EQ(std::type_index(typeid(made)), row.expectedClass);
    EXPECT_EQ(filter->strength(), row.expectedStrength);
  }
}

// The widening flag turns every correction off, whatever the strength asks.
TEST(FilterFactory, FlagMeansNoCorrection) {
  for (int32_t kind : {0, 1, 2, 3, 4, 5, 7, 12}) {
    for (int32_t colourType : {0, 1, 2, 3, 4, 7}) {
      for (int32_t strength : {1, 2}) {
        auto filter = MakeCorrectionFilter(colourType, kind, strength, true);
        EXPECT_EQ(filter->strength(), 0) << "kind " << kind << " type " << colourType;
      }
    }
  }
}

// The example of a warm pixel through a factory-made filter: the line is
// corrected exactly as the kernel says, then swapped.
TEST(FilterFactory, SwapFilterCorrectsThenSwaps) {
  auto filter = MakeCorrectionFilter(2, 1, 1, false);
  // Kernel 1 turns 200, 100, 100 into 197, 96, 109, and swapping bytes 0 and 2 gives 109, 96, 197.
  // Swapping first would feed the kernel 100, 100, 200 instead.
  uint8_t line[] = {200, 100, 100};
  filter->Apply(line, 1, nullptr);
  EXPECT_EQ(line[0], 109);
  EXPECT_EQ(line[1], 96);
  EXPECT_EQ(line[2], 197);
}

}  // namespace
}  // namespace chromel
