// The owner-drawn controls' rules without a window: the bar's split for
// every direction and for totals beyond 32 bits, the fitted text against a
// fixed-width measure, the bitmap check against the bytes it came with, and
// the picture's timer step.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "monitor/ui/owner_drawn/owner_drawn_model.h"

namespace pellark {
namespace {

TEST(BarSplitTest, EachDirectionAndTheEdgesOfTheRange) {
  // The expected edges come from the last pixel index, 100 across and 10 down, scaled by the
  // position, plus one for the exclusive edge. Half of 100 is 50, so the done part ends at 51;
  // from the right it starts at 100 - 50 = 50. Top to bottom, half of 10 gives a bottom of 6. For
  // 1500000000 of 2000000000 the offset is 75 and the edge 76, though the product of 150000000000
  // needs more than 32 bits. Empty bars still expect a one-pixel done part, which PaintBar
  // ignores.
  const UiRect client{0, 0, 101, 11};  // 101 pixels across: 0..100
  struct Row {
    const char* name;
    int direction;
    int32_t position, minimum, maximum;
    bool empty;
    UiRect done;
  } rows[] = {
      {"half, left to right", 0, 50, 0, 100, false, {0, 0, 51, 11}},
      {"full, left to right", 0, 100, 0, 100, false, {0, 0, 101, 11}},
      {"above the maximum is full", 0, 500, 0, 100, false, {0, 0, 101, 11}},
      {"at the minimum is empty", 0, 0, 0, 100, true, {0, 0, 1, 11}},
      {"below the minimum is empty", 0, -5, 0, 100, true, {0, 0, 1, 11}},
      {"half, right to left", 2, 50, 0, 100, false, {50, 0, 101, 11}},
      {"half, top to bottom", 1, 50, 0, 100, false, {0, 0, 101, 6}},
      {"half, bottom to top", 3, 50, 0, 100, false, {0, 5, 101, 11}},
      {"maximum equal to minimum: empty, no division", 0, 7, 7, 7, true, {0, 0, 1, 11}},
      {"maximum below minimum: empty", 0, 5, 10, 0, true, {0, 0, 1, 11}},
      {"a total beyond 32-bit products", 0, 1500000000, 0, 2000000000, false, {0, 0, 76, 11}},
      {"the whole signed range", 0, 0, INT32_MIN, INT32_MAX, false, {0, 0, 51, 11}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const BarSplit split = SplitBar(row.direction, client, row.position, row.minimum, row.maximum);
    EXPECT_EQ(split.empty, row.empty);
    EXPECT_EQ(split.done, row.done);
  }
}

TEST(BarSplitTest, DoneAndRestMeetWithoutGapOrOverlap) {
  // The client starts away from (0, 0), so a split that confuses a coordinate with a length fails.
  const UiRect client{3, 4, 203, 24};
  for (int direction = 0; direction < 4; ++direction) {
    // Steps of 37 from 1 end exactly on 1000, so the full bar is covered too.
    for (int32_t position = 1; position <= 1000; position += 37) {
      SCOPED_TRACE(testing::Message() << direction << " " << position);
      const BarSplit s = SplitBar(direction, client, position, 0, 1000);
      // The two areas must add up to the client's 200 x 20 = 4000 pixels; a gap alone would lower
      // the sum and an overlap alone would raise it.
      const int64_t area = int64_t{s.done.right - s.done.left} * (s.done.bottom - s.done.top) +
                           int64_t{s.rest.right - s.rest.left} * (s.rest.bottom - s.rest.top);
      EXPECT_EQ(area, 200 * 20);
    }
  }
}

// Every character is 10 units wide.
bool FixedMeasure(const std::wstring& text, int32_t* width) {
  *width = static_cast<int32_t>(text.size()) * 10;
  return true;
}

// A text must be strictly narrower than the width. Ten characters measure 100, so they fit in 101
// but not in 100, where six letters and the dots take 90. For "abcdef" in 60, three letters with
// dots would measure exactly 60, so only two stay. The dots remain even in a width of 5, which
// they exceed.
TEST(FitTextTest, ShortensWithDotsToTheWidth) {
  struct Row {
    const char* name;
    std::wstring text;
    int32_t width;
    std::wstring fitted;
  } rows[] = {
      {"fits: unchanged", L"report.pdf", 101, L"report.pdf"},
      {"exactly the width does not fit", L"report.pdf", 100, L"report..."},
      {"one character short", L"abcdef", 60, L"ab..."},
      {"no room for any letter", L"abcdef", 35, L"..."},
      {"narrower than the dots", L"abcdef", 5, L"..."},
      {"empty text", L"", 10, L""},
      {"a text that already ends in dots is cut before them", L"wait...", 60, L"wa..."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FitText(row.text, row.width, FixedMeasure), row.fitted);
  }
}

TEST(FitTextTest, NeverSplitsASurrogatePairAndKeepsTheTextWhenMeasuringFails) {
  // a, b, one character outside the basic plane (two units), c, d, e, f
  const std::wstring text = std::wstring(L"ab") + L"\xD83D\xDE00" + L"cdef";
  // Four units and the dots measure 70, just under 71, so the whole pair stays. At 65 a cut inside
  // the pair would measure 60 and fit, but the pair has to go as a whole.
  EXPECT_EQ(FitText(text, 71, FixedMeasure), std::wstring(L"ab") + L"\xD83D\xDE00" + L"...");
  EXPECT_EQ(FitText(text, 65, FixedMeasure), L"ab...");  // not "ab" and half the pair
  int calls = 0;
  // The first call succeeds and reports a text far too wide; the second, made while shortening,
  // fails.
  auto failsSecond = [&](const std::wstring& t, int32_t* w) { *w = 1000; return ++calls < 2 && !t.empty(); };
  EXPECT_EQ(FitText(L"abcdef", 10, failsSecond), L"abcdef");
}

// A bottom-up bitmap of `bits` per pixel with `colours` table entries.
std::vector<uint8_t> Dib(int32_t width, int32_t height, uint16_t bits, uint32_t colours, uint32_t compression = 0) {
  // Each row is padded to a multiple of four bytes: 111 pixels of 4 bits are 444 bits, which round
  // up to 56 bytes.
  const uint32_t stride = (static_cast<uint32_t>(width) * bits + 31) / 32 * 4;
  // A count of 0 stands for the full table of the bit depth, for instance 16 entries at 4 bits;
  // above 8 bits there is none.
  const uint32_t table = (colours ? colours : (bits <= 8 ? 1u << bits : 0u)) * 4;
  const uint32_t masks = compression == 3 ? 12 : 0;  // red, green and blue after the header
  // A negative height marks a top-down bitmap and takes as many bytes as the positive one.
  std::vector<uint8_t> b(40 + masks + table + stride * static_cast<uint32_t>(height < 0 ? -height : height));
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); };
  put32(0, 40);
  put32(4, static_cast<uint32_t>(width));
  put32(8, static_cast<uint32_t>(height));
  put16(12, 1);
  put16(14, bits);
  put32(16, compression);
  put32(32, colours);
  return b;
}

TEST(DibLayoutTest, GoodBitmapsAndWhereTheirPixelsLie) {
  DibLayout d;
  std::vector<uint8_t> b = Dib(111, 88, 4, 0);
  ASSERT_TRUE(ReadDibLayout(b.data(), b.size(), &d));
  EXPECT_EQ(d.width, 111);
  EXPECT_EQ(d.height, 88);
  EXPECT_EQ(d.colours, 16u);
  // The 40-byte header is followed by 16 entries of four bytes each.
  EXPECT_EQ(d.pixelOffset, 40u + 64u);
  EXPECT_EQ(d.pixelBytes, 56u * 88u);
  b = Dib(3, -2, 24, 0);  // top-down
  ASSERT_TRUE(ReadDibLayout(b.data(), b.size(), &d));
  EXPECT_EQ(d.height, 2);
  EXPECT_EQ(d.colours, 0u);
  b = Dib(2, 2, 8, 256);
  ASSERT_TRUE(ReadDibLayout(b.data(), b.size(), &d));
  EXPECT_EQ(d.colours, 256u);
  b = Dib(2, 2, 32, 0, 3);  // bit masks: the pixels begin after them
  ASSERT_TRUE(ReadDibLayout(b.data(), b.size(), &d));
  // The three masks add 12 bytes to the header's 40; two rows of two 4-byte pixels make the 16
  // bytes checked next.
  EXPECT_EQ(d.pixelOffset, 52u);
  EXPECT_EQ(d.pixelBytes, 16u);
  // The last byte belongs to a pixel row, so losing just that one must be enough for a refusal.
  b.pop_back();
  EXPECT_FALSE(ReadDibLayout(b.data(), b.size(), &d));
}

TEST(DibLayoutTest, ClaimsBeyondTheBytesAreRefused) {
  // Each row breaks one rule and has to fail by itself. The table of 17 entries is one more than 4
  // bits can address, and the cut of 4 * 12 removes all four 12-byte rows of the 24-bit bitmap.
  struct Row {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t cut;  // bytes removed from the end
  } rows[] = {
      {"one pixel row short", Dib(16, 16, 8, 0), 1},
      {"colour table longer than the bit depth", Dib(4, 4, 4, 17), 0},
      {"no pixels at all", Dib(4, 4, 24, 0), 4 * 12},
      {"zero width", Dib(0, 4, 8, 0), 0},
      {"a side beyond the limit", Dib(kMaxDibSide + 1, 1, 1, 0), 0},
      {"two bits per pixel", Dib(4, 4, 2, 0), 0},
      {"run-length compression", Dib(4, 4, 8, 0, 1), 0},
      {"bit masks on 24 bits", Dib(4, 4, 24, 0, 3), 0},
      {"only part of the header", Dib(4, 4, 8, 0), 0},
  };
  // Index 8 is the header row, which must keep that place in the table; 30 bytes are fewer than
  // the 40 the header claims.
  rows[8].bytes.resize(30);
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.bytes.resize(row.bytes.size() - row.cut);
    DibLayout d;
    EXPECT_FALSE(ReadDibLayout(row.bytes.data(), row.bytes.size(), &d));
  }
  std::vector<uint8_t> huge = Dib(1, 1, 32, 0);
  // One pixel across at 32 bits, this height claims 65536 bytes of pixels where only 4 exist.
  const int32_t height = kMaxDibSide;  // believable side, but the pixels are not there
  std::memcpy(&huge[8], &height, 4);
  DibLayout d;
  EXPECT_FALSE(ReadDibLayout(huge.data(), huge.size(), &d));
  // This value has no positive counterpart in 32 bits, so it must be refused rather than negated
  // into a height.
  const int32_t lowest = INT32_MIN;
  std::memcpy(&huge[8], &lowest, 4);
  EXPECT_FALSE(ReadDibLayout(huge.data(), huge.size(), &d));
  EXPECT_FALSE(ReadDibLayout(nullptr, 0, &d));
}

