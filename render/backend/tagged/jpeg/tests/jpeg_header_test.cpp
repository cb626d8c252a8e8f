// The header segments byte by byte, for the band writer's parameters and the
// other parameter choices.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "render/backend/tagged/jpeg/huffman_code.h"
#include "render/backend/tagged/jpeg/jpeg_encoder.h"
#include "render/backend/tagged/jpeg/jpeg_tables.h"
#include "render/backend/tagged/jpeg/tests/band_writer_params.h"
#include "render/backend/tagged/jpeg/tests/header_segments.h"

namespace chromel::jpeg_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Runs only BeginImage, so the result is the header alone, with no pixel rows fed. The chunk is
// filled with 0xEE so that a byte the encoder counts but does not write shows up as a mismatch
// rather than passing as a zero, and the resize cuts the chunk to the reported length. The line
// length is four bytes per pixel for every layout.
Bytes Header(const JpegParams& params, int32_t width = 100, int32_t height = 8) {
  JpegEncoder encoder;
  Bytes chunk(3072, 0xEE);
  uint32_t length = 0;
  encoder.BeginImage(chunk.data(), &length, 3072, width, height, params, width * 4);
  chunk.resize(length);
  return chunk;
}

// Returns the nth segment with this marker, counting from 0, or nullptr when there are fewer. The
// pointer leads into the caller's vector, so that vector has to outlive it; the tests therefore
// keep the split header in a named variable.
const Segment* Find(const std::vector<Segment>& segments, uint8_t marker, int nth = 0) {
  for (const Segment& s : segments) {
    // The decrement sits behind the && and runs only on a matching marker, so segments of other
    // kinds do not use up the count.
    if (s.marker == marker && nth-- == 0) return &s;
  }
  return nullptr;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// These lengths are the sums of the segment sizes listed in the next test. Both are multiples of
// 16: 736 = 46 x 16 and 448 = 28 x 16.
TEST(JpegHeader, LengthsForTheBandWriterParameters) {
  const struct {
    const char* name;
    JpegParams params;
    size_t length;
  } rows[] = {{"colour, 3-byte pixels", kColour, 736}, {"colour, 4-byte pixels", kColour4, 736}, {"grey", kGrey, 448}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Header(row.params).size(), row.length);
  }
}

TEST(JpegHeader, SegmentOrderAndSizes) {
  // A segment's size counts its two marker bytes and its length field. A quantisation table is 2 +
  // 67 = 69 bytes, where 67 is two length bytes, one id byte and 64 values.
  const std::vector<Segment> colour = SplitHeader(Header(kColour));
  const std::vector<std::pair<uint8_t, size_t>> expectedColour = {
      {0xD8, 2},   {0xEE, 50},  {0xEE, 67},  {0xC1, 19}, {0xDB, 69}, {0xDB, 69},
      {0xC4, 37},  {0xC4, 37},  {0xC4, 183}, {0xC4, 183}, {0xE1, 6}, {0xDA, 14}};
  // An ASSERT, because the loop below indexes the expected list with the positions of the actual
  // one.
  ASSERT_EQ(colour.size(), expectedColour.size());
  for (size_t i = 0; i < colour.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(colour[i].marker, expectedColour[i].first);
    EXPECT_EQ(colour[i].bytes.size(), expectedColour[i].second);
  }

  // Grey drops the second quantisation table and two of the four Huffman tables, and has one
  // component instead of three in the frame and scan headers. The 0xE1 segment grows from 6 to 17
  // bytes to bring the shorter header back to a multiple of 16.
  const std::vector<Segment> grey = SplitHeader(Header(kGrey));
  const std::vector<std::pair<uint8_t, size_t>> expectedGrey = {{0xD8, 2},  {0xEE, 50},  {0xEE, 67}, {0xC1, 13},
                                                                {0xDB, 69}, {0xC4, 37},  {0xC4, 183}, {0xE1, 17},
                                                                {0xDA, 10}};
  ASSERT_EQ(grey.size(), expectedGrey.size());
  for (size_t i = 0; i < grey.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(grey[i].marker, expectedGrey[i].first);
    EXPECT_EQ(grey[i].bytes.size(), expectedGrey[i].second);
  }
}

