// The house print modes by the names the main job takes.
#include "tools/render_page/print_mode.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintModes, TheHouseModesByName) {
  struct Row {
    const char* name;
    int32_t resX, resY;
    bool weave;
    bool grey8;
    // Only grey-8-1440 expects 1 here; the other six modes expect 3.
    int32_t oneBitHalftoneMode;
    bool planeOffsets;
    bool paleOneBit;  // the summary notes that one-bit colours print paler
  };
  const Row rows[] = {{"plain-band", 720, 720, false, false, 3, false, true},
                      {"interleave-2", 720, 720, true, false, 3, false, true},
                      {"split-2", 1440, 720, true, false, 3, true, false},
                      {"plane-offsets", 360, 360, true, false, 3, true, true},
                      {"grey-8", 720, 720, false, true, 3, false, false},
                      {"grey-8-1440", 1440, 720, false, true, 1, false, false},
                      {"grey-8-2880", 2880, 720, false, true, 3, false, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const render_page::PrintMode* mode = render_page::FindPrintMode(row.name);
    // A name that is not found ends the test here, before the pointer is followed.
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->outputResX, row.resX);
    EXPECT_EQ(mode->outputResY, row.resY);
    EXPECT_EQ(mode->weave, row.weave);
    EXPECT_EQ(mode->grey8, row.grey8);
    EXPECT_EQ(mode->oneBitHalftoneMode, row.oneBitHalftoneMode);
    EXPECT_EQ(mode->planeOffsets, row.planeOffsets);
    // Only the presence of a note is checked, not its words; a null pointer means there is nothing
    // to note.
    EXPECT_EQ(render_page::OneBitNote(*mode) != nullptr, row.paleOneBit);
  }
  EXPECT_STREQ(render_page::DefaultPrintMode().name, "plain-band");
  // A name must match whole: the beginning of interleave-2 finds nothing, and an empty name gives
  // null, not the default mode.
  EXPECT_EQ(render_page::FindPrintMode("interleave"), nullptr);
  EXPECT_EQ(render_page::FindPrintMode(""), nullptr);
}

// Only the 4:1 grey mode refuses one-bit dots, and says what to do instead.
TEST(PrintModes, DotDepthsEachModeTakes) {
  // A mode added to the table above needs its name here too, as the two lists are separate.
  for (const char* name : {"plain-band", "interleave-2", "split-2", "plane-offsets", "grey-8", "grey-8-1440",
                           "grey-8-2880"}) {
    SCOPED_TRACE(name);
    const render_page::PrintMode* mode = render_page::FindPrintMode(name);
    ASSERT_NE(mode, nullptr);
    // The answer is the reason for refusing, so an empty string means that the mode takes the
    // depth.
    EXPECT_EQ(render_page::RefusedDotDepth(*mode, 2), "");
    const std::string oneBit = render_page::RefusedDotDepth(*mode, 1);
    // The name is made a std::string so that its characters are compared, not the addresses of two
    // literals.
    if (std::string(name) == "grey-8-2880") {
      EXPECT_EQ(oneBit, "grey-8-2880 prints two-bit dots only: leave out --one-bit, or take grey-8 or grey-8-1440");
    } else {
      EXPECT_EQ(oneBit, "");
    }
  }
}

}  // namespace
