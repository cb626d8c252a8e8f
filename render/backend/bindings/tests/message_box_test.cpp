/*
 * Checks that ShowMessage goes to whatever the seam holds, here a recorder that keeps each title
 * and text.
 */
#include "render/backend/bindings/message_box.h"

#include <gtest/gtest.h>

namespace chromel {
namespace {

TEST(MessageBox, GoesThroughTheSeam) {
  RecordingMessageBoxes boxes;
  common::SeamSlot<MessageBoxes>::Override use(MessageBoxSeam(), boxes);
  ShowMessage("Calibration", "file not found");
  // Null texts still count as a message, and the null title is recorded as an empty string.
  ShowMessage(nullptr, nullptr);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].first, "Calibration");
  EXPECT_EQ(boxes.shown[0].second, "file not found");
  EXPECT_EQ(boxes.shown[1].first, "");
}

}  // namespace
}  // namespace chromel
