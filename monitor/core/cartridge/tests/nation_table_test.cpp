// The nation table: every GeoID once, and the lookup's special answers.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "monitor/core/cartridge/nation_table.h"

namespace pellark {
namespace {

// The loop stops one row early because the last row is the end mark, whose GeoID is 0. No real row
// may use 0, or it could not be told from that mark. An insert that reports false means a GeoID
// appears twice.
TEST(NationTable, EachGeoIdOnceAndAnEndRow) {
  std::set<int32_t> seen;
  for (size_t i = 0; i + 1 < kNationRows; ++i) {
    EXPECT_TRUE(seen.insert(NationTable[i].geoId).second) << NationTable[i].geoId;
    EXPECT_NE(NationTable[i].geoId, 0);
  }
  EXPECT_EQ(seen.size(), 170u);
  EXPECT_EQ(NationTable[kNationRows - 1].geoId, 0);
}

// An unknown GeoID such as 999 and GeoID 0 both give the end row's zeros, while -1 has an answer
// of its own: -1, -1 and 0.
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
  // Every GeoID by its group of values.
  struct Group {
    int32_t kind, type, help;
    std::vector<int32_t> geoIds;
  };
  // No group expects 0, 0, 0, which is what an unknown GeoID gets. A listed GeoID that is missing
  // from the table therefore fails here.
  const std::vector<Group> groups = {
      {1, 0, 0, {39, 244, 12, 183}},
      {2, 1, 0, {11, 246, 66, 72, 99, 54, 51, 124, 46, 65, 225, 182, 192, 185, 18, 32, 249, 187, 26, 106, 166}},
      {1, 1, 1, {113, 111, 40, 215, 42, 227, 178, 190, 23, 201, 34, 37, 251, 167, 27, 165, 138, 7299303}},
      {1, 2, 1, {134, 122}},
      {1, 3, 1, {151, 104, 237}},
      {3, 3, 1, {154, 45}},
      {0, 3, 1, {110, 68, 5, 3, 224, 4, 6, 7, 9, 8, 261, 117, 118, 121, 240, 241, 67, 70, 73, 71, 14, 164, 176, 89,
                 57, 197, 87, 49, 86, 100, 196, 59, 98, 136, 93, 88, 108, 129, 50, 43, 205, 233, 263, 214, 213, 62,
                 90, 264, 223, 221, 220, 217, 143, 212, 260, 208, 210, 269, 343, 216, 239, 75, 41, 234, 61, 94, 232,
                 235, 175, 254, 173, 334, 177, 17, 253, 184, 109, 77, 306, 81, 84, 35, 245, 38, 28, 29, 21, 191, 25,
                 19, 193, 331, 19618, 149, 156, 157, 163, 15126, 160, 162, 168, 152, 159, 125, 126, 140, 141, 148,
                 145, 142, 200, 147, 204, 146, 139, 198, 203, 242, 69, 209}},
  };
  size_t listed = 0;
  for (const Group& g : groups) {
    for (int32_t geoId : g.geoIds) {
      SCOPED_TRACE(geoId);
      const NationRow row = LookupNation(geoId);
      EXPECT_EQ(row.dialogKind, g.kind);
      EXPECT_EQ(row.rewarningType, g.type);
      EXPECT_EQ(row.helpFlag, g.help);
      ++listed;
    }
  }
  // This ties the groups to the table's 170 rows. The count is of entries, not of distinct GeoIDs,
  // so a new GeoID belongs in exactly one group, and both totals in these tests rise with it.
  EXPECT_EQ(listed, 170u);
}

}  // namespace
}  // namespace pellark
