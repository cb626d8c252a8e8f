// Header-layout colour tables: the fields as stored (big-endian ones
// included), the gray diagonal and black generation, the version-dependent
// parts, and each refusal.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "common/platform/global_memory.h"
#include "render/halftone/color_tables/header_color_table.h"
#include "render/halftone/color_tables/tests/separation_under_test.h"
#include "render/halftone/support/result_codes.h"
#include "testing/fixtures/color_tables/color_table_writer.h"

namespace dithra {
namespace {

using dithra_test::SeparationUnderTest;
using fixtures::HeaderTableSpec;

// 2 x 3 x 2 nodes of 4 inks; node n, ink k holds n x 4 + k + 1.
HeaderTableSpec SmallTable() {
  HeaderTableSpec t;
  t.positions = {{0, 255}, {0, 128, 255}, {0, 255}};
  t.inkCount = 4;
  for (int i = 0; i < 12 * 4; ++i) t.nodes.push_back(static_cast<uint8_t>(i + 1));
  // One value per node of the first axis: where they are used, 200 goes to node 0 and 100 to node
  // 9.
  t.blackValues = {200, 100};
  return t;
}

uint32_t Read(SeparationUnderTest& sep, const std::vector<uint8_t>& bytes) {
  return ReadHeaderColorTable(sep.s.get(), bytes.data(), bytes.size());
}

TEST(HeaderColorTable, FieldsAsStored) {
  HeaderTableSpec spec = SmallTable();
  spec.kind = 2;
  // Tells the two readings apart: 255 unsigned, -1 signed.
  spec.density[0] = 0xFF;
  spec.hue[1] = -3;
  spec.chroma = -4;
  spec.legacyAdjust[2] = -5;
  // 336 as big-endian; read the other way round it would be 0x5001, or 20481.
  spec.blackStart = 0x0150;
  spec.blackEnd = 112;
  spec.legacyValues[3] = -2;
  spec.blob = {1, 2, 3};
  std::vector<uint8_t> bytes = fixtures::HeaderTableBytes(spec);
  // Checks the fixture's own byte order first, since otherwise writer and reader could share the
  // same mistake and still agree.
  ASSERT_EQ(bytes[48], 0x01);  // big-endian
  ASSERT_EQ(bytes[49], 0x50);
  common::FailPointMemory memory;
  // Set up before the inner scope so that the blocks released by the fixture's destructor are
  // counted by the check at the end.
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  {
    SeparationUnderTest sep;
    ASSERT_EQ(Read(sep, bytes), kOk);
    const HtParamRecord& r = *sep.record;
    EXPECT_EQ(sep.s->tableVersion, '1');
    EXPECT_EQ(r.tableKind, 1u);  // 2 is stored as 1
    EXPECT_EQ(sep.s->densityAdjust[0], 255);  // unsigned in this layout
    EXPECT_EQ(sep.s->hueAdjust[1], -3);
    EXPECT_EQ(sep.s->chromaAdjust, -4);
    EXPECT_EQ(sep.s->legacyAdjust[2], -5);
    EXPECT_EQ(r.blackStart, 336);
    EXPECT_EQ(r.blackEnd, 112);
    EXPECT_EQ(r.legacyValues[3], -2);
    EXPECT_EQ(sep.s->gamma, 150u);
    // The header layout leaves the encoding at this value for this kind, while the tagged layout
    // would give kind 1 an encoding of 1.
    for (uint32_t e : r.encoding) EXPECT_EQ(e, 0xFFFFFFFFu);
    EXPECT_EQ(r.gridR, 2);
    EXPECT_EQ(r.gridG, 3);
    EXPECT_EQ(r.gridB, 2);
    EXPECT_EQ(r.gridW, 1);
    EXPECT_EQ(r.inkCount, 4u);
    EXPECT_EQ(r.nodesG[1], 128);
    EXPECT_EQ(sep.s->blackIndex, 3);  // the last ink
    ASSERT_NE(r.headerBlob, nullptr);
    EXPECT_EQ(r.headerBlob[2], 3);
    EXPECT_EQ(r.grayAxisFlag, 1u);  // colour job, gray rule 0: nothing written on the diagonal
    // All 48 bytes are compared, so a stray write on the diagonal would show as well.
    EXPECT_EQ(std::vector<uint8_t>(r.inkTable, r.inkTable + 48), spec.nodes);
    EXPECT_EQ(r.extraGray, nullptr);
  }
  EXPECT_EQ(memory.live, 0);
}

// Each row sets up the job and the separation, then looks at the two diagonal nodes only. Together
// the rows separate three outcomes: the table's gray axis kept, black values written with the
// other inks cleared, and black generated from those values through the curve.
TEST(HeaderColorTable, GrayDiagonal) {
  // The diagonal of 2 x 3 x 2 nodes: nodes 0 and (1 x 3 + 1) x 2 + 1 = 9.
  struct Row {
    const char* name;
    uint8_t kind;
    uint32_t colourType, inkSet;
    int32_t grayRule, sepMode;
    int16_t start, end;
    uint32_t result;
    std::vector<uint8_t> node0, node9;  // empty: as in the table
  } rows[] = {
      {"gray axis from the table: untouched", 1, 1, 1, 0, 0, 100, 100, kOk, {}, {}},
      {"monochrome job: black values, kind 1 not generated", 1, 0, 1, 0, 0, 100, 100, kOk, {0, 0, 0, 200}, {0, 0, 0, 100}},
      {"gray rule 50: black values", 1, 1, 1, 50, 0, 100, 100, kOk, {0, 0, 0, 200}, {0, 0, 0, 100}},
      {"separation mode 1 keeps the gray axis", 1, 0, 1, 50, 1, 100, 100, kOk, {}, {}},
      {"kind 3 generates black (flat curve keeps it)", 3, 0, 1, 0, 0, 100, 100, kOk, {0, 0, 0, 200}, {0, 0, 0, 100}},
      // c(200) = 266: (200 x 255 + 133) / 266 = 192; c(100) = 349: (100 x 255 + 174) / 349 = 73
      {"kind 3 with 200 to 100", 3, 0, 1, 0, 0, 200, 100, kOk, {0, 0, 0, 192}, {0, 0, 0, 73}},
      {"kind 3 with ink set 0: not generated", 3, 0, 0, 0, 0, 200, 100, kOk, {0, 0, 0, 200}, {0, 0, 0, 100}},
      {"kind 2 (read as 1) not generated", 2, 0, 1, 0, 0, 200, 100, kOk, {0, 0, 0, 200}, {0, 0, 0, 100}},
      {"kind 11 writes nothing", 11, 0, 1, 0, 0, 100, 100, kOk, {}, {}},
      {"a curve of 0 is refused", 3, 0, 1, 0, 0, 0, 0, kBadData, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HeaderTableSpec spec = SmallTable();
    spec.kind = row.kind;
    spec.blackStart = row.start;
    spec.blackEnd = row.end;
    // A fresh separation for each row, so that no ink table or flag carries over. The settings go
    // in before the read, because the result depends on them.
    SeparationUnderTest sep;
    sep.s->config.colourType = row.colourType;
    sep.s->config.inkSet = row.inkSet;
    sep.s->sep.grayRule = row.grayRule;
    sep.s->sep.sepMode = row.sepMode;
    ASSERT_EQ(Read(sep, fixtures::HeaderTableBytes(spec)), row.result);
    // After a refusal the ink table has no defined content to compare, so only the code counts.
    if (row.result != kOk) continue;
    // Four inks per node, so node 9 starts at byte 36 and holds 37, 38, 39, 40 when untouched.
    std::vector<uint8_t> node0(sep.Node(0), sep.Node(0) + 4), node9(sep.Node(9), sep.Node(9) + 4);
    EXPECT_EQ(node0, row.node0.empty() ? std::vector<uint8_t>(spec.nodes.begin(), spec.nodes.begin() + 4) : row.node0);
    EXPECT_EQ(node9, row.node9.empty() ? std::vector<uint8_t>(spec.nodes.begin() + 36, spec.nodes.begin() + 40)
                                       : row.node9);
  }
}

// Reads the same table as version 3 and as version 2, then version 2 again for another separation
// kind, to show that both the version and the kind decide what is copied.
TEST(HeaderColorTable, GrayTableAndToneCurveByVersion) {
  HeaderTableSpec spec = SmallTable();
  spec.version = '3';
  // Two gray steps of 4 inks each.
  spec.grayTable = {1, 2, 3, 4, 5, 6, 7, 8};
  // A falling curve, so entry 0 is 255 and entry 255 is 0; a rising one would give the reverse.
  for (int i = 0; i < 256; ++i) spec.toneCurve.push_back(static_cast<uint8_t>(255 - i));
  SeparationUnderTest sep;
  // This is the separation's kind, set by the job, and not the kind byte that HeaderTableSpec
  // writes into the table.
  sep.s->sep.kind = 2;
  ASSERT_EQ(Read(sep, fixtures::HeaderTableBytes(spec)), kOk);
  EXPECT_EQ(std::vector<uint8_t>(sep.s->grayTable, sep.s->grayTable + 8), spec.grayTable);
  EXPECT_EQ(sep.s->toneCurve[0], 255);
  EXPECT_EQ(sep.s->toneCurve[255], 0);
  // Version 2 of kind 2 has the gray table but no tone curve; kind 0 copies neither.
  spec.version = '2';
  // With the curve's bytes gone, the read can only succeed if version 2 does not ask for them.
  spec.toneCurve.clear();
  SeparationUnderTest v2;
  v2.s->sep.kind = 2;
  ASSERT_EQ(Read(v2, fixtures::HeaderTableBytes(spec)), kOk);
  EXPECT_EQ(v2.s->grayTable[7], 8);
  EXPECT_EQ(v2.s->toneCurve[0], 0);
  // The gray table is still in the bytes here, so a zero entry means it was passed over and not
  // that it was absent.
  SeparationUnderTest kind0;
  ASSERT_EQ(Read(kind0, fixtures::HeaderTableBytes(spec)), kOk);
  EXPECT_EQ(kind0.s->grayTable[7], 0);
}

TEST(HeaderColorTable, FourAxisBuildsTheBlackAxis) {
  HeaderTableSpec spec;
  spec.version = 0x80;
  spec.positions = {{0, 255}, {0, 255}, {0, 255}, {0, 100, 255}};
  spec.inkCount = 2;
  // 2 x 2 x 2 x 3 = 24 nodes. The fourth axis varies fastest, so the black axis is the first three
  // nodes with bytes 1 to 6, and 7, 8 belong to the next node. Counting up makes a cleared ink
  // differ from a kept one.
  for (int i = 0; i < 24 * 2; ++i) spec.nodes.push_back(static_cast<uint8_t>(i + 1));
  SeparationUnderTest sep;
  // A monochrome job, so the gray axis is not taken from the table and the black axis gets built.
  sep.s->config.colourType = 0;
  ASSERT_EQ(Read(sep, fixtures::HeaderTableBytes(spec)), kOk);
  EXPECT_EQ(sep.record->gridW, 3);
  EXPECT_EQ(sep.record->nodesW[1], 100);
  EXPECT_EQ(sep.s->tableVersion, 0x80);
  // The first three nodes (the black axis): first ink 0, last ink through the
  // flat curve's inverse (itself); the rest untouched.
  EXPECT_EQ(std::vector<uint8_t>(sep.Node(0), sep.Node(0) + 8), (std::vector<uint8_t>{0, 2, 0, 4, 0, 6, 7, 8}));
}

TEST(HeaderColorTable, Refusals) {
  // Starts from the good table each time and changes one thing, so a refusal can be put down to
  // that change.
  auto changed = [](std::function<void(HeaderTableSpec&)> change) {
    HeaderTableSpec spec = SmallTable();
    change(spec);
    return fixtures::HeaderTableBytes(spec);
  };
  std::vector<uint8_t> good = fixtures::HeaderTableBytes(SmallTable());
  std::vector<uint8_t> blobOutside = good;
  // The blob starts 2 bytes before the end and is 3 long, one byte too many. Only the offset's low
  // byte is written, which is enough for a table of up to 257 bytes.
  blobOutside[16] = static_cast<uint8_t>(good.size() - 2);
  blobOutside[20] = 3;
  struct Row {
    const char* name;
    std::vector<uint8_t> bytes;
    // The row with short black values needs a monochrome job (0), because a colour job with gray
    // rule 0 leaves the diagonal alone.
    uint32_t colourType;
  } rows[] = {
      {"17 inks", changed([](HeaderTableSpec& t) { t.inkCount = 17; }), 1},
      {"0 inks", changed([](HeaderTableSpec& t) { t.inkCount = 0; }), 1},
      {"an axis of 1 node", changed([](HeaderTableSpec& t) { t.positions[0] = {0}; }), 1},
      {"an axis of 65 nodes", changed([](HeaderTableSpec& t) { t.positions[2].assign(65, 0); }), 1},
      {"positions not rising", changed([](HeaderTableSpec& t) { t.positions[1] = {0, 200, 200}; }), 1},
      {"positions not from 0", changed([](HeaderTableSpec& t) { t.positions[1] = {1, 128, 255}; }), 1},
      {"positions not to 255", changed([](HeaderTableSpec& t) { t.positions[1] = {0, 128, 254}; }), 1},
      {"kind 4 puts black at ink 6 of 4", changed([](HeaderTableSpec& t) { t.kind = 4; }), 1},
      {"node data cut short", std::vector<uint8_t>(good.begin(), good.end() - 10), 1},
      {"black values cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), 0},
      {"the header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 60), 1},
      {"a blob outside the table", blobOutside, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SeparationUnderTest sep;
    sep.s->config.colourType = row.colourType;
    EXPECT_EQ(Read(sep, row.bytes), kBadData);
  }
}

TEST(HeaderColorTable, MemoryFailures) {
  std::vector<uint8_t> bytes = fixtures::HeaderTableBytes(SmallTable());
  struct Row {
    const char* name;
    // Which allocation or lock fails, counted from 1; 0 lets them all succeed. The ink table comes
    // first and the gray table second, so failing the second checks that the first is not lost.
    int failAllocation, failLock;
    uint32_t result;
  } rows[] = {{"ink table", 1, 0, kAllocFailed}, {"gray table", 2, 0, kAllocFailed}, {"gray table lock", 0, 2, kLockFailed}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    common::FailPointMemory memory;
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
    memory.failAllocation = row.failAllocation;
    memory.failLock = row.failLock;
    {
      // The fixture frees only blocks it can find in the record or the separation. A block
      // obtained before the failure must therefore be stored there, or `live` stays above 0.
      SeparationUnderTest sep;
      EXPECT_EQ(Read(sep, bytes), row.result);
    }
    EXPECT_EQ(memory.live, 0);
  }
}

}  // namespace
}  // namespace dithra
