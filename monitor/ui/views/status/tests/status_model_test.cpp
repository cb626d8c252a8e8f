// The status view's rules: controls by request, help and mode, the blink
// restart of the overlay and the remembered icon.
#include <gtest/gtest.h>

#include "monitor/resources/resource_ids.h"
#include "monitor/ui/views/status/status_model.h"

namespace pellark {
namespace {

// Rows for the same control differ in a single input where they can: the job name is on in mode 1
// and off in mode 2 for the same request, and the help button turns on with help alone.
TEST(StatusModelTest, ControlsFollowRequestHelpAndMode) {
  struct Row {
    int id;
    bool on, help;
    int32_t mode;
    bool expected;
  } rows[] = {
      {IDC_STATUS_MESSAGE, true, false, 2, true},   {IDC_STATUS_MESSAGE, false, true, 1, false},
      {IDC_STATUS_HELP, true, false, 1, false},     {IDC_STATUS_HELP, true, true, 1, true},
      {IDC_STATUS_HELP_ICON, true, true, 2, true},  {IDC_STATUS_HELP_ICON, true, false, 1, false},
      {IDC_STATUS_JOB_NAME, true, false, 1, true},
      {IDC_STATUS_JOB_NAME, true, false, 2, false}, {IDC_STATUS_JOB_NAME, false, false, 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.id << " mode " << row.mode);
    EXPECT_EQ(StatusControlOn(row.id, row.on, row.help, row.mode), row.expected);
  }
  EXPECT_TRUE(IsStatusStateControl(IDC_STATUS_TITLE));
  EXPECT_FALSE(IsStatusStateControl(IDC_SUPPORT));
  // 0 and 6 lie just outside the accepted range, and 5 is its upper end.
  EXPECT_FALSE(StatusModeAccepted(0));
  EXPECT_FALSE(StatusModeAccepted(6));
  EXPECT_TRUE(StatusModeAccepted(5));
}

TEST(StatusModelTest, BlinkRestartsOnANewOverlayOrAFlaggedNewIcon) {
  struct Row {
    const char* name;
    BlinkMemory before;
    DisplayClassRow row;
    bool restart;
    // Checked in each row, restart or not. An overlay that goes from 770 to 0 counts as a change,
    // so it restarts and 0 is remembered.
    int32_t overlayAfter;
  } rows[] = {
      {"a new overlay", {760, 0}, {3, 512, 1, 760, 770, 1}, true, 770},
      {"same overlay, new icon, flag 1", {758, 770}, {3, 512, 1, 760, 770, 1}, true, 770},
      {"same overlay, new icon, flag 0", {758, 770}, {3, 512, 1, 760, 770, 0}, false, 770},
      {"nothing changed", {760, 770}, {3, 512, 1, 760, 770, 1}, false, 770},
      {"the overlay goes", {760, 770}, {2, 512, 1, 761, 0, 1}, true, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A copy, because BlinkRestart writes to the memory it is given and the rows are const.
    BlinkMemory memory = row.before;
    EXPECT_EQ(BlinkRestart(memory, row.row), row.restart);
    EXPECT_EQ(memory.lastOverlayId, row.overlayAfter);
  }
  BlinkMemory memory;
  // The fourth value is the icon id; 0 here must be stored as 750, not left at the initial 0.
  RememberIcon(memory, DisplayClassRow{1, 511, 1, 0, 0, 0});
  EXPECT_EQ(memory.lastIconId, 750);
}

}  // namespace
}  // namespace pellark
