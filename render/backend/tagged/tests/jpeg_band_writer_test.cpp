/*
 * Feeds bands of pixels to a JpegBandWriter through a recording rig and compares the image
 * commands that come out with expected ones. Apart from the page offset test, which only moves a
 * counter, each test calls SetMode first, then WriteLines, and reads the result as places written
 * "X Y W H J" or as raw commands. When the last argument of WriteLines is true, lines that do not
 * fill an eight-line row stay in the writer, and pendingCount tells how many. They leave with a
 * later band or through FlushPending. The page offset is added to both Y and J.
 */
#include "render/backend/tagged/jpeg_band_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/harness/chromel/tagged_band_writer_rig.h"

namespace chromel {
namespace {

using tagged_test::BandWriterRig;
using tagged_test::LineNumberedBand;
using tagged_test::Places;

// The last four values are the left, top, right and bottom edges, the last two exclusive, so for a
// band starting at 0, 0 they equal its width and line count. The band carries the address of the
// pixels, so the vector must outlive it.
JpegBand BandOf(const std::vector<uint8_t>& pixels, int32_t width, int32_t lines) {
  return JpegBand{pixels.data(), static_cast<uint32_t>(pixels.size()), 0, 0, width, lines};
}

TEST(JpegBandWriter, SetModeChoosesTheLayoutByColourTypeAndMode) {
  // Types 0 and 2 give the same layout whatever the mode, while type 7 needs mode 1 for its
  // four-byte pixels and falls back to one byte in mode 0. The other types tried are refused.
  struct Row {
    int32_t type, mode;
    bool accepted;
    int32_t layout, jpegMode, pixelSize;
  } rows[] = {
      {0, 0, true, 2, 0, 1}, {0, 5, true, 2, 0, 1}, {2, 0, true, 1, 0, 3}, {2, 3, true, 1, 0, 3},
      {7, 1, true, 0, 2, 4}, {7, 0, true, 2, 0, 1}, {1, 1, false, 0, 0, 0}, {3, 1, false, 0, 0, 0},
      {4, 1, false, 0, 0, 0}, {-1, 1, false, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.type) + "/" + std::to_string(row.mode));
    BandWriterRig rig;
    EXPECT_EQ(rig.bands.SetMode(720, row.type, row.mode), row.accepted);
    // The zeros in the refused rows are fillers and are not compared.
    if (!row.accepted) continue;
    EXPECT_EQ(rig.bands.params().layout, row.layout);
    EXPECT_EQ(rig.bands.params().mode, row.jpegMode);
    EXPECT_EQ(rig.bands.pixelSize(), row.pixelSize);
    // The rest is the same for every mode.
    const JpegParams& p = rig.bands.params();
    EXPECT_EQ(p.variant, 0);
    EXPECT_EQ(p.tableSet, 1);
    EXPECT_EQ(p.option, 2);
    EXPECT_EQ(p.quality, 1);
    EXPECT_EQ(p.precisionFlag, 1);
    EXPECT_EQ(p.floatFlag, 1);
    EXPECT_EQ(p.alternativeFlag, 0);
    EXPECT_EQ(p.scale, 16);
  }
}

// Bands in order down a page, with hold back: which images go out, where.
TEST(JpegBandWriter, HoldBackCases) {
  struct Band {
    int32_t firstLine, lines;
  };
  struct Row {
    const char* name;
    std::vector<Band> bands;
    bool flush;
    std::vector<std::string> places;  // "X Y W H J"
    int32_t held;
  } rows[] = {
      {"21 lines: 16 out, 5 held", {{0, 21}}, false, {"0 0 16 16 0"}, 5},
      {"the next band completes the held row", {{0, 21}, {21, 10}}, false, {"0 0 16 16 0", "0 16 16 8 16"}, 7},
      {"a band 12 lines below the held row writes it alone",
       {{0, 21}, {28, 8}},
       false,
       {"0 0 16 16 0", "0 16 16 5 16", "0 28 16 8 28"},
       0},
      {"a gap smaller than the row is white",
       {{0, 21}, {22, 10}},
       false,
       {"0 0 16 16 0", "0 16 16 8 16", "0 24 16 8 24"},
       0},
      {"whole rows hold nothing back", {{0, 16}, {16, 8}}, false, {"0 0 16 16 0", "0 16 16 8 16"}, 0},
      {"page end writes what is held", {{0, 21}}, true, {"0 0 16 16 0", "0 16 16 5 16"}, 0},
      {"a band shorter than a row is held whole", {{0, 5}}, false, {}, 5},
      {"a band above the held lines writes them alone first",
       {{0, 21}, {0, 8}},
       false,
       {"0 0 16 16 0", "0 16 16 5 16", "0 0 16 8 0"},
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BandWriterRig rig;
    ASSERT_TRUE(rig.bands.SetMode(360, 0, 1));
    for (const Band& b : row.bands) {
      // This buffer lives for one pass of the loop, whereas lines held back from it are sent by a
      // later call.
      const std::vector<uint8_t> pixels = LineNumberedBand(16, 16, b.lines, b.firstLine);
      ASSERT_TRUE(rig.bands.WriteLines(BandOf(pixels, 16, b.lines), 16,
                                       ImagePlace{0, b.firstLine, 16, b.lines, b.firstLine, b.lines}, true));
    }
    if (row.flush) {
      ASSERT_TRUE(rig.bands.FlushPending());
    }
    EXPECT_EQ(Places(rig.Images()), row.places);
    EXPECT_EQ(rig.bands.pendingCount(), row.held);
  }
}

TEST(JpegBandWriter, WithoutHoldBackOneImageAsItStands) {
  BandWriterRig rig;
  ASSERT_TRUE(rig.bands.SetMode(360, 0, 1));
  rig.bands.setPageOffset(100);
  const std::vector<uint8_t> pixels = LineNumberedBand(20, 24, 13, 0);
  ASSERT_TRUE(rig.bands.WriteLines(JpegBand{pixels.data(), static_cast<uint32_t>(pixels.size()), 2, 1, 12, 13}, 24,
                                   ImagePlace{5, 7, 10, 12, 6, 13}, false));
  EXPECT_EQ(Places(rig.Images()), (std::vector<std::string>{"5 107 10 12 106"}));
  EXPECT_EQ(rig.bands.runEnd(), 119u);
  EXPECT_EQ(rig.bands.pendingCount(), 0);
}

TEST(JpegBandWriter, ImageCommandsInOrderWithChunksOfSixteen) {
  BandWriterRig rig;
  ASSERT_TRUE(rig.bands.SetMode(720, 2, 1));
  // Noise compresses badly: rows overflow the 32768-byte chunk.
  std::vector<uint8_t> pixels(2000 * 3 * 16);
  // A fixed seed makes the noise the same on each run. The byte is taken from bit 16 upwards
  // because the low bits of such a generator repeat after a short period.
  uint32_t seed = 12345;
  for (uint8_t& b : pixels) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
  ASSERT_TRUE(rig.bands.WriteLines(BandOf(pixels, 2000, 16), 6000, ImagePlace{0, 0, 2000, 16, 0, 16}, false));
  const std::vector<stream::TaggedItem> items = rig.Items();
  // One mkim, one proc, the header chunk and at least two chunks of image data.
  ASSERT_GE(items.size(), 5u);
  EXPECT_EQ(items[0].command.name, "mkim");
  EXPECT_EQ(items[0].command.Field('D'), 720u);
  EXPECT_EQ(items[1].command.name, "proc");
  // The header chunk: 736 bytes for three components.
  EXPECT_EQ(items[2].command.name, "dsnd");
  EXPECT_EQ(items[2].command.data.size(), 736u);
  size_t full = 0;
  for (size_t i = 2; i < items.size(); ++i) {
    const stream::TaggedCommand& c = items[i].command;
    ASSERT_EQ(c.name, "dsnd");
    EXPECT_EQ(c.data.size() % 16, 0u);
    // S is 1 on the last chunk alone, which marks the end of the image's data.
    EXPECT_EQ(c.Field('S'), i + 1 == items.size() ? 1u : 0u);
    if (c.data.size() == JpegBandWriter::kChunkCapacity) ++full;
  }
  EXPECT_GE(full, 1u);
  const std::vector<uint8_t>& last = items.back().command.data;
  // Together with the multiple of sixteen above, this rules out an empty closing chunk.
  ASSERT_GE(last.size(), 16u);
}

// The pad is at most 8 lines high and ends exactly at the page end. With offset 2000 and a run
// ending at 2990, the page ends at 3000 and the pad starts at 2992; with 3 lines missing it starts
// at 997 and is 3 high.
TEST(JpegBandWriter, PadPageEndCompletesTheContinuousPage) {
  struct Row {
    const char* name;
    int32_t offset, runEndLine;
    std::vector<std::string> places;
  } rows[] = {
      {"10 lines short: 8 of them", 2000, 990, {"0 2992 8 8 2992"}},
      {"3 lines short", 0, 997, {"0 997 8 3 997"}},
      {"at the end already", 1000, 1000, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BandWriterRig rig(1000);
    ASSERT_TRUE(rig.bands.SetMode(360, 0, 1));
    rig.bands.setPageOffset(row.offset);
    const std::vector<uint8_t> pixels = LineNumberedBand(16, 16, 8, 0);
    // Places an 8-line image so that it ends at runEndLine, which sets the run end the pad is
    // measured from.
    ASSERT_TRUE(rig.bands.WriteLines(BandOf(pixels, 16, 8), 16,
                                     ImagePlace{0, row.runEndLine - 8, 16, 8, row.runEndLine - 8, 8}, false));
    rig.out.recorder.Clear();
    ASSERT_TRUE(rig.bands.PadPageEnd());
    EXPECT_EQ(Places(rig.Images()), row.places);
  }
}

TEST(JpegBandWriter, PageOffsetMovesByThePageLength) {
  BandWriterRig rig(1000);
  rig.bands.AdvancePage();
  rig.bands.AdvancePage();
  EXPECT_EQ(rig.bands.pageOffset(), 2000);
  rig.bands.RetreatPage();
  EXPECT_EQ(rig.bands.pageOffset(), 1000);
}

TEST(JpegBandWriter, FailedImagesAreFalse) {
  std::vector<uint8_t> pixels = LineNumberedBand(16, 16, 8, 0);
  // Each row breaks one condition. The full band needs 16 x 8 = 128 bytes, so 100 are too few, and
  // the band from -1 to 15 is still 16 wide, so its position alone is at fault.
  struct Row {
    const char* name;
    JpegBand band;
    int32_t lineLength;
    bool refuseWrite;
  } rows[] = {
      {"line length shorter than the band", JpegBand{pixels.data(), 128, 0, 0, 16, 8}, 8, false},
      {"lines beyond the band's bytes", JpegBand{pixels.data(), 100, 0, 0, 16, 8}, 16, false},
      {"negative left", JpegBand{pixels.data(), 128, -1, 0, 15, 8}, 16, false},
      {"the callback refuses", JpegBand{pixels.data(), 128, 0, 0, 16, 8}, 16, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BandWriterRig rig;
    ASSERT_TRUE(rig.bands.SetMode(360, 0, 1));
    if (row.refuseWrite) {
      rig.out.recorder.failOnCall = 1;
      rig.out.recorder.failFromThenOn = true;
    }
    EXPECT_FALSE(rig.bands.WriteLines(row.band, row.lineLength, ImagePlace{0, 0, 16, 8, 0, 8}, false));
  }
}

// Held lines keep their place whatever the line length of the band that
// brings them: here 5 held lines of a 16-byte band meet 3 lines of a
// 100-byte band that reaches further right.
TEST(JpegBandWriter, HeldRowWidensForALongerLine) {
  BandWriterRig rig;
  ASSERT_TRUE(rig.bands.SetMode(360, 0, 1));
  const std::vector<uint8_t> narrow = LineNumberedBand(16, 16, 5, 0);
  ASSERT_TRUE(rig.bands.WriteLines(BandOf(narrow, 16, 5), 16, ImagePlace{0, 0, 16, 5, 0, 5}, true));
  const std::vector<uint8_t> wide = LineNumberedBand(100, 100, 3, 5);
  ASSERT_TRUE(rig.bands.WriteLines(BandOf(wide, 100, 3), 100, ImagePlace{0, 5, 100, 3, 5, 3}, true));
  EXPECT_EQ(Places(rig.Images()), (std::vector<std::string>{"0 0 100 8 0"}));
  EXPECT_EQ(rig.bands.pendingCount(), 0);
}

}  // namespace
}  // namespace chromel
