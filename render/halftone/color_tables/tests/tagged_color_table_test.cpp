// Tagged colour tables: every section the reader knows, the encoding by
// kind, the black and gray rules, later entries winning, and each refusal.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/platform/global_memory.h"
#include "render/halftone/color_tables/tagged_color_table.h"
#include "render/halftone/color_tables/tests/separation_under_test.h"
#include "render/halftone/support/result_codes.h"
#include "testing/fixtures/color_tables/color_table_writer.h"

namespace dithra {
namespace {

using dithra_test::SeparationUnderTest;
using fixtures::TaggedSection;

// 2 x 2 x 2 nodes of 8 inks, black (code 0) at positions 3 and 5: the last counts.
fixtures::ClutSpec SmallClut(uint8_t kind = 9) {
  fixtures::ClutSpec c;
  c.kind = kind;
  c.inkCodes = {1, 4, 2, 0, 3, 0, 7, 11};
  c.positions = {{0, 255}, {0, 255}, {0, 255}};
  // Ink p of node n holds 8n + p + 1, so node 7 holds 57 to 64. No two bytes are alike and none is
  // 0, so a misplaced or cleared ink shows at once.
  for (int i = 0; i < 64; ++i) c.nodes.push_back(static_cast<uint8_t>(i + 1));
  return c;
}

// The cast keeps the bit pattern and the low byte goes first: -1 is stored as FF FF and has to
// come back negative.
std::vector<uint8_t> I16s(std::initializer_list<int16_t> values) {
  std::vector<uint8_t> out;
  for (int16_t v : values) common::AppendU16LE(out, static_cast<uint16_t>(v));
  return out;
}

// The arguments stand in stored order, not in index order: the second encoding comes last. Encd(0,
// 0, 0, 1) therefore means encoding 0, 1, the pair that lets black be generated, and Encd(1, 0, 0,
// 1) means 1, 1.
TaggedSection Encd(uint8_t e0, uint8_t e2, uint8_t extra, uint8_t e1) { return {"encd", {e0, e2, extra, e1}}; }
// One black value per diagonal node follows the skipped bytes, so a grid of 2 positions an axis
// needs two. The 0xEE filler would turn up as a black of 238 if the skip were wrong.
TaggedSection Mlut(std::vector<uint8_t> values) {
  std::vector<uint8_t> body = {0, 0, 0, 2, 0xEE, 0xEE};  // two bytes to skip
  body.insert(body.end(), values.begin(), values.end());
  return {"mlut", body};
}
// For the full table the values are 2 gray nodes of 8 inks. The last of them, 16, lands at index
// 15 only if exactly three filler bytes are skipped.
TaggedSection Cgry(std::vector<uint8_t> values) {
  std::vector<uint8_t> body = {0, 1, 0, 2, 0xEE, 0xEE, 0xEE};  // 1 + 2 bytes to skip
  body.insert(body.end(), values.begin(), values.end());
  return {"cgry", body};
}
TaggedSection Egry() {
  std::vector<uint8_t> body = {0, 2, 0, 3};  // 2 channels, 3 positions
  common::AppendU16LE(body, 220);
  body.insert(body.end(), {8, 0, 0, 0, 0, 5});  // bits 8, then the channel codes
  body.insert(body.end(), {0, 128, 255});
  // 2 channels at 3 positions make six values. Three of them exceed 255, so reading them a byte
  // wide would fail the comparison.
  for (uint16_t v : {1, 2, 300, 400, 4079, 6}) common::AppendU16LE(body, v);
  return {"egry", body};
}

std::vector<TaggedSection> FullTable() {
  std::vector<uint8_t> gmcn = {0, 0};
  // The curve starts after two leading bytes. Entry 255 is 255 / 2 = 127; a reader that took the
  // leading bytes as part of the curve would find 126 there.
  for (int i = 0; i < 256; ++i) gmcn.push_back(static_cast<uint8_t>(i / 2));
  return {fixtures::ClutSection(SmallClut()),
          {"cdbg", I16s({336, 112})},
          {"mdbg", I16s({-1, -1})},
          {"gama", I16s({220})},
          {"cspc", I16s({16384, 0, 0, 0, 16384, 0, 0, 0, -5})},
          Encd(1, 1, 1, 1),
          Mlut({250, 10}),
          Cgry({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
          {"gmcn", gmcn},
          {"hucn", {0xFF, 2, 3}},
          {"chcn", {0xFE}},
          {"dncn", {0xFF, 1, 2, 3}},
          {"rstp", {1, 2, 3}},  // unknown here: skipped
          Egry()};
}

// The encoded bytes are destroyed on return, so whatever a test checks afterwards must have been
// copied out of the table, not left pointing into it.
uint32_t Read(SeparationUnderTest& sep, const std::vector<TaggedSection>& sections) {
  std::vector<uint8_t> bytes = fixtures::TaggedTableBytes(sections);
  return ReadTaggedColorTable(sep.s.get(), bytes.data(), bytes.size());
}

TEST(TaggedColorTable, EverySection) {
  common::FailPointMemory memory;
  // The override is declared before the separation and so outlives it: blocks are taken from and
  // given back to the same counting memory.
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  {
    // The inner scope destroys the separation before the live count is read; a count other than 0
    // after it means that a block was not given back.
    SeparationUnderTest sep;
    sep.s->sep.kind = 2;
    ASSERT_EQ(Read(sep, FullTable()), kOk);
    const LutSeparation& s = *sep.s;
    const HtParamRecord& r = *sep.record;
    EXPECT_EQ(s.tableVersion, '5');
    EXPECT_EQ(r.tableKind, 9u);
    EXPECT_EQ(r.inkCount, 8u);
    // The table has three axes, and the absent fourth one counts as a single node.
    EXPECT_EQ(r.gridW, 1);
    // Places past the 8 inks must read 0xFF. A 0 there would be black's own code.
    const uint8_t codes[16] = {1, 4, 2, 0, 3, 0, 7, 11, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::vector<uint8_t>(r.inkCodes, r.inkCodes + 16), std::vector<uint8_t>(codes, codes + 16));
    EXPECT_EQ(s.blackIndex, 5);  // the last code 0
    EXPECT_EQ(r.blackStart, 336);  // 'cdbg': the ink set is not 0
    EXPECT_EQ(r.blackEnd, 112);
    EXPECT_EQ(s.gamma, 220u);
    EXPECT_EQ(s.spaceMatrix[0], 16384);
    EXPECT_EQ(s.spaceMatrix[8], -5);
    EXPECT_EQ(r.encoding[0], 1u);
    EXPECT_EQ(r.encoding[1], 1u);
    EXPECT_EQ(r.encoding[2], 1u);
    // The stored 0xFF and 0xFE come back as -1 and -2, so these adjustments are signed bytes.
    EXPECT_EQ(s.hueAdjust[0], -1);
    EXPECT_EQ(s.chromaAdjust, -2);
    EXPECT_EQ(s.densityAdjust[0], -1);  // signed in this layout
    EXPECT_EQ(s.densityAdjust[3], 3);
    EXPECT_EQ(s.toneCurve[255], 127);
    // The table carries nothing for these two fields, and they stay null and zero.
    EXPECT_EQ(r.headerBlob, nullptr);
    EXPECT_EQ(r.legacyValues[0], 0);
    EXPECT_EQ(r.grayAxisFlag, 1u);
    EXPECT_EQ(s.grayTable[15], 16);  // 'cgry' for kind 2 with the gray axis
    // The gray axis comes from the gray table: the diagonal keeps its inks.
    EXPECT_EQ(std::vector<uint8_t>(sep.Node(7), sep.Node(7) + 8), (std::vector<uint8_t>{57, 58, 59, 60, 61, 62, 63, 64}));
    ASSERT_NE(r.extraGray, nullptr);
    const ExtraGrayTable& e = *r.extraGray;
    EXPECT_EQ(e.bits, 8u);
    EXPECT_EQ(e.count, 3u);
    EXPECT_EQ(e.channels, 2u);
    EXPECT_EQ(e.gamma, 220u);
    EXPECT_EQ(e.encoding, 1u);
    EXPECT_EQ(e.positions[1], 128);
    EXPECT_EQ(std::vector<uint16_t>(e.values, e.values + 6), (std::vector<uint16_t>{1, 2, 300, 400, 4079, 6}));
  }
  EXPECT_EQ(memory.live, 0);
}

// Without 'encd' the encoding follows from the kind in 'clut': kinds 0 and 32 leave it alone, 1
// and 2 set it to 1, 1, 1, kinds 3, 4 and 6 to 0, 1, 0, and 5 and 33 are refused. The extra gray
// table gets its own encoding by the same choice, with 0xFFFFFFFF where the kind sets none.
TEST(TaggedColorTable, EncodingByKindWithoutEncd) {
  struct Row {
    uint8_t kind;
    uint32_t result;
    uint32_t encoding[3];
    uint32_t extra;
  } rows[] = {
      {0, kOk, {7, 7, 7}, 0xFFFFFFFFu},  {32, kOk, {7, 7, 7}, 0xFFFFFFFFu}, {1, kOk, {1, 1, 1}, 1},
      {2, kOk, {1, 1, 1}, 1},             {3, kOk, {0, 1, 0}, 0},             {4, kOk, {0, 1, 0}, 0},
      {6, kOk, {0, 1, 0}, 0},             {5, kBadData, {}, 0},               {33, kBadData, {}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    SeparationUnderTest sep;
    // 7 is a value that no row expects a kind to write, so finding 7, 7, 7 afterwards shows that
    // the reader left the encoding untouched.
    for (uint32_t& e : sep.record->encoding) e = 7;  // what was there before
    ASSERT_EQ(Read(sep, {fixtures::ClutSection(SmallClut(row.kind)), Mlut({1, 2}), Egry()}), row.result);
    // A refused row has nothing more to compare, and its extra gray table must not be
    // dereferenced.
    if (row.result != kOk) continue;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sep.record->encoding[i], row.encoding[i]) << i;
    EXPECT_EQ(sep.record->extraGray->encoding, row.extra);
  }
}

TEST(TaggedColorTable, BlackRules) {
  // Monochrome job (gray axis generated); diagonal nodes 0 and 7.
  struct Row {
    const char* name;
    std::vector<uint8_t> codes;
    // Ink set 0 takes the black limits from 'mdbg', here -1; ink set 1 takes them from 'cdbg',
    // here 100.
    uint32_t inkSet;
    std::vector<TaggedSection> extra;
    int16_t blackStart;
    std::vector<uint8_t> node7;  // empty: as in the table
  } rows[] = {
      {"'mdbg' with ink set 0, values as given", {1, 4, 2, 0, 3, 0, 7, 11}, 0, {Encd(0, 0, 0, 1)}, -1,
       {0, 0, 0, 0, 0, 10, 0, 0}},
      {"'cdbg' with ink set 1, black generated", {1, 4, 2, 0, 3, 0, 7, 11}, 1, {Encd(0, 0, 0, 1)}, 100,
       {0, 0, 0, 0, 0, 10, 0, 0}},
      {"no generation unless encoding is 0, 1", {1, 4, 2, 0, 3, 0, 7, 11}, 1, {Encd(1, 0, 0, 1)}, 100,
       {0, 0, 0, 0, 0, 10, 0, 0}},
      {"black at position 0: no diagonal", {0, 4, 2, 1, 3, 5, 7, 11}, 1, {Encd(0, 0, 0, 1)}, 100, {}},
      {"no black at all: no diagonal", {1, 4, 2, 6, 3, 5, 7, 11}, 1, {Encd(0, 0, 0, 1)}, 100, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // On a 2 x 2 x 2 grid the diagonal nodes are 0 and 7, so 'mlut' gives 250 to node 0 and 10 to
    // node 7. Where black is usable, all inks of such a node are cleared, the earlier code 0 at
    // position 3 included, and only position 5 is set. Black at position 0 is treated like no
    // black at all.
    fixtures::ClutSpec clut = SmallClut();
    clut.inkCodes = row.codes;
    // With 'cdbg' 100 / 100 the generation curve changes nothing: its divisor comes to 100 x 255 /
    // 100 = 255, so 10 stays 10 whether black is generated or not. These rows therefore check
    // placement only; the next test tells generated from given.
    std::vector<TaggedSection> sections = {fixtures::ClutSection(clut), {"cdbg", I16s({100, 100})},
                                           {"mdbg", I16s({-1, -1})}, Mlut({250, 10})};
    sections.insert(sections.end(), row.extra.begin(), row.extra.end());
    SeparationUnderTest sep;
    sep.s->config.colourType = 0;
    sep.s->config.inkSet = row.inkSet;
    ASSERT_EQ(Read(sep, sections), kOk);
    EXPECT_EQ(sep.record->blackStart, row.blackStart);
    std::vector<uint8_t> node7(sep.Node(7), sep.Node(7) + 8);
    // Node 7 starts at byte 7 x 8 = 56 of the table's own data, which is what an untouched
    // diagonal must still show.
    EXPECT_EQ(node7, row.node7.empty() ? std::vector<uint8_t>(clut.nodes.begin() + 56, clut.nodes.end()) : row.node7);
  }
}

TEST(TaggedColorTable, BlackGenerationFollowsTheCurveOnlyThroughItsGate) {
  // 'cdbg' 336 / 112, black values 250 and 10 on diagonal nodes 0 and 7.
  // Generated: b x 255 / c rounded, c = ((255 - b)^2 x 224 + 1) / 255 +
  // 112 x 255, over 100: c(250) = 285 -> 224; c(10) = 812 -> 3.
  struct Row {
    const char* name;
    TaggedSection encd;
    // The same in each row, so that only the encoding pair decides whether the curve is applied.
    uint32_t inkSet;
    // The divisions inside c drop their fractions, as in 28581 / 100 = 285, but the last one
    // rounds: 250 x 255 / 285 = 223.7 gives 224. Truncating there would give 223.
    uint8_t node0, node7;
  } rows[] = {
      {"encoding 0, 1 with an ink set: generated", Encd(0, 0, 0, 1), 1, 224, 3},
      {"encoding 1, 1: as given", Encd(1, 0, 0, 1), 1, 250, 10},
      {"encoding 0, 0: as given", Encd(0, 0, 0, 0), 1, 250, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SeparationUnderTest sep;
    sep.s->config.colourType = 0;
    sep.s->config.inkSet = row.inkSet;
    ASSERT_EQ(Read(sep, {fixtures::ClutSection(SmallClut()), {"cdbg", I16s({336, 112})}, Mlut({250, 10}), row.encd}),
              kOk);
    EXPECT_EQ(sep.Node(0)[5], row.node0);
    EXPECT_EQ(sep.Node(7)[5], row.node7);
  }
}

TEST(TaggedColorTable, LaterEntryWinsAndFourAxes) {
  fixtures::ClutSpec four = SmallClut();
  four.axesByte = 4;
  four.positions.push_back({0, 64, 255});
  // 2 x 2 x 2 x 3 nodes of 8 inks need 192 bytes. The resize keeps the first 64 and fills the rest
  // with 9.
  four.nodes.resize(24 * 8, 9);
  SeparationUnderTest sep;
  ASSERT_EQ(Read(sep, {fixtures::ClutSection(SmallClut()), {"gama", I16s({180})}, fixtures::ClutSection(four),
                       {"gama", I16s({230})}, Mlut({1, 2}), Encd(1, 1, 1, 1)}),
            kOk);
  // Had the first entries won, gamma would be 180 and the fourth axis a single node.
  EXPECT_EQ(sep.s->gamma, 230u);
  EXPECT_EQ(sep.record->gridW, 3);
  EXPECT_EQ(sep.record->nodesW[1], 64);
}

TEST(TaggedColorTable, Refusals) {
  // Spoils one thing in the 'clut' section and keeps the other sections whole.
  auto withClut = [](std::function<void(fixtures::ClutSpec&)> change) {
    fixtures::ClutSpec c = SmallClut();
    change(c);
    return std::vector<TaggedSection>{fixtures::ClutSection(c), Encd(1, 1, 1, 1), Mlut({1, 2})};
  };
  struct Row {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t inkSet;
    // The kind of the separation, not the kind byte inside 'clut'. Only the gray row sets it to 2,
    // which makes 'cgry' necessary.
    int32_t kind;
    uint32_t colourType = 1;
  };
  auto bytes = [](const std::vector<TaggedSection>& s) { return fixtures::TaggedTableBytes(s); };
  std::vector<uint8_t> good = bytes({fixtures::ClutSection(SmallClut()), Encd(1, 1, 1, 1), Mlut({1, 2})});
  std::vector<uint8_t> countOutside = good;
  // The directory now claims far more entries than the three sections the table has.
  countOutside[20] = 200;
  std::vector<uint8_t> offsetOutside = good;
  // The low half of the first section's offset becomes 0xFFFF, far past the end of this small
  // table.
  offsetOutside[28] = 0xFF;
  offsetOutside[29] = 0xFF;
  // The 17-ink row also supplies all 8 x 17 node bytes, so its data is complete and the ink count
  // alone must refuse it.
  std::vector<Row> rows = {
      {"no 'clut'", bytes({Encd(1, 1, 1, 1), Mlut({1, 2})}), 1, 0},
      {"17 inks", bytes(withClut([](fixtures::ClutSpec& c) { c.inkCodes.assign(17, 1); c.nodes.assign(8 * 17, 0); })), 1, 0},
      {"an axis of 65 nodes", bytes(withClut([](fixtures::ClutSpec& c) { c.positions[0].assign(65, 1); })), 1, 0},
      {"positions falling", bytes(withClut([](fixtures::ClutSpec& c) { c.positions[1] = {255, 0}; })), 1, 0},
      {"node data cut short", bytes({Encd(1, 1, 1, 1), Mlut({1, 2}), fixtures::ClutSection([] {
         fixtures::ClutSpec c = SmallClut();
         // Four bytes short of the 64 needed. The section is placed last, so the missing bytes lie
         // past the end of the table and not inside a following section.
         c.nodes.resize(60);
         return c;
       }())}),
       1, 0},
      {"directory count outside", countOutside, 1, 0},
      {"a section offset outside", offsetOutside, 1, 0},
      {"no 'mlut' with ink set 0", bytes({fixtures::ClutSection(SmallClut()), Encd(1, 1, 1, 1)}), 0, 0},
      {"no 'cgry' for kind 2 on the gray axis", good, 1, 2},
      {"'mlut' values cut short", bytes({fixtures::ClutSection(SmallClut()), Encd(1, 1, 1, 1), Mlut({1})}), 1, 0, 0},
      {"a table of 10 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 10), 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SeparationUnderTest sep;
    sep.s->config.colourType = row.colourType;
    sep.s->config.inkSet = row.inkSet;
    sep.s->sep.kind = row.kind;
    // Called directly and not through Read, because some rows are patched or shortened bytes that
    // no list of sections would produce.
    EXPECT_EQ(ReadTaggedColorTable(sep.s.get(), row.bytes.data(), row.bytes.size()), kBadData);
  }
}

}  // namespace
}  // namespace dithra
