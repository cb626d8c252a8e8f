/*
 * Checks which codes lead to a message box and with what text, using temporary registry values and
 * a recorder in place of real boxes. Each expected pair holds an empty caption and the text.
 */
#include "render/backend/tonefiles/calibration_error.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "render/backend/bindings/message_box.h"
#include "render/backend/tonefiles/tests/registry_fixture.h"

namespace chromel {
namespace {

using Shown = std::vector<std::pair<std::string, std::string>>;

class CalibrationErrorTest : public ::testing::Test {
 protected:
  RecordingMessageBoxes boxes;
  // Declared after boxes, so the override ends before the recorder it refers to is destroyed.
  common::SeamSlot<MessageBoxes>::Override useBoxes{MessageBoxSeam(), boxes};
};

TEST_F(CalibrationErrorTest, ShowsTheCodesText) {
  struct Case {
    const char* name;
    int32_t code;
    Shown expected;
  };
  testing::ScopedErrorTexts texts;
  texts.Set("E0101", "The tone curve file cannot be read.");
  texts.Set("E0001", "The calibration file cannot be read.");
  // 254 characters and the zero make 255 bytes, exactly what the read allows; the next text needs
  // 256 and is refused.
  texts.Set("E0007", std::string(254, 'x'));
  texts.Set("E0008", std::string(255, 'y'));
  texts.Set("E12345", "never shown: the name needs six characters");
  const Case rows[] = {
      {"tone curve", 101, {{"", "The tone curve file cannot be read."}}},
      {"calibration", 1, {{"", "The calibration file cannot be read."}}},
      {"longest text that fits", 7, {{"", std::string(254, 'x')}}},
      {"text of 256 bytes with its zero", 8, {}},
      {"code without a text", 2, {}},
      {"code of five digits", 12345, {}},
  };
  for (const Case& row : rows) {
    SCOPED_TRACE(row.name);
    boxes.shown.clear();
    ShowCalibrationError(row.code);
    EXPECT_EQ(boxes.shown, row.expected);
  }
}

TEST_F(CalibrationErrorTest, NothingWithoutTheKey) {
  // Texts already on the machine would make boxes appear, so the test cannot judge that case.
  if (testing::ErrorTextsKeyExists()) GTEST_SKIP() << "the prefix holds error texts of its own";
  ShowCalibrationError(101);
  ShowCalibrationError(1);
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace chromel
