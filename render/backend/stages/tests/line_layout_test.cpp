/*
 * Checks the byte layouts of page lines: pixel sizes, white pixels, the widening of grey lines and
 * the expansion to four-byte pixels. The functions under test work on plain buffers and share no
 * state between calls. Targets start out filled with a marker byte, which shows whether a refused
 * call wrote anything and, for clearing and four-byte expansion, whether a write ran past the
 * pixels.
 */
#include "render/backend/stages/line_layout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace chromel {
namespace {

// For unknown types just the false return is checked; the two outputs are left open.
TEST(LineLayout, PixelSizesByColourType) {
  struct Row {
    int32_t type;
    bool known;
    int32_t bytes;
    int32_t extra;
  } rows[] = {{0, true, 1, 0}, {1, true, 3, 1}, {2, true, 3, 1}, {3, true, 4, 4},
              {4, true, 4, 4}, {7, true, 4, 4}, {5, false, 0, 0}, {-1, false, 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    int32_t bytes = 0, extra = 0;
    EXPECT_EQ(PixelSizeOf(row.type, &bytes, &extra), row.known);
    if (row.known) {
      EXPECT_EQ(bytes, row.bytes);
      EXPECT_EQ(extra, row.extra);
    }
  }
}

// Type 4 has a pixel size but no white, so clearing it is refused. Types 3 and 7 differ in where
// the zero byte sits: first for 3, last for 7.
TEST(LineLayout, WhiteByColourType) {
  struct Row {
    int32_t type;
    std::vector<uint8_t> pixel;  // empty: refused
  } rows[] = {{0, {0xFF}},
              {1, {0xFF, 0xFF, 0xFF}},
              {2, {0xFF, 0xFF, 0xFF}},
              {3, {0x00, 0xFF, 0xFF, 0xFF}},
              {7, {0xFF, 0xFF, 0xFF, 0x00}},
              {4, {}},
              {5, {}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    // Room for three pixels of the widest size and one guard byte: 4 * 3 + 1 = 13. The extra line
    // has three bytes, one per pixel, and a guard byte of its own.
    std::vector<uint8_t> line(4 * 3 + 1, 0x55);
    std::vector<uint8_t> extra(4, 0x55);
    const bool done = ClearLine(row.type, line.data(), extra.data(), 3);
    EXPECT_EQ(done, !row.pixel.empty());
    if (!done) {
      EXPECT_EQ(line, std::vector<uint8_t>(13, 0x55)) << "a refused clear writes nothing";
      continue;
    }
    const size_t size = row.pixel.size();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(std::vector<uint8_t>(line.begin() + i * size, line.begin() + (i + 1) * size), row.pixel);
    EXPECT_EQ(line[3 * size], 0x55) << "nothing past the pixels";
    if (row.type == 1 || row.type == 2) {
      EXPECT_EQ(extra, (std::vector<uint8_t>{0, 0, 0, 0x55}));
    }
  }
}

// WidenLine repeats a grey byte three times and puts the fourth byte first for code 3 and last for
// 4 and 7, as 0 when no fourth line is given. It also appends one end pixel, so the target needs
// room for one pixel more than the source: here (2 + 1) * 4 = 12 bytes. For code 4 that end pixel
// is four zeros.
TEST(LineLayout, WideningByCode) {
  const uint8_t source[2] = {10, 20};
  const uint8_t fourth[2] = {1, 2};
  struct Row {
    int32_t code;
    bool withExtra;
    std::vector<uint8_t> expected;  // two pixels and the white end; empty: refused
  } rows[] = {
      {1, false, {10, 10, 10, 20, 20, 20, 0xFF, 0xFF, 0xFF}},
      {2, false, {10, 10, 10, 20, 20, 20, 0xFF, 0xFF, 0xFF}},
      {3, true, {1, 10, 10, 10, 2, 20, 20, 20, 0x00, 0xFF, 0xFF, 0xFF}},
      {3, false, {0, 10, 10, 10, 0, 20, 20, 20, 0x00, 0xFF, 0xFF, 0xFF}},
      {4, false, {10, 10, 10, 0, 20, 20, 20, 0, 0, 0, 0, 0}},
      {7, true, {10, 10, 10, 1, 20, 20, 20, 2, 0xFF, 0xFF, 0xFF, 0x00}},
      {5, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    std::vector<uint8_t> target(12, 0x77);
    const int32_t result = WidenLine(row.code, source, row.withExtra ? fourth : nullptr, target.data(), 2);
    if (row.expected.empty()) {
      EXPECT_EQ(result, -202);
      EXPECT_EQ(target, std::vector<uint8_t>(12, 0x77));
      continue;
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(std::vector<uint8_t>(target.begin(), target.begin() + row.expected.size()), row.expected);
  }
}

// Three-byte and grey pixels, none to several, from a source holding
// exactly their bytes; nothing is written past the last 4-byte pixel.
TEST(LineLayout, FourBytePixelsByLayout) {
  struct Row {
    int32_t bytesPerPixel;
    std::vector<uint8_t> source;
    std::vector<uint8_t> expected;
  } rows[] = {
      {3, {}, {}},
      {3, {1, 2, 3}, {1, 2, 3, 0}},
      {3, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 0, 4, 5, 6, 0}},
      {3, {9, 8, 7, 0xFF, 0xFE, 0xFD, 0, 0, 0, 1, 0, 2, 0x80, 0x81, 0x82},
       {9, 8, 7, 0, 0xFF, 0xFE, 0xFD, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0x80, 0x81, 0x82, 0}},
      {1, {}, {}},
      {1, {5}, {5, 5, 5, 0}},
      {1, {5, 0xFF, 0}, {5, 5, 5, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    const int32_t pixels = static_cast<int32_t>(row.source.size()) / row.bytesPerPixel;
    SCOPED_TRACE(testing::Message() << row.bytesPerPixel << "-byte pixels, " << pixels);
    // Unlike WidenLine, no end pixel is added: the eight bytes behind the expected ones, room for
    // two more pixels, must keep 0x77.
    std::vector<uint8_t> target(row.expected.size() + 8, 0x77);
    FourBytePixels(row.source.data(), row.bytesPerPixel, target.data(), pixels);
    EXPECT_EQ(std::vector<uint8_t>(target.begin(), target.begin() + static_cast<std::ptrdiff_t>(row.expected.size())),
              row.expected);
    EXPECT_EQ(std::vector<uint8_t>(target.begin() + static_cast<std::ptrdiff_t>(row.expected.size()), target.end()),
              std::vector<uint8_t>(8, 0x77));
  }
}

}  // namespace
}  // namespace chromel