TEST(JpegHeader, MatrixIdentificationSegment) {
  // The length field 0x30 is 48: itself (2), the text with its two zeros (16), then 18 and 12
  // bytes. With the marker that makes the 50 bytes in the size list. Colour and grey images must
  // carry the same bytes.
  const Bytes expected = Concat({{0xFF, 0xEE, 0x00, 0x30},
                                 Text("NAVIR T9KZ271 "),
                                 {0x00, 0x00},
                                 {0x00, 0x02, 0x00, 0x00, 0xCE, 0x02, 0x00, 0x04, 0x60, 0x01, 0xDA, 0x02, 0x00, 0x02,
                                  0x8B, 0x03, 0x00, 0x00},
                                 {0x00, 0x66, 0x01, 0x00, 0x00, 0x1F, 0x02, 0x00, 0x80, 0xC4, 0x01, 0x00}});
  for (const JpegParams& params : {kColour, kGrey}) {
    const std::vector<Segment> segments = SplitHeader(Header(params));
    ASSERT_NE(Find(segments, 0xEE), nullptr);
    EXPECT_EQ(Find(segments, 0xEE)->bytes, expected);
  }
}

// Builds the second 0xEE segment. The length 0x41 is fixed at 65, so it holds only for a
// three-character table set and a two-character quality: 2 + 14 + 2 + 7 + 1 + 18 + 11 + 1 + 9 =
// 65. Bytes(11, 0) needs its round brackets, since braces would give the two values 11 and 0
// instead of eleven zeros.
Bytes VersionSegment(const std::string& tableSet, char variant, const std::string& quality) {
  return Concat({{0xFF, 0xEE, 0x00, 0x41},
                 Text("NAVIR T9KZ271 "),
                 {0x00, 0x01},
                 Text("Ver3.06"),
                 {0x00},
                 Text(tableSet + "/QUALTY" + std::string(1, variant) + "/Col" + quality + "/"),
                 Bytes(11, 0),
                 Text("/"),
                 Bytes(9, 0)});
}

