#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/backend/stages/band_halftone_stage.h"
#include "render/backend/stages/tests/stage_fixture.h"

namespace fakes {
namespace {

using chromel::BandOffset;
using chromel::BandRect;

// The bytes the library gets for `pixels` pixels of the band from (x, y):
// its kernels read four bytes a pixel, so 3-byte pixels come as (b0, b1, b2, 0).
std::vector<uint8_t> LineBytes(const Band& band, int32_t x, int32_t y, int32_t pixels) {
  const uint8_t* p = band.Pixel(x, y);
  if (band.bytesPerPixel != 3) return std::vector<uint8_t>(p, p + pixels * band.bytesPerPixel);
  std::vector<uint8_t> bytes;
  for (int32_t i = 0; i < pixels; ++i, p += 3) bytes.insert(bytes.end(), {p[0], p[1], p[2], 0});
  return bytes;
}

// Cuts expected bytes to the number the fake library keeps of a line; the minimum keeps the end
// iterator valid when the line is shorter than that.
std::vector<uint8_t> First(const std::vector<uint8_t>& bytes, size_t n) {
  return std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::min(n, bytes.size()));
}

class BandStageTest : public StageFixture {
 protected:
  // Places the band's full width at page line `top` and hands the border over as the third offset
  // value. The extra plane's bitmap lives in this frame until WriteBand returns, and its address
  // is passed only when a plane was given, so the stage sees null rather than an empty bitmap.
  int32_t Write(chromel::HalftoneStage& stage, const Band& band, int32_t top, BandRect clip, int32_t border = 0,
                const Band* extra = nullptr) {
    const BandRect rect{0, top, band.width, top + band.lines};
    const BandOffset offset{0, 0, border};
    const chromel::BandBitmap extraBitmap = extra != nullptr ? extra->Bitmap() : chromel::BandBitmap{};
    return stage.WriteBand(clip, band.Bitmap(), extra != nullptr ? &extraBitmap : nullptr, rect, offset);
  }
  static BandRect Whole(const Band& band) { return {0, 0, band.width, band.lines}; }
};

// Five lines make two pairs and a single line, so three library calls at y 0, 2 and 4. The two
// output lines of a pair lie one line apart in the geometry's buffer, which is why the plane
// stride is two lines.
TEST_F(BandStageTest, LinesGoInPairsFromTheStagesOwnCopy) {
  auto stage = MakeStage();
  const Band band(32, 5, 3);
  const std::vector<uint8_t> before = band.bytes;
  ASSERT_EQ(stage->BeginPage(), 0);
  ASSERT_EQ(Write(*stage, band, 0, Whole(band)), 0);

  EXPECT_EQ(pass.Text(), "W2@0 W2@2 W1@4");
  ASSERT_EQ(library.halftones.size(), 3u);
  const SeenHalftone& first = library.halftones[0];
  EXPECT_EQ(first.handle, stage->handle());
  EXPECT_EQ(first.lineCount, 2u);
  EXPECT_EQ(first.y, 0u);
  EXPECT_EQ(first.xStart, 0u);
  EXPECT_EQ(first.width, 32u);
  EXPECT_EQ(first.bitOffset, 0u);
  EXPECT_EQ(first.planeStride, static_cast<uint32_t>(2 * geometry->bytesPerLine()));
  EXPECT_EQ(first.out[0], geometry->buffer());
  EXPECT_EQ(first.out[1], geometry->buffer() + geometry->bytesPerLine());
  EXPECT_EQ(first.in[0], First(LineBytes(band, 0, 0, 32), 16));
  EXPECT_EQ(first.in[1], First(LineBytes(band, 0, 1, 32), 16));
  EXPECT_TRUE(first.inNull[2] && first.inNull[3]) << "one separation: no extra plane";
  EXPECT_NE(std::vector<uint8_t>(band.Pixel(0, 0), band.Pixel(0, 0) + 1).data(), nullptr);
  const SeenHalftone& last = library.halftones[2];
  EXPECT_EQ(last.lineCount, 1u);
  EXPECT_EQ(last.y, 4u);
  // The last line has no partner, so its second input pointer is null as well as its line count
  // being 1.
  EXPECT_TRUE(last.inNull[1]);
  EXPECT_EQ(band.bytes, before) << "the caller's pixels are only read";
}

// The library reads four bytes a pixel whatever layout code it was set up
// with. A line of 3-byte pixels (the caller's, or widened from one byte by
// codes 1 and 2) or of unwidened grey bytes reaches it as a whole line of
// 4-byte pixels: every pixel at
// its own column and the line's end inside the block handed over.
TEST_F(BandStageTest, ThreeBytePixelsReachTheLibraryAsFourBytePixels) {
  // Colour type 0 stands for one-byte bands here and the other types for three-byte ones; the band
  // below is made to match.
  struct Row {
    const char* name;
    int32_t colourType;
    int32_t wideningCode;
    int32_t widen;
  };
  const Row rows[] = {
      {"caller's 3-byte RGB", 1, 1, 0},
      {"caller's 3-byte BGR", 2, 2, 0},
      {"one byte widened by code 1", 0, 1, 1},
      {"one byte widened by code 2", 0, 2, 1},
      {"one byte unwidened for layout 1", 0, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MakeGeometry();
    params.colourType = row.colourType;
    params.wideningCode = row.wideningCode;
    params.widenLines = row.widen;
    library.halftones.clear();
    auto stage = MakeStage();
    ASSERT_EQ(library.inits.back().config.colourType, static_cast<uint32_t>(row.wideningCode));
    // The whole line the library may read: the image width and one pixel
    // past it, four bytes each (reading more must fail under ASan).
    library.keepBytes = static_cast<size_t>(imageWidth + 1) * 4;
    const Band band(imageWidth, 2, row.colourType == 0 ? 1 : 3);
    ASSERT_EQ(Write(*stage, band, 0, Whole(band)), 0);
    ASSERT_EQ(library.halftones.size(), 1u);
    const std::vector<uint8_t>& seen = library.halftones[0].in[0];
    // A grey byte g is expected as (g, g, g, 0) whether or not the stage was told to widen;
    // three-byte pixels keep their byte order and gain a zero.
    for (int32_t x = 0; x < imageWidth; ++x) {
      const uint8_t* p = band.Pixel(x, 0);
      const std::vector<uint8_t> expected =
          row.colourType == 0 ? std::vector<uint8_t>{p[0], p[0], p[0], 0} : std::vector<uint8_t>{p[0], p[1], p[2], 0};
      ASSERT_EQ(std::vector<uint8_t>(seen.begin() + 4 * x, seen.begin() + 4 * x + 4), expected) << "column " << x;
    }
    if (row.widen != 0) {
      EXPECT_EQ(std::vector<uint8_t>(seen.end() - 4, seen.end()), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0}))
          << "the widened line's white end pixel";
    }
  }
}

