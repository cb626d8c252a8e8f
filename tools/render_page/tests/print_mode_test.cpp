// The house print modes by the names the main job takes.
#include "tools/render_page/print_mode.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintModes, TheHouseModesByName) {
  struct Row {
    const char* name;
    int32_t resX, resY;
    bool weave;
  };
  const Row rows[] = {{"plain-band", 720, 720, false},
                      {"interleave-2", 720, 720, true},
                      {"split-2", 1440, 720, true},
                      {"plane-offsets", 360, 360, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const render_page::PrintMode* mode = render_page::FindPrintMode(row.name);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->outputResX, row.resX);
    EXPECT_EQ(mode->outputResY, row.resY);
    EXPECT_EQ(mode->weave, row.weave);
  }
  EXPECT_STREQ(render_page::DefaultPrintMode().name, "plain-band");
  EXPECT_EQ(render_page::FindPrintMode("interleave"), nullptr);
  EXPECT_EQ(render_page::FindPrintMode(""), nullptr);
}

}  // namespace
