/*
 * Tests the chain from payload bytes to a pasted page: splitting into items, collecting images and
 * placing decoded samples. The helpers write commands byte by byte, with lengths given as plain
 * numbers, so the expected layout is stated independently of the reader's own table. Broken
 * streams are sorted by the stage that must refuse them, the splitter or the image collector.
 */
#include "testing/harness/stream/tagged_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/harness/stream/tagged_page.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put(Bytes& out, std::initializer_list<int> bytes) {
  for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
}
// Highest byte first: 360 with width 2 becomes 01 68.
void PutBe(Bytes& out, uint32_t v, int width) {
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// The field length is written as given and not computed, which lets a test state a wrong one.
void Head(Bytes& out, char cls, int fieldBytes, const char* name) {
  Put(out, {0x1B, cls});
  PutBe(out, static_cast<uint32_t>(fieldBytes), 2);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(name[i]));
}
void Field(Bytes& out, char letter, uint32_t v, int width) {
  Put(out, {letter, ':'});
  PutBe(out, v, width);
}

Bytes Mkim(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t j) {
  Bytes out;
  // Two fields of 2 + 2 bytes and five of 2 + 4 make 38.
  Head(out, 'o', 38, "mkim");
  Field(out, '#', 0, 2);
  Field(out, 'D', 360, 2);
  Field(out, 'X', x, 4);
  Field(out, 'Y', y, 4);
  Field(out, 'W', w, 4);
  Field(out, 'H', h, 4);
  Field(out, 'J', j, 4);
  return out;
}
Bytes Proc() {
  Bytes out;
  Head(out, 'p', 0, "proc");
  return out;
}
Bytes Dsnd(bool last, const Bytes& data) {
  Bytes out;
  // The 14 covers the three fields (4 + 4 + 6) and leaves out the data block, whose size is in
  // '+'.
  Head(out, 'd', 14, "dsnd");
  Field(out, '#', 0, 2);
  Field(out, 'S', last ? 1 : 0, 2);
  Field(out, '+', static_cast<uint32_t>(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(TaggedReader, SplitsCommandsDataAndOtherBytes) {
  // Data that looks like a command inside a chunk is data.
  Bytes chunk1(16, 0xAA);
  Bytes chunk2 = Mkim(1, 2, 3, 4, 5);
  // A mkim command is 8 + 38 = 46 bytes, so two zeros bring the chunk to 48, a multiple of 16 as
  // CollectImages demands.
  chunk2.resize(48, 0);
  // The stream opens and ends with ESC sequences that match no tagged layout and must come out as
  // plain byte counts.
  const Bytes stream = Join({{0x1B, 0x40}, Mkim(8, 20, 100, 13, 16), Proc(), Dsnd(false, chunk1), Dsnd(true, chunk2),
                             {0x1B, 0x00, 0x00, 0x00}});
  std::vector<stream::TaggedItem> items;
  std::string error;
  ASSERT_TRUE(stream::SplitTagged(stream.data(), stream.size(), items, &error)) << error;
  EXPECT_EQ(stream::TaggedListing(items),
            "BYTES 2\n"
            "mkim #=0 D=360 X=8 Y=20 W=100 H=13 J=16\n"
            "proc\n"
            "dsnd #=0 S=0 +=16\n"
            "dsnd #=0 S=1 +=48\n"
            "BYTES 4\n");
  std::vector<stream::TaggedImage> images;
  ASSERT_TRUE(stream::CollectImages(items, images, &error)) << error;
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].x, 8);
  EXPECT_EQ(images[0].y, 20);
  EXPECT_EQ(images[0].w, 100);
  EXPECT_EQ(images[0].h, 13);
  EXPECT_EQ(images[0].j, 16);
  EXPECT_EQ(images[0].chunks, 2u);
  // The joined chunks, 16 + 48 bytes.
  EXPECT_EQ(images[0].jpeg.size(), 64u);
}

TEST(TaggedReader, RefusesBrokenCommands) {
  Bytes badLength;
  // proc has no fields, so a length of 1 contradicts its layout.
  Head(badLength, 'p', 1, "proc");
  Bytes badField = Proc();
  // A sound proc comes first, then an endp whose length of 3 is right but whose letter is X where
  // E is expected.
  Head(badField, 'p', 3, "endp");
  Field(badField, 'X', 1, 1);
  Bytes cut = Dsnd(true, Bytes(32, 1));
  // One byte short: the '+' field says 32 and 31 follow.
  cut.resize(cut.size() - 1);
  struct Row {
    const char* name;
    Bytes stream;
  } rows[] = {{"length field", badLength}, {"field letter", badField}, {"data cut off", cut}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<stream::TaggedItem> items;
    std::string error;
    EXPECT_FALSE(stream::SplitTagged(row.stream.data(), row.stream.size(), items, &error));
    EXPECT_NE(error, "");
  }
}

TEST(TaggedReader, RefusesImagesOutOfOrder) {
  const Bytes chunk(16, 0);
  struct Row {
    const char* name;
    Bytes stream;
  } rows[] = {
      {"dsnd outside an image", Join({Dsnd(true, chunk)})},
      {"mkim without proc", Join({Mkim(0, 0, 8, 8, 0), Dsnd(true, chunk)})},
      {"chunk not a multiple of 16", Join({Mkim(0, 0, 8, 8, 0), Proc(), Dsnd(true, Bytes(15, 0))})},
      {"never ended", Join({Mkim(0, 0, 8, 8, 0), Proc(), Dsnd(false, chunk)})},
      {"other bytes inside", Join({Mkim(0, 0, 8, 8, 0), Proc(), {0x0C}, Dsnd(true, chunk)})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<stream::TaggedItem> items;
    std::string error;
    // The split has to succeed, which shows that the refusal below comes from the order of the
    // commands or the chunk size and not from their encoding.
    ASSERT_TRUE(stream::SplitTagged(row.stream.data(), row.stream.size(), items, &error)) << error;
    std::vector<stream::TaggedImage> images;
    EXPECT_FALSE(stream::CollectImages(items, images, &error));
  }
}

TEST(TaggedPage, PastesTheDrawnLinesAtTheirPlace) {
  stream::TaggedImage image;
  image.x = 2;
  image.y = 5;
  image.w = 3;
  image.h = 2;
  image.j = 4;  // the image's first line is not drawn
  stream::Raster decoded;
  decoded.width = 16;  // wider than W: padding columns are not pasted
  decoded.height = 8;
  decoded.samples.resize(16 * 8);
  // Each sample holds its own index, 0 to 127, so a value names its source position and cannot be
  // mistaken for the white 255.
  for (size_t i = 0; i < decoded.samples.size(); ++i) decoded.samples[i] = static_cast<uint8_t>(i);
  stream::Raster page = stream::BlankPageFor({image}, 1);
  // The page reaches just past the image: 2 + 3 columns and 5 + 2 lines.
  ASSERT_EQ(page.width, 5);
  ASSERT_EQ(page.height, 7);
  std::string error;
  ASSERT_TRUE(stream::PasteImage(page, image, decoded, &error)) << error;
  EXPECT_EQ(page.At(2, 5, 0), 16);  // decoded line 1, column 0
  EXPECT_EQ(page.At(4, 6, 0), 34);
  // The neighbours to the left of and above the image's corner must stay white.
  EXPECT_EQ(page.At(1, 5, 0), 255);
  EXPECT_EQ(page.At(2, 4, 0), 255);
}

}  // namespace