TEST_F(BandStageTest, BandCases) {
  struct Row {
    const char* name;
    int32_t outputResY;  // 360: vertical multiple 1; 720: 2
    int32_t mirror, reverse, gapFill;
    int32_t lines;
    BandRect clip;
    int32_t border;
    const char* passText;
    std::vector<int32_t> ys;        // y of every Halftone call
    int32_t firstX, firstLine;      // the caller's pixel the first call starts with
  } rows[] = {
      {"whole band", 360, 0, 0, 0, 4, {0, 0, 32, 4}, 0, "W2@0 W2@2", {0, 2}, 0, 0},
      {"clip x 4..20", 360, 0, 0, 0, 4, {4, 0, 20, 4}, 0, "W2@0 W2@2", {0, 2}, 4, 0},
      {"clip lines 2..4 skip the first pair", 360, 0, 0, 0, 4, {0, 2, 32, 4}, 0, "S2@0 W2@2", {2}, 0, 2},
      {"clip lines 1..2 keep their pair", 360, 0, 0, 0, 4, {0, 1, 32, 2}, 0, "W2@0 S2@2", {0}, 0, 0},
      {"vertical multiple 2 doubles each line", 720, 0, 0, 0, 2, {0, 0, 32, 2}, 0, "W2@0 W2@2", {0, 2}, 0, 0},
      {"vertical multiple 2 skips outside lines twice", 720, 0, 0, 0, 3, {0, 1, 32, 2}, 0, "S2@0 W2@2 S2@4", {2}, 0,
       1},
      {"reverse line order starts at the last line", 360, 0, 1, 0, 4, {0, 0, 32, 4}, 0, "W2@0 W2@2", {0, 2}, 0, 3},
      {"gap-fill takes the whole band", 360, 0, 0, 1, 4, {8, 1, 9, 2}, 0, "W2@0 W2@2", {0, 2}, 0, 0},
      {"border 4 on the first band", 360, 0, 0, 0, 10, {0, 0, 40, 10}, 4, "W2@0 W2@2 W2@4", {0, 2, 4}, 4, 4},
      {"clip outside the band is clamped", 360, 0, 0, 0, 4, {-7, -3, 900, 900}, 0, "W2@0 W2@2", {0, 2}, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    outputRes.y = row.outputResY;
    MakeGeometry();
    params.mirror = row.mirror;
    params.reverseLines = row.reverse;
    params.gapFill = row.gapFill;
    library.halftones.clear();
    // Five pixels make 20 bytes as the library gets them; 15 are compared, enough to tell the
    // starting column and line.
    library.keepBytes = 15;
    pass.calls.clear();
    auto stage = MakeStage();
    // The border adds columns on both sides, so border 4 gives a band 40 wide of which 32 are
    // printed, starting at column 4.
    const int32_t width = 32 + 2 * row.border;
    const Band band(width, row.lines, 3);
    const std::vector<uint8_t> before = band.bytes;
    ASSERT_EQ(Write(*stage, band, 0, row.clip, row.border), 0);
    EXPECT_EQ(pass.Text(), row.passText);
    std::vector<int32_t> ys;
    for (const SeenHalftone& call : library.halftones) ys.push_back(static_cast<int32_t>(call.y));
    EXPECT_EQ(ys, row.ys);
    ASSERT_FALSE(library.halftones.empty());
    EXPECT_EQ(library.halftones[0].in[0], First(LineBytes(band, row.firstX, row.firstLine, 5), 15));
    // At twice the vertical resolution both lines of a pair come from the same source line, so
    // their input must be equal.
    if (row.outputResY == 720) {
      EXPECT_EQ(library.halftones[0].in[0], library.halftones[0].in[1]);
    }
    EXPECT_EQ(band.bytes, before);
  }
}

TEST_F(BandStageTest, BorderCutsColumnsAndLines) {
  auto stage = MakeStage();
  const Band band(40, 10, 3);  // 32 + 2 x 4 columns, 6 + 4 lines
  ASSERT_EQ(Write(*stage, band, 0, {0, 0, 40, 10}, 4), 0);
  ASSERT_EQ(library.halftones.size(), 3u);
  EXPECT_EQ(library.halftones[0].width, 32u) << "four columns on each side are not printed";
  EXPECT_EQ(library.halftones[0].in[0], First(LineBytes(band, 4, 4, 32), 16));
  EXPECT_EQ(library.halftones[2].in[1], First(LineBytes(band, 4, 9, 32), 16));
  // The next line is counted in band coordinates, border included: 10, although only six lines
  // were printed.
  EXPECT_EQ(stage->nextLine(), 10);
}

TEST_F(BandStageTest, MirrorReversesTheStagesCopyOnly) {
  params.mirror = 1;
  auto stage = MakeStage();
  // 32 pixels of four bytes, so the entire mirrored line is compared.
  library.keepBytes = 128;
  const Band band(32, 2, 3);
  const std::vector<uint8_t> before = band.bytes;
  ASSERT_EQ(Write(*stage, band, 0, Whole(band)), 0);
  ASSERT_EQ(library.halftones.size(), 1u);
  std::vector<uint8_t> expected;
  // Pixels are taken from right to left, but the bytes within a pixel keep their order.
  for (int32_t x = 31; x >= 0; --x) {
    const std::vector<uint8_t> pixel = LineBytes(band, x, 0, 1);
    expected.insert(expected.end(), pixel.begin(), pixel.end());
  }
  EXPECT_EQ(library.halftones[0].in[0], expected);
  EXPECT_EQ(band.bytes, before) << "mirroring never touches the caller's band";
}

// The buffer holds exactly two three-byte lines, so an access past the second line's pixel would
// leave the allocation. Two bytes are kept from each line the library gets: the grey value and the
// marker that follows it.
TEST_F(BandStageTest, GreyConversionOfAOnePixelPageStaysInsideTheCallersLine) {
  imageWidth = 1;
  MakeGeometry();
  params.colourType = 2;  // kind 0 with type 2: the grey filter
  params.colourMode = 0;
  auto stage = MakeStage();
  library.keepBytes = 2;
  // Two lines of exactly one 3-byte pixel each, nothing around them.
  std::vector<uint8_t> pixels = {10, 20, 30, 0, 0, 0};
  const std::vector<uint8_t> before = pixels;
  chromel::BandBitmap bitmap{};
  bitmap.stride = 3;
  bitmap.lines = pixels.data();
  ASSERT_EQ(stage->WriteBand({0, 0, 1, 2}, bitmap, nullptr, {0, 0, 1, 2}, {0, 0, 0}), 0);
  ASSERT_EQ(library.halftones.size(), 1u);
  EXPECT_EQ(library.halftones[0].in[0], (std::vector<uint8_t>{21, 255})) << "grey of (10, 20, 30), then the marker";
  EXPECT_EQ(library.halftones[0].in[1], (std::vector<uint8_t>{0, 255}));
  EXPECT_EQ(pixels, before);
}

TEST_F(BandStageTest, Gaps) {
  struct Row {
    const char* name;
    int32_t gapFill;
    int32_t secondTop;
    const char* passText;
    size_t halftones;
  } rows[] = {
      {"a gap is skipped", 0, 10, "W2@0 W2@2 S6@4 W2@10 W2@12", 4},
      {"a gap is halftoned white with gap-fill", 1, 10, "W2@0 W2@2 W2@4 W2@6 W2@8 W2@10 W2@12", 7},
      {"a band at the line reached has no gap", 0, 4, "W2@0 W2@2 W2@4 W2@6", 4},
      {"a band above the line reached skips nothing", 0, 2, "W2@0 W2@2 W2@4 W2@6", 4},
      {"the same with gap-fill", 1, 1, "W2@0 W2@2 W2@4 W2@6", 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    params.gapFill = row.gapFill;
    library.halftones.clear();
    pass.calls.clear();
    auto stage = MakeStage();
    const Band band(32, 4, 3);
    ASSERT_EQ(Write(*stage, band, 0, Whole(band)), 0);
    ASSERT_EQ(Write(*stage, band, row.secondTop, Whole(band)), 0);
    EXPECT_EQ(pass.Text(), row.passText);
    EXPECT_EQ(library.halftones.size(), row.halftones);
    // Calls 0 and 1 belong to the first band, so call 2 is the first white pair.
    if (row.gapFill && row.halftones == 7) {
      const std::vector<uint8_t> white = {0xFF, 0xFF, 0xFF, 0};
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::vector<uint8_t>(library.halftones[2].in[0].begin() + 4 * i,
                                       library.halftones[2].in[0].begin() + 4 * i + 4),
                  white)
            << "white lines";
      }
      EXPECT_EQ(library.halftones[2].width, 32u);
    }
  }
}