TEST(JpegHeader, VersionIdentificationSegment) {
  // The parameter literals are read by position: the third value is the sampling variant, the
  // fourth the table set, the fifth the option, the sixth the quality, the seventh the precision,
  // the ninth the alternative flag and the last the scale. Table sets 0, 1 and 2 appear as Q08,
  // Q10 and Q12, and variants 0 to 3 as the characters 1, H, W and 4.
  struct Row {
    const char* name;
    JpegParams params;
    Bytes expected;
  };
  // The option is always written as 2 ("QUALTY") whatever the caller passes.
  // Grey images accept every sampling variant (one component is always 1 x 1).
  const Row rows[] = {
      {"band writer colour", kColour, VersionSegment("Q10", '1', "01")},
      {"band writer grey", kGrey, VersionSegment("Q10", '1', "01")},
      {"table set 0, quality 8", {2, 0, 0, 0, 2, 8, 1, 1, 0, 16}, VersionSegment("Q08", '1', "08")},
      {"table set 2, quality 3, option 0", {2, 0, 0, 2, 0, 3, 1, 1, 0, 16}, VersionSegment("Q12", '1', "03")},
      {"variant 1", {2, 0, 1, 1, 2, 1, 1, 1, 0, 16}, VersionSegment("Q10", 'H', "01")},
      {"variant 2", {2, 0, 2, 1, 2, 1, 1, 1, 0, 16}, VersionSegment("Q10", 'W', "01")},
      {"variant 3", {2, 0, 3, 1, 2, 1, 1, 1, 0, 16}, VersionSegment("Q10", '4', "01")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<Segment> segments = SplitHeader(Header(row.params));
    // The matrix identification segment uses the same marker and comes first, hence index 1.
    const Segment* s = Find(segments, 0xEE, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->bytes, row.expected);
  }
}

TEST(JpegHeader, FrameHeaderCarriesThePaddedWidth) {
  // Padding tops the image up to 1440 MCUs. Where the blocks already reach that count the width is
  // written unchanged: 16 x 5760 is 2 x 720 = 1440 blocks, and 3000 x 40 is 375 x 5 = 1875. In the
  // bytes, the height comes before the width, so 0x2D, 0x04 is the padded width 11524.
  struct Row {
    const char* name;
    JpegParams params;
    int32_t width, height;
    Bytes expected;
  };
  const Row rows[] = {
      // 100 x 8: 13 x 1 blocks, 1440 / 1 - 13 + 1 = 1428 padding MCUs, 100 + 8 x 1428 = 11524.
      {"100 x 8 colour", kColour, 100, 8,
       {0xFF, 0xC1, 0x00, 0x11, 0x0C, 0x00, 0x08, 0x2D, 0x04, 0x03, 0x00, 0x11, 0x00, 0x01, 0x11, 0x01, 0x02, 0x11,
        0x01}},
      // 1440 x 8: 180 blocks, 1440 - 180 + 1 = 1261, 1440 + 10088 = 11528.
      {"1440 x 8 grey", kGrey, 1440, 8, {0xFF, 0xC1, 0x00, 0x0B, 0x0C, 0x00, 0x08, 0x2D, 0x08, 0x01, 0x00, 0x11, 0x00}},
      // 11520 x 8: 1440 blocks, no padding.
      {"11520 x 8 grey", kGrey, 11520, 8,
       {0xFF, 0xC1, 0x00, 0x0B, 0x0C, 0x00, 0x08, 0x2D, 0x00, 0x01, 0x00, 0x11, 0x00}},
      // 8-bit precision without the alternative tables: baseline marker.
      {"8-bit colour", {1, 0, 0, 1, 2, 1, 0, 1, 0, 16}, 16, 1440 * 8 / 2,
       {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x16, 0x80, 0x00, 0x10, 0x03, 0x00, 0x11, 0x00, 0x01, 0x11, 0x01, 0x02, 0x11,
        0x01}},
      {"alternative, 8-bit flag", {2, 0, 0, 1, 2, 1, 0, 1, 1, 16}, 3000, 40,
       {0xFF, 0xC1, 0x00, 0x0B, 0x0C, 0x00, 0x28, 0x0B, 0xB8, 0x01, 0x00, 0x11, 0x00}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<Segment> segments = SplitHeader(Header(row.params, row.width, row.height));
    // Taken by position, after the start marker and the two 0xEE segments, because the frame
    // marker itself varies between 0xC0 and 0xC1 in these rows. The last row shows that the
    // alternative flag gives 0xC1 and 12-bit samples even with the precision value 0.
    const Segment* s = segments.size() > 3 ? &segments[3] : nullptr;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->bytes, row.expected);
  }
}

// Builds a whole table segment from runs of equal values. Position 0 is fixed at 1 in the opening
// bytes, as both band writer tables start with it.
Bytes DqtBytes(uint8_t id, const std::vector<std::pair<int, uint8_t>>& runs) {
  // runs: (last zig-zag position, value) from position 1 on.
  Bytes b = {0xFF, 0xDB, 0x00, 0x43, id, 0x01};
  int position = 1;
  // The position carries over from run to run, so the runs must be in ascending order and the last
  // must end at 63 to give 64 values. For {42, 53, 63} that is 1 + 42 + 11 + 10.
  for (const auto& run : runs) {
    for (; position <= run.first; ++position) b.push_back(run.second);
  }
  return b;
}

TEST(JpegHeader, QuantisationTablesOfTheBandWriter) {
  const std::vector<Segment> segments = SplitHeader(Header(kColour));
  ASSERT_NE(Find(segments, 0xDB, 1), nullptr);
  // The values after position 0 are the steps 1, 2 and 3 times the scale of 16, while position 0
  // stays unscaled at 1.
  EXPECT_EQ(Find(segments, 0xDB, 0)->bytes, DqtBytes(0, {{42, 0x10}, {53, 0x20}, {63, 0x30}}));
  EXPECT_EQ(Find(segments, 0xDB, 1)->bytes,
            DqtBytes(1, {{9, 0x10}, {11, 0x20}, {12, 0x10}, {14, 0x20}, {63, 0x30}}));
  // Grey images carry table 0 only.
  const std::vector<Segment> grey = SplitHeader(Header(kGrey));
  // The lookup must come back empty here: a second table would be one that no grey component
  // refers to.
  EXPECT_EQ(Find(grey, 0xDB, 1), nullptr);
  EXPECT_EQ(Find(grey, 0xDB, 0)->bytes, DqtBytes(0, {{42, 0x10}, {53, 0x20}, {63, 0x30}}));
}

TEST(JpegHeader, QuantisationScaleIsTakenOnlyWithTwelveBitStandardTables) {
  struct Row {
    const char* name;
    JpegParams params;
    uint8_t first, second;  // zig-zag positions 0 and 1 of table 0
  };
  // Both positions hold 2 in table set 0, so the first row shows that the scale reaches position 1
  // (2 x 16 = 32) but not position 0. The other rows each turn the scaling off in a different way:
  // a scale of 1, an unsupported scale, 8-bit precision and the alternative tables.
  const Row rows[] = {
      {"scale 16", {2, 0, 0, 0, 2, 1, 1, 1, 0, 16}, 2, 32},
      {"scale 1", {2, 0, 0, 0, 2, 1, 1, 1, 0, 1}, 2, 2},
      {"scale 5 becomes 1", {2, 0, 0, 0, 2, 1, 1, 1, 0, 5}, 2, 2},
      {"8-bit precision ignores the scale", {2, 0, 0, 0, 2, 1, 0, 1, 0, 16}, 2, 2},
      {"alternative tables ignore the scale", {2, 0, 0, 0, 2, 1, 1, 1, 1, 16}, 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<Segment> segments = SplitHeader(Header(row.params));
    const Segment* dqt = Find(segments, 0xDB);
    ASSERT_NE(dqt, nullptr);
    // The payload starts with the table id, so zig-zag position 0 is at index 1.
    EXPECT_EQ(dqt->payload[1], row.first);
    EXPECT_EQ(dqt->payload[2], row.second);
  }
  // Table set 0's largest luma value, 12, times 16 is cut to its low 8 bits.
  const std::vector<Segment> segments = SplitHeader(Header({2, 0, 0, 0, 2, 1, 1, 1, 0, 16}));
  EXPECT_EQ(Find(segments, 0xDB)->payload.back(), (12 * 16) & 0xFF);
}

TEST(JpegHeader, HuffmanSegments) {
  const std::vector<Segment> segments = SplitHeader(Header(kColour));
  // After the marker and length come the id byte, 16 counts of codes per length, and the symbols
  // in code order. The counts add up to 1 + 5 + 10 = 16 symbols, so the length is 2 + 1 + 16 + 16
  // = 35 = 0x23.
  const Bytes dcLuma = {0xFF, 0xC4, 0x00, 0x23, 0x00, 0, 1, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0,
                        0,    1,    2,    3,    4,    5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const Bytes dcChroma = {0xFF, 0xC4, 0x00, 0x23, 0x01, 0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0,
                          0,    1,    2,    3,    4,    5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  // The order is DC luma, DC chroma, AC luma, AC chroma, so the last argument picks the table.
  EXPECT_EQ(Find(segments, 0xC4, 0)->bytes, dcLuma);
  EXPECT_EQ(Find(segments, 0xC4, 1)->bytes, dcChroma);
  const Segment* acLuma = Find(segments, 0xC4, 2);
  const Segment* acChroma = Find(segments, 0xC4, 3);
  // Only the marker, length and id are compared here. 0xB5 is 181 = 2 + 1 + 16 + 162 symbols, and
  // the high digit of the id, 1, marks an AC table.
  EXPECT_EQ(Bytes(acLuma->bytes.begin(), acLuma->bytes.begin() + 5), (Bytes{0xFF, 0xC4, 0x00, 0xB5, 0x10}));
  EXPECT_EQ(Bytes(acChroma->bytes.begin(), acChroma->bytes.begin() + 5), (Bytes{0xFF, 0xC4, 0x00, 0xB5, 0x11}));

  // 8-bit precision writes the Annex K DC tables of 12 symbols.
  const std::vector<Segment> eight = SplitHeader(Header({1, 0, 0, 1, 2, 1, 0, 1, 0, 16}));
  EXPECT_EQ(Find(eight, 0xC4, 0)->bytes,
            (Bytes{0xFF, 0xC4, 0x00, 0x1F, 0x00, 0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0,
                   0,    1,    2,    3,    4,    5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(Find(eight, 0xC4, 1)->bytes,
            (Bytes{0xFF, 0xC4, 0x00, 0x1F, 0x01, 0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0,
                   0,    1,    2,    3,    4,    5, 6, 7, 8, 9, 10, 11}));

  // The alternative flag writes the 263-byte extended AC tables.
  const std::vector<Segment> alt = SplitHeader(Header({1, 0, 0, 1, 2, 1, 1, 1, 1, 16}));
  const Segment* altLuma = Find(alt, 0xC4, 2);
  const Segment* altChroma = Find(alt, 0xC4, 3);
  // ASSERTs, as the comparisons below build ranges from the first 21 bytes.
  ASSERT_EQ(altLuma->bytes.size(), 263u);
  ASSERT_EQ(altChroma->bytes.size(), 263u);
  // The counts are 28 codes of up to 10 bits and 0xD6 = 214 codes of 16 bits, together 242
  // symbols, which gives the length 2 + 1 + 16 + 242 = 261 = 0x0105. Chroma splits the same 242 as
  // 32 and 0xD2 = 210.
  EXPECT_EQ(Bytes(altLuma->bytes.begin(), altLuma->bytes.begin() + 21),
            (Bytes{0xFF, 0xC4, 0x01, 0x05, 0x10, 0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 0, 0, 0, 0, 0, 0xD6}));
  EXPECT_EQ(Bytes(altChroma->bytes.begin(), altChroma->bytes.begin() + 21),
            (Bytes{0xFF, 0xC4, 0x01, 0x05, 0x11, 0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 0, 0, 0, 0, 0, 0xD2}));
}

TEST(JpegHeader, AlignmentAndScanHeader) {
  const std::vector<Segment> colour = SplitHeader(Header(kColour));
  // Without this segment the colour header has 730 bytes, 10 past a multiple of 16, so 6 bytes
  // complete it: marker, length and two zeros.
  EXPECT_EQ(Find(colour, 0xE1)->bytes, (Bytes{0xFF, 0xE1, 0x00, 0x04, 0x00, 0x00}));
  // Each component is followed by its table choice, DC in the high digit and AC in the low one, so
  // 0x11 gives both chroma components the second tables. The closing 0x00, 0x3F, 0x00 covers all
  // 64 coefficients in a single scan.
  EXPECT_EQ(Find(colour, 0xDA)->bytes,
            (Bytes{0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x00, 0x00, 0x01, 0x11, 0x02, 0x11, 0x00, 0x3F, 0x00}));
  const std::vector<Segment> grey = SplitHeader(Header(kGrey));
  // The rest of the grey header has 431 bytes, one short of 432. A segment cannot be one byte
  // long, so it fills up to the next multiple, 448, with 17 bytes.
  Bytes app1 = {0xFF, 0xE1, 0x00, 0x0F};
  app1.resize(17, 0x00);
  EXPECT_EQ(Find(grey, 0xE1)->bytes, app1);
  EXPECT_EQ(Find(grey, 0xDA)->bytes, (Bytes{0xFF, 0xDA, 0x00, 0x08, 0x01, 0x00, 0x00, 0x00, 0x3F, 0x00}));
}

TEST(JpegHeader, EveryParameterChoiceEndsOnAMultipleOf16) {
  for (int32_t layout : {0, 1, 2}) {
    for (int32_t tableSet : {0, 1, 2}) {
      for (int32_t precision : {0, 1}) {
        for (int32_t alternative : {0, 1}) {
          // The four values print as digits in loop order: 2101 is layout 2, table set 1,
          // precision 0, alternative 1.
          SCOPED_TRACE(testing::Message() << layout << tableSet << precision << alternative);
          const Bytes header = Header({layout, 0, 0, tableSet, 2, 1, precision, 1, alternative, 16});
          EXPECT_EQ(header.size() % 16, 0u);
          const std::vector<Segment> segments = SplitHeader(header);
          ASSERT_FALSE(segments.empty());
          // The scan header comes after the 0xE1 segment, so that segment's size has to allow for
          // the scan header's length as well.
          EXPECT_EQ(segments.back().marker, 0xDA);
          const Segment* app1 = Find(segments, 0xE1);
          ASSERT_NE(app1, nullptr);
          // The sizes 6 to 21 are 16 consecutive values, so exactly one of them fits whatever
          // remainder the other segments leave.
          EXPECT_GE(app1->bytes.size(), 6u);
          EXPECT_LE(app1->bytes.size(), 21u);
        }
      }
    }
  }
}

// Properties every table must have to be decodable, and the code sharing the
// extended tables promise.
TEST(HuffmanTables, AreCompletePrefixCodesWithoutAnAllOnesCode) {
  struct Row {
    const char* name;
    const HuffmanSpec& spec;
  };
  const Row rows[] = {{"DC luma 8", DcSpec(false, false)},  {"DC chroma 8", DcSpec(true, false)},
                      {"DC luma 12", DcSpec(false, true)},  {"DC chroma 12", DcSpec(true, true)},
                      {"AC luma", AcSpec(false, false)},    {"AC chroma", AcSpec(true, false)},
                      {"AC luma 12", AcSpec(false, true)},  {"AC chroma 12", AcSpec(true, true)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int total = 0;
    uint32_t space = 0;  // in units of 2^-16
    for (int i = 0; i < 16; ++i) {
      total += row.spec.counts[static_cast<size_t>(i)];
      // A code of i + 1 bits takes up 2^(15 - i) of the 65536 possible 16-bit patterns. The DC
      // luma counts in the segment test above give 16384 + 5 x 8192 + 8184 = 65528.
      space += row.spec.counts[static_cast<size_t>(i)] * (1u << (15 - i));
    }
    EXPECT_EQ(total, row.spec.symbolCount);
    // Strictly less, because codes are handed out in ascending order: space left over at the end
    // means the all-ones pattern is not used as a code. A sum above 65536 could not be a prefix
    // code at all.
    EXPECT_LT(space, 65536u);
    // The set drops duplicates, so a symbol listed twice would make it smaller than the total.
    const std::set<uint8_t> unique(row.spec.symbols, row.spec.symbols + row.spec.symbolCount);
    EXPECT_EQ(unique.size(), static_cast<size_t>(total));
  }
}

TEST(HuffmanTables, ExtendedTablesCoverEverySizeAndKeepTheStandardCodes) {
  // A symbol is the zero run in the high digit and the value size in the low one, so run 2, size 3
  // is 0x23. Size 0 occurs only as 0x00, end of block, and 0xF0, sixteen zeros. With 16 x 15
  // others that makes 242.
  std::set<uint8_t> all = {0x00, 0xF0};
  for (int run = 0; run < 16; ++run) {
    for (int size = 1; size <= 15; ++size) all.insert(static_cast<uint8_t>(run << 4 | size));
  }
  for (bool chroma : {false, true}) {
    SCOPED_TRACE(chroma ? "chroma" : "luma");
    const HuffmanSpec& extended = AcSpec(chroma, true);
    EXPECT_EQ(std::set<uint8_t>(extended.symbols, extended.symbols + extended.symbolCount), all);
    const HuffmanCode standardCode = HuffmanCode::From(AcSpec(chroma, false));
    const HuffmanCode extendedCode = HuffmanCode::From(extended);
    for (int s = 0; s < 256; ++s) {
      const size_t i = static_cast<size_t>(s);
      // Length 0 means the table has no code for the symbol. Standard codes of up to 10 bits must
      // be identical in both tables; longer ones, and the sizes the standard table lacks, must all
      // have 16 bits in the extended table.
      if (standardCode.length[i] != 0 && standardCode.length[i] <= 10) {
        EXPECT_EQ(extendedCode.length[i], standardCode.length[i]) << s;
        EXPECT_EQ(extendedCode.code[i], standardCode.code[i]) << s;
      } else if (all.count(static_cast<uint8_t>(s))) {
        EXPECT_EQ(extendedCode.length[i], 16) << s;
      }
    }
    const HuffmanCode dc8 = HuffmanCode::From(DcSpec(chroma, false));
    const HuffmanCode dc12 = HuffmanCode::From(DcSpec(chroma, true));
    // Only symbols 0 to 11 exist in both tables. The 12-bit table adds 12 to 15 with longer codes
    // behind them, which leaves the earlier codes as they were.
    for (size_t s = 0; s < 12; ++s) {
      EXPECT_EQ(dc12.code[s], dc8.code[s]) << s;
      EXPECT_EQ(dc12.length[s], dc8.length[s]) << s;
    }
  }
}

}  // namespace
}  // namespace chromel::jpeg_test
