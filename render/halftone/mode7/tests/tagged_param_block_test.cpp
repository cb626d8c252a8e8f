// Tagged parameter blocks built section by section in the test; each case
// changes one thing and names the code it must give.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "render/halftone/mode7/tagged_param_block.h"
#include "render/halftone/mode7/tests/tagged_block_builder.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

using namespace dithra_test;  // NOLINT: the builders

// Checks the reader of tagged parameter blocks: which blocks it accepts, and what an accepted
// block leaves in the record. Each test builds a block with Block and the section builders, often
// changes single bytes by offset, and passes it to ReadBlock, which returns the code with the
// record. The offsets depend on the builders' layout: the count is at byte 20, the first directory
// entry at 24, and in a block with one entry the section starts at 32. A change to a builder's
// field order therefore moves the bytes that these tests edit.
struct Read {
  uint32_t code;
  std::unique_ptr<InkParamRecord> record;
};

// The record is zeroed first, so a field that still reads 0 was not filled by the block. The exact
// byte count goes along, which lets shortened blocks test the reader's bounds.
Read ReadBlock(const Bytes& block) {
  Read r{0, std::make_unique<InkParamRecord>()};
  *r.record = InkParamRecord{};
  r.code = ReadTaggedParamBlock(block.data(), block.size(), *r.record);
  return r;
}

TEST(TaggedParamBlock, SectionCases) {
  struct Case {
    const char* name;
    Bytes block;
    uint32_t code;
  };
  Bytes encd = Tag("encd");
  for (uint8_t v : {0, 1, 2, 3, 3}) encd.push_back(v);
  Bytes badEncd = encd;
  // Byte 8 is the last of the five values behind the tag; 3 is the highest value accepted here.
  badEncd[8] = 4;
  Bytes inkd = Tag("inkd");
  for (int i = 1; i <= 18; ++i) common::AppendU16LE(inkd, i * 10);
  // Offsets in the ctcn cases count from the section's tag: ranges start at 16, abscissae at 28 (8
  // bytes a row) and ordinates at 92. So 18 is the low end of the first range, 28 + 8 * 2 the
  // first abscissa of the third row, code 2, and 92 + 4 the y2 of the first row. That abscissa of
  // -76 lies just below the range's -75.
  const Case cases[] = {
      {"no entries", Block({}), kOk},
      {"an unknown tag between two known ones is skipped",
       Block({{"rstp", Rstp(8)}, {"futr", Tag("futr")}, {"encd", encd}}), kOk},
      {"rstp byte 7", Block({{"rstp", Rstp(7)}}), kBadData},
      {"encd with a 4", Block({{"encd", badEncd}}), kBadData},
      {"section tag differs from the directory", Block({{"rstp", encd}}), kBadData},
      {"abwp scale code 4", Block({{"abwp", Abwp(4, 4)}}), kBadData},
      {"abwp ink code 13", Block({{"abwp", Abwp(4, 3, {1, 4, 2, 5, 13, 0, 7, 11})}}), kBadData},
      {"abwp nine inks", Block({{"abwp", Abwp(4, 3, {1, 4, 2, 5, 3, 0, 7, 11, 6})}}), kBadData},
      {"abwp 257 levels", Block({{"abwp", Abwp(257)}}), kBadData},
      {"abwp negative level count copies nothing", Block({{"abwp", Abwp(-2)}}), kOk},
      {"ctcn abscissa count 3: no rows read", Block({{"ctcn", Ctcn(3)}}), kOk},
      {"ctcn ranges 75, -74", Block({{"ctcn", Ctcn(4, 1, {1, 4, 2, 5, 3, 0, 7, 11}, [](Bytes& b) { Set16(b, 18, -74); })}}),
       kBadData},
      {"ctcn code-2 abscissa -76",
       Block({{"ctcn", Ctcn(4, 1, {1, 4, 2, 5, 3, 0, 7, 11}, [](Bytes& b) { Set16(b, 28 + 8 * 2, -76); })}}), kBadData},
      {"ctcn row for code 6", Block({{"ctcn", Ctcn(4, 1, {1, 4, 6, 5, 3, 0, 7, 11})}}), kBadData},
      {"ctcn unit 0 with a non-zero y2",
       Block({{"ctcn", Ctcn(4, 0, {1, 4, 2, 5, 3, 0, 7, 11}, [](Bytes& b) { Set16(b, 92 + 4, 9); })}}), kOk},
      {"ctcn unit 1 with a non-zero y2",
       Block({{"ctcn", Ctcn(4, 1, {1, 4, 2, 5, 3, 0, 7, 11}, [](Bytes& b) { Set16(b, 92 + 4, 9); })}}), kBadData},
      {"ctcn unit 3", Block({{"ctcn", Ctcn(4, 3)}}), kBadData},
      {"inkd", Block({{"inkd", inkd}}), kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadBlock(c.block).code, c.code);
  }
}

