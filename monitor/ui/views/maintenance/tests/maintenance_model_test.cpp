// The maintenance tank view's rules from status records.
#include <gtest/gtest.h>

#include <initializer_list>

#include "monitor/core/status/status_buff.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/views/maintenance/maintenance_model.h"

namespace pellark {
namespace {

StatusBuff Tanks(uint8_t a, uint8_t b, uint8_t c, uint8_t status = 4, uint8_t error = 0,
                 std::initializer_list<uint8_t> warnings = {}) {
  StatusBuff r{};
  r.byStatus = status;
  r.byError = error;
  r.byTankCount = 3;
  r.byTankData[0] = a;
  r.byTankData[1] = b;
  r.byTankData[2] = c;
  for (uint8_t w : warnings) r.byWarning[r.byWarningCount++] = w;
  return r;
}

// The model's tanks show, never more than the view has lines for.
TEST(MaintenanceModelTest, TheModelsTanksShow) {
  const struct {
    int tank, modelTanks;
    bool shown;
  } rows[] = {{0, 1, true}, {1, 1, false}, {2, 1, false}, {0, 0, false}, {2, 3, true},
              {2, 5, true},  {3, 5, false}, {-1, 3, false}};
  for (const auto& row : rows) {
    EXPECT_EQ(TankShown(row.tank, row.modelTanks), row.shown) << row.tank << " of " << row.modelTanks;
  }
}

TEST(MaintenanceModelTest, TextsBadgesAndNearFull) {
  struct Row {
    const char* name;
    StatusBuff record;
    const wchar_t* text1;
    bool shown1;
    bool nearFull1, nearFull3;
    int32_t badge;
  } rows[] = {
      {"percentages", Tanks(40, 0, 100), L"40%", true, false, false, 0},
      {"'w' shows no percentage and the error badge; its warning does not turn it red",
       Tanks('w', 10, 10, 4, 0, {0x20}), L"", false, false, false, IDI_TANK_ERROR},
      {"error 0x22 hides tank 1's valid percentage", Tanks(40, 10, 10, 0, 0x22), L"", false, false, false,
       IDI_TANK_ERROR},
      {"two tanks near full: both red, one badge", Tanks(90, 10, 95, 4, 0, {0x20, 0x22}), L"90%", true, true, true,
       IDI_TANK_NEAR_FULL},
      {"a near-full warning replaces an error badge", Tanks(90, 'r', 95, 4, 0, {0x20}), L"90%", true, true, false,
       IDI_TANK_NEAR_FULL},
      {"not installed: no text, no badge", Tanks('i', 10, 10, 4, 0, {0x20}), L"", false, false, false, 0},
      {"an unknown byte: no value", Tanks(200, 10, 10), L"", false, false, false, 0},
      {"error 0x10: the badge, warnings not read", Tanks(50, 10, 10, 0, 0x10, {0x20}), L"50%", true, false, false,
       IDI_TANK_ERROR},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TankDisplay d = TanksOf(row.record);
    EXPECT_EQ(d.text[0], row.text1);
    EXPECT_EQ(d.shown[0], row.shown1);
    EXPECT_EQ(d.nearFull[0], row.nearFull1);
    EXPECT_EQ(d.nearFull[2], row.nearFull3);
    EXPECT_EQ(d.badgeIcon, row.badge);
  }
  StatusBuff many = Tanks(10, 10, 10);
  many.byWarningCount = 255;  // more than the list holds: only the list is read
  many.byWarning[29] = 0x24;
  EXPECT_TRUE(TanksOf(many).nearFull[1]);
}

}  // namespace
}  // namespace pellark