TEST(PictureTimerTest, FramesBadgeAndOverlay) {
  PictureState s;
  // An empty state needs no timer, and a tick leaves it unchanged.
  EXPECT_FALSE(PictureNeedsTimer(s));
  EXPECT_FALSE(PictureTimerStep(s));
  s.frames = {589, 590, 591};
  s.bitmapId = 589;
  ASSERT_TRUE(PictureNeedsTimer(s));
  std::vector<int32_t> shown;
  // The fourth tick goes past the end of the list: after 591 comes 589 again, then 590.
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(PictureTimerStep(s));
    shown.push_back(s.bitmapId);
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{590, 591, 589, 590}));

  PictureState badge;
  // In field order: icon 640 at (32, 0), 32 x 32, blinking.
  badge.badge = {640, 32, 0, 32, 32, 1};
  badge.badgeVisible = true;
  EXPECT_TRUE(PictureTimerStep(badge));
  EXPECT_FALSE(badge.badgeVisible);
  EXPECT_TRUE(PictureTimerStep(badge));
  EXPECT_TRUE(badge.badgeVisible);
  badge.badge.blink = 0;  // a still badge needs no timer and does not toggle
  EXPECT_FALSE(PictureNeedsTimer(badge));
  EXPECT_FALSE(PictureTimerStep(badge));
  PictureState iconless;  // a blinking badge without an icon has nothing to blink
  iconless.badge = {0, 32, 0, 32, 32, 1};
  EXPECT_FALSE(PictureNeedsTimer(iconless));
  EXPECT_FALSE(PictureTimerStep(iconless));
  EXPECT_FALSE(iconless.badgeVisible);

  PictureState overlay;
  overlay.overlayId = 770;
  overlay.overlayVisible = true;
  // An overlay toggles on an id alone, without a blink field as the badge has.
  EXPECT_TRUE(PictureTimerStep(overlay));
  EXPECT_FALSE(overlay.overlayVisible);
}

}  // namespace
}  // namespace pellark