// The border is taken off the band's top: 10 - 4 = 6 lines are skipped. This band loses no lines
// to the border, unlike one at the page top, so all four are written.
TEST_F(BandStageTest, FirstBandBelowThePageTopSkipsLessTheBorder) {
  auto stage = MakeStage();
  const Band band(40, 4, 3);
  ASSERT_EQ(Write(*stage, band, 10, {0, 0, 40, 4}, 4), 0);
  EXPECT_EQ(pass.Text(), "S6@0 W2@6 W2@8");
}

TEST_F(BandStageTest, PageEnd) {
  struct Row {
    const char* name;
    int32_t gapFill;
    bool band;
    int32_t flushBandFlag, flushLinesFlag;
    const char* passText;
  } rows[] = {
      {"the rest of the page is skipped", 0, true, 0, 0, "W2@0 W2@2 S36@4"},
      {"a page without bands skips nothing without flag", 0, false, 0, 0, ""},
      {"a page without bands skips it all with flag 1", 0, false, 1, 0, "S40@0"},
      {"gap-fill halftones the rest from the second total", 1, true, 0, 1,
       "W2@0 W2@2 W2@4 W2@6 W2@8 W2@10 W2@12 W2@14 W2@16 W2@18 W2@20 W2@22 W2@24 W2@26 W2@28 W2@30 W2@32 W2@34 "
       "W2@36 W2@38"},
      {"gap-fill without bands keeps the second total empty", 1, false, 1, 1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    params.gapFill = row.gapFill;
    pass.calls.clear();
    auto stage = MakeStage();
    const Band band(32, 4, 3);
    if (row.band) {
      ASSERT_EQ(Write(*stage, band, 0, Whole(band)), 0);
    }
    ASSERT_EQ(stage->FlushBand(row.flushBandFlag), 0);
    ASSERT_EQ(stage->FlushLines(row.flushLinesFlag), 0);
    EXPECT_EQ(pass.Text(), row.passText);
    EXPECT_EQ(stage->nextLine(), 0);
  }
}

TEST_F(BandStageTest, ABandAboveThePageLeavesThePageAhead) {
  auto stage = MakeStage();
  const Band band(32, 4, 3);
  ASSERT_EQ(Write(*stage, band, -20, Whole(band)), 0);
  pass.calls.clear();
  ASSERT_EQ(stage->FlushBand(0), 0);
  EXPECT_EQ(pass.Text(), "S40@4") << "the page's 40 lines, not 40 + 16";
  ASSERT_EQ(Write(*stage, band, -20, Whole(band)), 0);
  pass.calls.clear();
  ASSERT_EQ(Write(*stage, band, 6, Whole(band)), 0);
  EXPECT_EQ(pass.Text(), "S6@48 W2@54 W2@56") << "the gap counts from the page top";
}

// The origin is given in image lines: 3 lines at a vertical multiple of 2 become 6 output lines,
// skipped before any band arrives.
TEST_F(BandStageTest, BeginPageSkipsTheTaggedOrigin) {
  outputRes.y = 720;
  MakeGeometry();
  params.taggedOriginY = 3;
  auto stage = MakeStage();
  ASSERT_EQ(stage->BeginPage(), 0);
  EXPECT_EQ(pass.Text(), "S6@0");
  EXPECT_EQ(stage->currentLine(), 6);
}

// A reversed clip gives width 0 rather than a negative value turned into a huge unsigned one; the
// library is still called for the pair.
TEST_F(BandStageTest, ClipLeftBeyondRightIsEmpty) {
  auto stage = MakeStage();
  const Band band(32, 2, 3);
  ASSERT_EQ(Write(*stage, band, 0, {20, 0, 10, 2}), 0);
  ASSERT_EQ(library.halftones.size(), 1u);
  EXPECT_EQ(library.halftones[0].width, 0u);
  EXPECT_EQ(library.halftones[0].xStart, 20u);
}

TEST_F(BandStageTest, BadBands) {
  auto stage = MakeStage();
  const Band band(32, 4, 3);
  EXPECT_EQ(Write(*stage, band, 0, Whole(band), -1), -203) << "a negative border";
  EXPECT_EQ(Write(*stage, band, 41, Whole(band)), -203) << "beyond the image length";
  // The limit applies to the top less the border: 44 - 4 = 40 is accepted, while 41 without a
  // border is refused.
  EXPECT_EQ(Write(*stage, band, 44, Whole(band), 4), 0) << "top minus border on the page";
  chromel::BandBitmap none{};
  EXPECT_EQ(stage->WriteBand(Whole(band), none, nullptr, {0, 0, 32, 4}, {0, 0, 0}), -203) << "no pixels";
}

// Intent 11 gives two separations. Without the extra plane the band is refused before any library
// call, so the later count is 1. The plane's lines arrive as inputs 2 and 3, still one byte a
// pixel.
TEST_F(BandStageTest, TwoSeparationsNeedTheExtraPlane) {
  params.page.intent = 11;
  auto stage = MakeStage();
  ASSERT_EQ(stage->separationCount(), 2);
  const Band band(32, 2, 3);
  EXPECT_EQ(Write(*stage, band, 0, Whole(band)), -203);
  const Band extra(32, 2, 1);
  ASSERT_EQ(Write(*stage, band, 0, Whole(band), 0, &extra), 0);
  ASSERT_EQ(library.halftones.size(), 1u);
  EXPECT_EQ(library.halftones[0].in[2], First(LineBytes(extra, 0, 0, 32), 16));
  EXPECT_EQ(library.halftones[0].in[3], First(LineBytes(extra, 0, 1, 32), 16));
}

// The same code is returned from halftoning and from the page end, so both paths must map it
// alike; -9 is cast to unsigned because Halftone returns an unsigned code, and must come back
// negative.
TEST_F(BandStageTest, LibraryResultsAreMapped) {
  struct Row {
    uint32_t code;
    int32_t result;
  } rows[] = {{0, 0}, {256, -3001}, {512, -3002}, {768, -3003}, {1, -3004}, {static_cast<uint32_t>(-9), -9}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    library.halftoneResult = row.code;
    library.pageEndResult = static_cast<int32_t>(row.code);
    pass.calls.clear();
    auto stage = MakeStage();
    const Band band(32, 2, 3);
    EXPECT_EQ(Write(*stage, band, 0, Whole(band)), row.result);
    EXPECT_EQ(pass.calls.empty(), row.result != 0) << "a refused pair is not written";
    EXPECT_EQ(stage->FinishPage(), row.result);
  }
}

// The pass stage's own code comes back unchanged, and the second pair never reaches the library.
TEST_F(BandStageTest, PassFailureStopsTheBand) {
  auto stage = MakeStage();
  pass.result = -4002;
  const Band band(32, 4, 3);
  EXPECT_EQ(Write(*stage, band, 0, Whole(band)), -4002);
  EXPECT_EQ(library.halftones.size(), 1u);
}

// Two image columns make one output dot here, so the left edge 5 moves down to 4, and the width is
// counted from there: 21 - 4 = 17.
TEST_F(BandStageTest, RatioCodeMinusOneStartsOnAnEvenColumn) {
  imageRes = {720, 360};
  outputRes = {360, 360};
  MakeGeometry();
  auto stage = MakeStage();
  library.keepBytes = 15;
  const Band band(32, 2, 3);
  ASSERT_EQ(Write(*stage, band, 0, {5, 0, 21, 2}), 0);
  ASSERT_EQ(library.halftones.size(), 1u);
  EXPECT_EQ(library.halftones[0].xStart, 2u) << "x0 4 at half the resolution";
  EXPECT_EQ(library.halftones[0].width, 9u) << "17 pixels rounded up";
  EXPECT_EQ(library.halftones[0].in[0], First(LineBytes(band, 4, 0, 5), 15));
}

// The origin of 13 doubles to 26 dots. At 2 bits a dot, four dots fill a byte, so 26 leaves 2
// dots, or 4 bits, past a byte boundary.
TEST_F(BandStageTest, OutputPositionFollowsTheOriginBits) {
  bitsPerDot = 2;
  originX = 13;
  imageRes = {360, 360};
  outputRes = {720, 360};
  MakeGeometry();
  auto stage = MakeStage();
  const Band band(32, 2, 3);
  ASSERT_EQ(Write(*stage, band, 0, {3, 0, 32, 2}), 0);
  ASSERT_EQ(library.halftones.size(), 1u);
  // Scaled origin 26: first pixel 2, bit offset 4; x0 3 scales to 6, so
  // bit position 2 x 6 + 4 = 16: byte 2, no bits in.
  EXPECT_EQ(library.halftones[0].xStart, 6u);
  // Columns 3 to 31 are 29 pixels, doubled to 58 dots.
  EXPECT_EQ(library.halftones[0].width, 58u);
  EXPECT_EQ(library.halftones[0].out[0], geometry->buffer() + 2);
  EXPECT_EQ(library.halftones[0].bitOffset, 0u);
}

}  // namespace
}  // namespace fakes