// Blocks that lie about their own size: every offset is held to the bytes there are.
TEST(TaggedParamBlock, OffsetsAndCountsBeyondTheDataAreRefused) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> edit;
  };
  // With a count of 9, the second entry is the section's own start: the tag "abwp" and the offset
  // 0x04010809, far past the end. Setting byte 31 to 0x80 turns on the sign bit of the first
  // section's offset. The cut to 24 + 8 + 10 leaves 10 section bytes, fewer than the 15 of an abwp
  // header.
  const Case cases[] = {
      {"count beyond the directory", [](Bytes& b) { b[20] = 9; }},
      {"section offset past the end", [](Bytes& b) { b[28] = 0xF0; b[29] = 0xFF; }},
      {"negative section offset", [](Bytes& b) { b[31] = 0x80; }},
      {"abwp curves cut short", [](Bytes& b) { b.resize(b.size() - 1); }},
      {"abwp cut inside its header", [](Bytes& b) { b.resize(24 + 8 + 10); }},
      {"shorter than the directory count", [](Bytes& b) { b.resize(22); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, since the edits change the block in place.
    Bytes block = Block({{"abwp", Abwp()}});
    c.edit(block);
    EXPECT_EQ(ReadBlock(block).code, kBadData);
  }
  Bytes ctcn = Block({{"ctcn", Ctcn()}});
  ctcn.resize(ctcn.size() - 2);
  EXPECT_EQ(ReadBlock(ctcn).code, kBadData);
  // A bare tag: the directory entry is valid, but none of the 18 values follow.
  Bytes inkd = Block({{"inkd", Tag("inkd")}});
  EXPECT_EQ(ReadBlock(inkd).code, kBadData);
}

// Each known section as the last one of its block, so that the block's end is
// the section's end: at its minimum size it reads, one byte shorter it is refused.
TEST(TaggedParamBlock, EachSectionNeedsItsMinimumSize) {
  struct Case {
    const char* tag;
    // Counts the tag's four bytes as well: 5 for rstp is the tag and one value, 40 for inkd the
    // tag and 18 values of two bytes.
    size_t minimum;
    std::function<void(Bytes&)> valid;  // the fields the section's rules check
  };
  const Case cases[] = {
      {"rstp", 5, [](Bytes& b) { b[4] = 8; }},
      {"modl", 8, nullptr},
      {"reso", 8, nullptr},
      {"mdia", 6, nullptr},
      {"inkd", 40, nullptr},
      {"cdbg", 8, nullptr},
      {"gama", 8, nullptr},
      {"abwp", 15, [](Bytes& b) { b[6] = 1; b[9] = 1; }},  // no inks, no levels
      {"encd", 9, nullptr},
      {"ctcn", 7, [](Bytes& b) { b[4] = 8; b[5] = 1; }},  // no abscissae
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Bytes section = Tag(c.tag);
    // The rest is zeros, which the sections without a valid function accept as they are.
    section.resize(c.minimum, 0);
    if (c.valid) c.valid(section);
    EXPECT_EQ(ReadBlock(Block({{c.tag, section}})).code, kOk);
    section.pop_back();
    EXPECT_EQ(ReadBlock(Block({{c.tag, section}})).code, kBadData);
  }
}

TEST(TaggedParamBlock, CountBelowOneLeavesTheRecordUnchanged) {
  Bytes block = Block({{"rstp", Rstp(8)}});
  // The count becomes 0x80000000, negative as a signed number. The directory still lists a good
  // rstp section, so an rstp of 8 would show that it had been read.
  block[20] = 0;
  block[23] = 0x80;  // negative
  Read r = ReadBlock(block);
  EXPECT_EQ(r.code, kOk);
  EXPECT_EQ(r.record->rstp, 0);
}

TEST(TaggedParamBlock, AbwpFillsTheShapeCodesMapAndCurves) {
  // Scale code 2 gives the full scale 255. With three inks, the code slots behind them read 255.
  Read r = ReadBlock(Block({{"abwp", Abwp(4, 2, {1, 4, 2})}}));
  ASSERT_EQ(r.code, kOk);
  const InkParamRecord& rec = *r.record;
  EXPECT_EQ(rec.inkCount, 3);
  EXPECT_EQ(rec.levelCount, 4);
  EXPECT_EQ(rec.gammaBase, 10);
  EXPECT_EQ(rec.fullScale, 255);
  EXPECT_EQ(rec.abwpByte4, 9);
  EXPECT_EQ(rec.abwpByte11, 11);
  const uint32_t codes[8] = {1, 4, 2, 255, 255, 255, 255, 255};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(rec.inkCodes[i], codes[i]);
  EXPECT_EQ(rec.levelMap[3], 3);
  EXPECT_EQ(rec.levelMap[4], kNoValue);
  // Rows of inkCount values, row after row.
  EXPECT_EQ(rec.inkCurves[0], 0);
  // Level 2, ink 1: the builder wrote 2 x 16 + 1 = 33.
  EXPECT_EQ(rec.inkCurves[3 * 2 + 1], 2 * 16 + 1);
  EXPECT_EQ(rec.inkCurves[3 * 4], 0);
}

TEST(TaggedParamBlock, InkdRepeatsValueSevenAndTheLaterSectionWins) {
  Bytes a = Tag("inkd");
  for (int i = 1; i <= 18; ++i) common::AppendU16LE(a, i);
  Bytes b = Tag("inkd");
  for (int i = 1; i <= 18; ++i) common::AppendU16LE(b, 100 + i);
  Read r = ReadBlock(Block({{"inkd", a}, {"inkd", b}}));
  ASSERT_EQ(r.code, kOk);
  // 18 values fill 19 slots: the seventh goes into slots 6 and 7, and each later one sits one slot
  // further on. So the section's twelfth value, 112, is in slot 12.
  const int32_t expected[19] = {101, 102, 103, 104, 105, 106, 107, 107, 108, 109,
                                110, 111, 112, 113, 114, 115, 116, 117, 118};
  for (int i = 0; i < 19; ++i) EXPECT_EQ(r.record->inkd[i], expected[i]) << i;
  EXPECT_EQ(r.record->totalInkLimit(), 112);  // value 12 of the section, at its offset 26
}

TEST(TaggedParamBlock, ToningRowsAreKeptByInkCode) {
  // Rows in the section's order 11, 7, 0, 3, 5, 2, 4, 1: the table keeps them in slots 1, 2, 3, 0, 4, 5, 7, 11.
  Read r = ReadBlock(Block({{"ctcn", Ctcn(4, 2, {11, 7, 0, 3, 5, 2, 4, 1})}}));
  ASSERT_EQ(r.code, kOk);
  const ToningTable& t = r.record->toning;
  EXPECT_EQ(t.unitCode, 2);
  // The section stores the high end first, 75 then -75; the table keeps the low end first.
  EXPECT_EQ(t.ranges[2][0], -75);
  EXPECT_EQ(t.ranges[2][1], 75);
  // Section row 0 (code 11, ordinates 0..5 with y2 0) sits in slot 7.
  EXPECT_EQ(t.ordinates[7][0], 0);
  // The builder writes 10 x row + i, so 71 is row 7, ordinate 1.
  EXPECT_EQ(t.ordinates[7][5], 5);
  // Section row 7 (code 1) sits in slot 0.
  EXPECT_EQ(t.ordinates[0][1], 71);
  EXPECT_EQ(t.abscissae[0][3], 60);
  // Unlike the rows, the codes stay in the section's order.
  EXPECT_EQ(t.inkCodes[0], 11u);
}

TEST(TaggedParamBlock, ValuesReadBeforeAFailureStay) {
  // The second section fails on its value 7. The 8 stored by the first remains, so a caller cannot
  // take a failed read to mean an untouched record.
  Read r = ReadBlock(Block({{"rstp", Rstp(8)}, {"rstp", Rstp(7)}}));
  EXPECT_EQ(r.code, kBadData);
  EXPECT_EQ(r.record->rstp, 8);
}

}  // namespace
}  // namespace dithra
