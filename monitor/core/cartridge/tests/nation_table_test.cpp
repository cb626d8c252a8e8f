// The nation table: every GeoID once, and the lookup's special answers.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "monitor/core/cartridge/nation_table.h"

namespace pellark {
namespace {

TEST(NationTable, EachGeoIdOnceAndAnEndRow) {
  std::set<int32_t> seen;
  for (size_t i = 0; i + 1 < kNationRows; ++i) {
    EXPECT_TRUE(seen.insert(NationTable[i].geoId).second) << NationTable[i].geoId;
    EXPECT_NE(NationTable[i].geoId, 0);
  }
  EXPECT_EQ(seen.size(), 170u);
  EXPECT_EQ(NationTable[kNationRows - 1].geoId, 0);
}

TEST(NationTable, LookupTable) {
  struct Case {
    int32_t geoId, kind, type, help;
  };
  const std::vector<Case> cases = {
      {39, 1, 0, 0},   {11, 2, 1, 0},   {244, 1, 0, 0},  {7299303, 1, 1, 1}, {134, 1, 2, 1}, {237, 1, 3, 1},
      {45, 3, 3, 1},   {154, 3, 3, 1},  {110, 0, 3, 1},  {209, 0, 3, 1},     {19618, 0, 3, 1},
      {999, 0, 0, 0},  // not in the table: the end row
      {0, 0, 0, 0},    {-1, -1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.geoId);
    const NationRow row = LookupNation(c.geoId);
    EXPECT_EQ(row.dialogKind, c.kind);
    EXPECT_EQ(row.rewarningType, c.type);
    EXPECT_EQ(row.helpFlag, c.help);
  }
}

}  // namespace
}  // namespace pellark
