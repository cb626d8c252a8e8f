// The progress line's wording, from the first band to the last.
#include "tools/render_page/progress.h"

#include <gtest/gtest.h>

namespace render_page {
namespace {

TEST(ProgressTest, Format) {
  struct Row {
    size_t band, bands;
    double pixels, seconds;
    const char* line;
  } rows[] = {
      {1, 30, 5.5e6 / 30, 0.5, "band 1 of 30, 3 %, 0.4 Mpx/s"},
      {12, 30, 2.2e6, 0.1666, "band 12 of 30, 40 %, 13.2 Mpx/s"},
      {30, 30, 5.5e6, 0.5, "band 30 of 30, 100 %, 11.0 Mpx/s"},
      {405, 405, 447.9e6, 11.2, "band 405 of 405, 100 %, 40.0 Mpx/s"},
      {0, 0, 0, 0, "band 0 of 0, 100 %, 0.0 Mpx/s"},  // no time taken yet: no rate
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(FormatProgress(row.band, row.bands, row.pixels, row.seconds), row.line);
  }
}

}  // namespace
}  // namespace render_page
