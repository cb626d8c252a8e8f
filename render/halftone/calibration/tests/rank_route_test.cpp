// The rank route walked resource by resource: the map record, the ic_data
// text (binary and tagged), the ink curve block read again for the
// multi-column modes, and the rank curves applied to the ink table and the
// extra-gray values. Expected values are worked out here from the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/global_memory.h"
#include "render/halftone/calibration/calibration_chain_ops.h"
#include "render/halftone/calibration/level_ranks.h"
#include "render/halftone/calibration/rank_correction.h"
#include "render/halftone/calibration/rank_route.h"
#include "testing/fixtures/ink_curves/ink_curve_block_builder.h"

namespace dithra {
// The fixtures here share names with those of the chain and level tests.
namespace rank_route_test {
namespace {

using Bytes = std::vector<uint8_t>;

// The ids the chain asks for: 30 is the separation's calibration id and names the rank curves,
// while 410 is the record's next id and is asked for only by the multi-column modes. The key ties
// a CW record to the map record that starts with the same byte.
constexpr uint32_t kInkId = 30;
constexpr uint32_t kCurveBlockId = 410;
constexpr uint8_t kKey = 7;

// Rank curve row r: every level raised by 3 r (capped).
uint8_t CurveRow(int r, int v) { return static_cast<uint8_t>(std::min(255, v + 3 * r)); }
Bytes RankCurves(int rows) {
  // Rows of 256 bytes, one after the other, so row r starts at 256 x r. A call with 21 gives rows
  // 0 to 20, just enough for an upper bound of 20.
  Bytes b;
  for (int r = 0; r < rows; ++r) {
    for (int v = 0; v < 256; ++v) b.push_back(CurveRow(r, v));
  }
  return b;
}

Bytes CwItem(const std::vector<Bytes>& records) {
  // Each record is the tag, the key byte, the ranks and 0xFE, and 0xFF closes the list. With no
  // records only the 0xFF is left.
  Bytes b;
  for (const Bytes& r : records) {
    b.insert(b.end(), {'C', 'W', ':', kKey});
    b.insert(b.end(), r.begin(), r.end());
    b.push_back(0xFE);
  }
  b.push_back(0xFF);
  return b;
}

// No terminating zero is added, so the parser has to keep to the size it is given.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A separation with a four-ink table of 8 nodes whose bytes run 0, 37, 74,
// ... and an extra-gray table of 12-bit values for two channels.
struct RankSeparation {
  // The separation and its record hold pointers into this object's own members, so it is used in
  // place and passed by reference. A copied or moved one would still point at the old tables.
  LutSeparation s{};
  std::unique_ptr<HtParamRecord> record = std::make_unique<HtParamRecord>();
  Bytes cw, list;
  uint8_t table[32];
  ExtraGrayTable gray{};
  uint16_t grayValues[4] = {0x123, 0xFF0, 0x400, 0x0};

  explicit RankSeparation(const std::vector<Bytes>& records) : cw(CwItem(records)) {
    s.record = record.get();
    s.calibrationId = kInkId;
    // A version of 500 or more takes the rank curves straight from the calibration id; the tests
    // of the other path lower it.
    s.selectionVersion = 521;
    s.config.inkSet = 1;
    std::strcpy(s.microText, "M1");
    record->inkCount = 4;
    // 2 x 2 x 2 x 1 nodes of four inks make the 32 table bytes, and byte i belongs to ink position
    // i % 4.
    record->gridR = record->gridG = record->gridB = 2;
    record->gridW = 1;
    record->nextId = kCurveBlockId;
    for (int i = 0; i < 32; ++i) table[i] = static_cast<uint8_t>(i * 37 % 256);
    record->inkTable = table;
    gray.bits = 12;
    // Two values for each of two channels, with the channels alternating: values 0 and 2 are the
    // first channel's, 1 and 3 the second's.
    gray.count = 2;
    gray.channels = 2;
    gray.values = grayValues;
    record->extraGray = &gray;
    // The list is a header that counts one item, with the item directly behind it. Both are copied
    // as bytes into one buffer, which must not be resized once paramList points at it.
    const ParamList header{1, 0};
    const ParamItem item{512, 0, cw.data()};
    list.assign(sizeof header + sizeof item, 0);
    std::memcpy(list.data(), &header, sizeof header);
    std::memcpy(list.data() + sizeof header, &item, sizeof item);
    s.sep.paramList = reinterpret_cast<const ParamList*>(list.data());
  }
};

struct Walk {
  uint32_t load = 0;
  // A walk that runs to its end has one more id here than it has steps, and the last id is -1.
  std::vector<int32_t> next;  // the first id, then after each step
  std::vector<uint32_t> steps;
};

// Feeds each named resource in turn: `resources` by code id.
Walk WalkChain(RankSeparation& sep, const std::vector<std::pair<int32_t, Bytes>>& resources) {
  // Plays the caller's part: the chain names an id, gets that resource's bytes and names the next
  // one, until it answers -1. An id that is not in the list stops the walk with the chain still
  // open.
  Walk w;
  CalibrationChain* chain = nullptr;
  int32_t next = 0;
  w.load = LoadCalibration(sep.s, &next, &chain);
  w.next.push_back(next);
  while (next != -1) {
    auto it = std::find_if(resources.begin(), resources.end(), [&](const auto& r) { return r.first == next; });
    if (it == resources.end()) break;
    // An exact-size copy that lives for this one step, so the chain can neither read past the end
    // unnoticed nor rely on the bytes later.
    Bytes exact = it->second;
    w.steps.push_back(CalibrationChainStep(chain, exact.data(), exact.size(), &next));
    w.next.push_back(next);
    // A failed step has already released the chain, so the pointer is dropped and the closing call
    // below gets null, which it accepts with 0.
    if (w.steps.back() != 0) chain = nullptr;
  }
  EXPECT_EQ(EndCalibrationChain(chain), 0u);
  return w;
}

// Two records: the first has key 3 and is passed over, the second has key 7 and maps inks 0 to 3
// to tables 1, 0, 2 and 3. Taking the first would send the inks to table 0.
Bytes MapRecords() { return {3, 0, 0, 0, 0xFE, kKey, 1, 0, 2, 3, 0xFE, 0xFF}; }

TEST(RankRoute, SingleModeWithTheBinaryFormsDefaults) {
  // No fail point is set here; the memory serves to count the blocks still live at the end.
  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  // Reference ranks 45 50 50 50 (first byte 45: rank type 1, step 2, range
  // 3, lowest 30, upper 20, lower 0). Row = (m - ref + 50 - 30) / 2:
  //   ink 0: 45 - 45 -> 10; ink 1: 56 - 50 -> 13;
  //   ink 2: 4 - 50 -> -13, the lower bound 0; ink 3: 100 - 50 -> 35, the upper bound 20.
  // The map record sends ink 0 to table 1 and ink 1 to table 0.
  RankSeparation sep({{45, 56, 4, 100}});
  const Walk w = WalkChain(sep, {{980, MapRecords()}, {990, {45, 50, 50, 50}}, {30, RankCurves(21)}});
  EXPECT_EQ(w.load, 0u);
  EXPECT_EQ(w.next, (std::vector<int32_t>{980, 990, 30, -1}));
  EXPECT_EQ(w.steps, (std::vector<uint32_t>{0, 0, 0}));
  // Indexed by table, not by measured ink. The byte at position i % 4 of a node goes through table
  // i % 4, and the map decides whose row is in it: table 0 holds ink 1's row 13 and table 1 holds
  // ink 0's row 10.
  const int rowOfTable[4] = {13, 10, 0, 20};
  for (int i = 0; i < 32; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sep.table[i], CurveRow(rowOfTable[i % 4], i * 37 % 256));
  }
  // 12-bit extra gray: level v >> 4, fraction v & 15.
  EXPECT_EQ(sep.grayValues[0], (CurveRow(13, 0x12) << 4) + (CurveRow(13, 0x13) - CurveRow(13, 0x12)) * 3);
  // The second channel goes through table 1. Level 255 raised by 30 is capped at 255, so the value
  // stays 4080.
  EXPECT_EQ(sep.grayValues[1], CurveRow(10, 255) << 4);
  // Back to the first channel and table 0: level 64 raised by 39 is 103, and 103 x 16 = 1648.
  EXPECT_EQ(sep.grayValues[2], CurveRow(13, 0x40) << 4);
  const auto* tables = static_cast<const uint8_t*>(sep.record->rankTable);
  ASSERT_NE(tables, nullptr);
  EXPECT_EQ(tables[256 * 5 + 77], 77) << "tables no ink names stay the identity";
  EXPECT_EQ(memory.live, 1) << "only the tables, which the separation releases";
  sep.record->rankTable = nullptr;
  // The block has to go back while the override is in place, since it came from the counting
  // memory.
  EXPECT_EQ(HtMemRelease(sep.record->rankTableBlock), 0u);
}

TEST(RankRoute, EndsWithoutACorrection) {
  // The first row's differences are 0, 1, -1 and 2, all short of the range of 3, so the curves are
  // fetched but not applied. Three measured inks against four references end the walk before the
  // curves, and without CW records it does not start.
  struct Row {
    const char* name;
    std::vector<Bytes> cw;
    Bytes icData;
    std::vector<int32_t> next;
  } rows[] = {
      {"every ink within the range: the table stays", {{45, 51, 49, 52}}, {45, 50, 50, 50}, {980, 990, 30, -1}},
      {"ink counts differ without a conversion", {{45, 51, 49}}, {45, 50, 50, 50}, {980, 990, -1}},
      {"no CW records", {}, {45, 50, 50, 50}, {-1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    common::FailPointMemory memory;
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
    RankSeparation sep(r.cw);
    // A map list holding only its end mark is no error: the walk goes on to the next resource.
    const Walk w = WalkChain(sep, {{980, {0xFF}}, {990, r.icData}, {30, RankCurves(21)}});
    EXPECT_EQ(w.next, r.next);
    for (int i = 0; i < 32; ++i) ASSERT_EQ(sep.table[i], i * 37 % 256);
    EXPECT_EQ(sep.grayValues[0], 0x123);
    // How far the walk got decides whether the tables were built, so the release depends on the
    // block being there.
    if (sep.record->rankTableBlock) {
      EXPECT_EQ(HtMemRelease(sep.record->rankTableBlock), 0u);
    }
    EXPECT_EQ(memory.live, 0);
  }
}

TEST(RankRoute, WrongResourcesFailTheChain) {
  // The length of the steps list pins down which resource is refused. Four measured inks allow map
  // values 0 to 3, so 4 is out. Row 20 ends at byte 5376, which 20 rows of curves do not reach.
  // The text without a step passes as a text and fails only once the curves are to be applied.
  struct Row {
    const char* name;
    Bytes map, icData, curves;
    int16_t version;
    std::vector<uint32_t> steps;
  } rows[] = {
      {"a map record of 21 values", {kKey, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFE, 0xFF},
       {}, {}, 521, {768}},
      {"a map value beyond the measured inks", {kKey, 0, 4, 0xFE, 0xFF}, {}, {}, 521, {768}},
      {"a map list without its end", {kKey, 0, 1, 2, 3, 0xFE}, {}, {}, 521, {768}},
      {"an invalid ic_data text", MapRecords(), Text("zzzz<ic_data>"), {}, 521, {0, 768}},
      {"rank curves shorter than the upper bound's row", MapRecords(), {45, 50, 50, 50}, RankCurves(20), 521,
       {0, 0, 768}},
      {"a multi-column mode with a table version below 500", MapRecords(),
       Text("zzzz<ic_data><version=\"10_03\"><id_row=3><id=0:50-50-50-50><default_id_step=1>"
            "<mode>mode&dual n1 n1 n1&</mode></ic_data>"),
       {}, 499, {0, 768}},
      {"a text without default_id_step", MapRecords(),
       Text("zzzz<ic_data><version=\"10_03\"><id_row=1><id=0:50-50-50-50><mode>mode&single n1&</mode></ic_data>"),
       RankCurves(1), 521, {0, 0, 768}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    common::FailPointMemory memory;
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
    RankSeparation sep({{45, 56, 4, 100}});
    sep.s.selectionVersion = r.version;
    const Walk w = WalkChain(sep, {{980, r.map}, {990, r.icData}, {30, r.curves}});
    EXPECT_EQ(w.steps, r.steps);
    // A failed step also sets the next id to -1, so a caller that looks only at the id stops as
    // well.
    EXPECT_EQ(w.next.back(), -1);
    if (sep.record->rankTableBlock) {
      EXPECT_EQ(HtMemRelease(sep.record->rankTableBlock), 0u);
    }
    EXPECT_EQ(memory.live, 0);
  }
}

TEST(RankRoute, ATableVersionBelow500ReadsTheSecondSelectionTable) {
  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  RankSeparation sep({{45, 56, 4, 100}});
  sep.s.selectionVersion = 400;
  // The second selection table is asked for at this base plus 900, hence 3900 where a newer
  // version asks for 30. The ids 980 and 990 do not move with the base.
  sep.s.calibrationBase = 3000;
  const Walk w = WalkChain(sep, {{980, MapRecords()}, {990, {45, 50, 50, 50}}, {3900, Text("no table")}});
  EXPECT_EQ(w.next, (std::vector<int32_t>{980, 990, 3900, -1}));
  EXPECT_EQ(w.steps, (std::vector<uint32_t>{0, 0, 768}));
  EXPECT_EQ(HtMemRelease(sep.record->rankTableBlock), 0u);
  EXPECT_EQ(memory.live, 0);
}

// The second table's matching row names the rank curves; the match runs on
// a copy of the separation, whose own fields stay, while what it writes into
// the record (the row's HT-ID) takes effect.
TEST(RankRoute, TheSecondSelectionTablesRowNamesTheRankCurves) {
  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  RankSeparation sep({{45, 56, 4, 100}});
  sep.s.selectionVersion = 400;
  sep.s.calibrationBase = 3000;
  // These two ids differ from what the row below carries, so the checks at the end can tell
  // whether the match wrote into the caller's separation.
  sep.s.colorTableId = 200;
  sep.s.htId = 600;
  sep.s.config.mode = 1;
  sep.s.config.colourType = 1;
  sep.s.config.resX = sep.s.config.resY = 720;
  sep.s.config.outBits = 2;
  // The row's first field, 3030, becomes the next id asked for, and its second, 5, ends up as the
  // record's HT-ID. Its 720 and 720 agree with the resolution set above.
  const Bytes second = Text("title\r\n//300\r\nanything\r\n3030\t5\tED\tPLAIN\t720\t720\tPHOTO\t0\t2\r\n"
                            "//\r\nNO-HT\tED\r\n0\tPLAIN\r\nPHOTO\r\nPHOTO\r\n");
  const Walk w = WalkChain(sep, {{980, MapRecords()}, {990, {45, 50, 50, 50}}, {3900, second}, {3030, RankCurves(21)}});
  EXPECT_EQ(w.next, (std::vector<int32_t>{980, 990, 3900, 3030, -1}));
  EXPECT_EQ(w.steps, (std::vector<uint32_t>{0, 0, 0, 0}));
  EXPECT_EQ(sep.s.colorTableId, 200u);
  EXPECT_EQ(sep.s.htId, 600u);
  EXPECT_EQ(sep.s.selectionVersion, 400);
  EXPECT_EQ(sep.record->htId, 5u);
  EXPECT_EQ(sep.table[1], CurveRow(10, 37));  // table 1: ink 0's row, as on the newer table version
  EXPECT_EQ(HtMemRelease(sep.record->rankTableBlock), 0u);
  EXPECT_EQ(memory.live, 0);
}

// The bounds on the rank row: the index compared signed; lower wins.
TEST(ApplyRankCorrection, RowBounds) {
  // The row is (measured - reference + 50 - 30) / step, then bounded. Inside: 10 + 20 = 30. Below:
  // -15 + 20 = 5, raised to 20. Negative: -100 + 20 = -80, which would pass for a huge index if
  // compared unsigned and land on 40 instead of 5. Step 2: 23 / 2 = 11.
  struct Row {
    const char* name;
    uint8_t measured, reference;
    uint32_t lower, upper, step;
    int row;  // -1: refused
  } rows[] = {
      {"inside", 60, 50, 0, 40, 1, 30},
      {"below the lower bound", 35, 50, 20, 40, 1, 20},
      {"above the upper bound", 90, 50, 0, 40, 1, 40},
      {"a negative index takes the lower bound", 0, 100, 5, 40, 1, 5},
      {"bounds crossed: the lower wins", 60, 50, 25, 10, 1, 25},
      {"step 2 truncates toward zero", 53, 50, 0, 40, 2, 11},
      {"step 0 is refused", 53, 50, 0, 40, 0, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto record = std::make_unique<HtParamRecord>();
    auto cal = std::make_unique<RankCalibration>();
    // Identity tables, so after the call table 0 holds exactly the curve row that was chosen.
    uint8_t tables[kRankTableCount * 256];
    for (uint32_t t = 0; t < kRankTableCount; ++t) {
      for (uint32_t v = 0; v < 256; ++v) tables[256 * t + v] = static_cast<uint8_t>(v);
    }
    cal->inkTables = tables;
    cal->reference.count = 1;
    cal->measured.rows[0][0] = r.measured;
    cal->reference.rows[0][0] = r.reference;
    cal->idLowest = 30;
    cal->idStep = r.step;
    cal->rankLower = r.lower;
    cal->rankUpper = r.upper;
    // 41 rows cover row 40, the highest upper bound in the list.
    const Bytes curves = RankCurves(41);
    const uint32_t code = ApplyRankCorrection(*record, curves.data(), curves.size(), *cal, kRankSingle);
    if (r.row < 0) {
      EXPECT_EQ(code, 768u);
      continue;
    }
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(tables[100], CurveRow(r.row, 100));
  }
}

// In the single mode the tables are built only when some ink's row-0 rank
// lies at least the range away from its reference, either side; then every
// ink takes its row, (m - ref + 50 - 30) / 1, here 100 + 3 x row at level 100.
TEST(ApplyRankCorrection, SingleModeActsFromADifferenceOfTheRange) {
  struct Row {
    const char* name;
    uint32_t range;
    uint8_t measured[2], reference[2];
    uint8_t node[2];  // the one node's two inks afterwards, from 100 and 100
  } rows[] = {
      {"the second ink differs by the range", 3, {50, 53}, {50, 50}, {160, 169}},    // rows 20 and 23
      {"the first ink lies the range below", 3, {47, 50}, {50, 50}, {151, 160}},     // rows 17 and 20
      {"every ink one short of the range", 3, {52, 48}, {50, 50}, {100, 100}},       // untouched
      {"range 0 acts with every ink at its reference", 0, {50, 50}, {50, 50}, {160, 160}},  // rows 20 and 20
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto record = std::make_unique<HtParamRecord>();
    uint8_t node[2] = {100, 100};
    record->inkTable = node;
    record->inkCount = 2;
    // One node of two inks, so the table is just the two bytes of node.
    record->gridR = record->gridG = record->gridB = record->gridW = 1;
    auto cal = std::make_unique<RankCalibration>();
    uint8_t tables[2 * 256];
    for (uint32_t v = 0; v < 2 * 256; ++v) tables[v] = static_cast<uint8_t>(v % 256);
    cal->inkTables = tables;
    // Each ink has a table of its own; sharing table 0, rows 20 and 23 could not both show.
    cal->inkMap[1] = 1;
    cal->reference.count = 2;
    for (int i = 0; i < 2; ++i) {
      cal->measured.rows[0][i] = r.measured[i];
      cal->reference.rows[0][i] = r.reference[i];
    }
    cal->ncRange = r.range;
    // With a lowest value of 30 an ink at its reference gets row 20, not row 0. This is why acting
    // is visible even without a difference: 100 becomes 160.
    cal->idLowest = 30;
    cal->idStep = 1;
    cal->rankUpper = 40;
    const Bytes curves = RankCurves(41);
    EXPECT_EQ(ApplyRankCorrection(*record, curves.data(), curves.size(), *cal, kRankSingle), 0u);
    EXPECT_EQ(node[0], r.node[0]);
    EXPECT_EQ(node[1], r.node[1]);
  }
}

// Split values of the three dot sizes by level; the odd entries of a
// 512-entry block hold values that would show if they were read.
fixtures::CurveGroupSpec ThreeDots() {
  fixtures::CurveGroupSpec g;
  g.dotCount = 3;
  g.dotLevels = {10, 20, 30};
  g.value = [](uint32_t entry, uint32_t dot) -> uint32_t {
    // A 512-entry block is read at its even entries, entry 2k for level k, so 60000 must not turn
    // up in a result.
    if (entry % 2) return 60000;
    const uint32_t k = entry / 2;
    return dot == 0 ? 255 - k : (dot == 1 ? (k < 128 ? 2 * k : 510 - 2 * k) : k);
  };
  return g;
}
// The same three values by level instead of by entry. At level 100 they are 155, 200 and 100. They
// are not all 0 at any level, so the means below have a divisor.
uint32_t Split(uint32_t k, uint32_t d) { return d == 0 ? 255 - k : (d == 1 ? (k < 128 ? 2 * k : 510 - 2 * k) : k); }

// The number of binary digits: 30 gives 5 and 255 gives 8, while zero and negative numbers give 0.
int Bits(int64_t x) {
  int n = 0;
  while (x > 0) {
    ++n;
    x /= 2;
  }
  return n;
}

// The rank per level by the rules of each mode, for measured rows m and
// reference rows ref of one ink.
int LevelRank(uint32_t mode, uint32_t k, const int m[3], const int ref[3], const int weights[3], int lo, int hi) {
  // The dot levels of the test block, which weigh each dot size's split value.
  const int w[3] = {10, 20, 30};
  if (mode == kRankDual) {
    if (k == 0) return m[0];
    int64_t top = 0, bottom = 0;
    for (int c = 0; c < 3; ++c) {
      // The mean of the measured ranks, weighed by split value times dot level. At level 100 with
      // ranks 60, 41 and 55 it is 422000 / 8550 = 49. The references play no part here.
      top += int64_t(m[c]) * Split(k, c) * w[c];
      bottom += int64_t(Split(k, c)) * w[c];
    }
    return int(top / bottom);
  }
  const int64_t maxE = std::max({Split(k, 0), Split(k, 1), Split(k, 2)});
  // Drops low bits when the largest split value times the largest dot level could need more than
  // 32 bits. Here it is 5 + 8 = 13 bits at most, so the shift is 0.
  const int s1 = std::max(0, Bits(30) + Bits(maxE) - 32);
  int64_t x[3], d[3];
  for (int c = 0; c < 3; ++c) {
    x[c] = (int64_t(Split(k, c)) >> s1) * w[c];
    d[c] = m[c] - ref[c];
  }
  // If all three terms are 0 there is nothing to divide by, and the first difference stands alone.
  int64_t rank = d[0] + 50;
  if (x[0] + x[1] + x[2] != 0) {
    // The same guard for the weighed sum. At most 6 bits for a difference + 50 of 62, 13 for the
    // product and 7 for a weight of 100 make 26, below 29, so this shift is 0 too.
    const int s2 = std::max(0, Bits(std::max({d[0] + 50, d[1] + 50, d[2] + 50})) + std::min(32, Bits(30) + Bits(maxE)) +
                                   Bits(std::max({weights[0], weights[1], weights[2]})) - 29);
    int64_t y[3], top = 0, bottom = 0;
    for (int c = 0; c < 3; ++c) {
      y[c] = x[c] >> s2;
      top += y[c] * weights[c] * (d[c] + 50);
      bottom += y[c];
    }
    // The weights are percentages, so the mean is divided by 100 and the added 50 rounds it. At
    // level 100 with weights of 100: 42010000 / 8550 = 4913, and (4913 + 50) / 100 = 49.
    rank = (top / bottom + 50) / 100;
  }
  return int(rank < lo ? lo : std::min<int64_t>(rank, hi));
}

TEST(RankRoute, MultiColumnModesThroughTheInkCurveBlock) {
  // Three CW records and three id rows of one ink each; step 1, lowest 30,
  // bounds 0..40 (lo 30, hi 70 for the weighed modes).
  const std::string ids = "<id_row=3><id=0:48><id=1:52><id=2:49><default_id_step=1><default_id_lowest_value=30>"
                          "<default_rank_lower_limmt=0><default_rank_upper_limmt=40>";
  struct Row {
    const char* name;
    std::string mode;
    uint32_t modeNumber;
    int weights[3];
    bool firstColumnOnly;
  } rows[] = {
      {"dual", "dual n1 n2 n3", kRankDual, {100, 100, 100}, false},
      {"smbrate2", "smbrate2 n1 n2 n3", kRankSmbrate2, {100, 100, 100}, false},
      {"smbrate", "smbrate n1 30 40 50", kRankSmbrate, {30, 40, 50}, true},
  };
  const Bytes block = fixtures::InkCurvesV3(512, 16, 4, 0, ThreeDots());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    common::FailPointMemory memory;
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
    RankSeparation sep({{60}, {41}, {55}});
    // Replaces the four-ink table by 256 nodes of one ink, where node v holds level v, so one walk
    // shows the outcome at each level.
    sep.record->inkCount = 1;
    sep.record->gridR = 256;
    sep.record->gridG = sep.record->gridB = 1;
    uint8_t nodes[256];
    for (int v = 0; v < 256; ++v) nodes[v] = static_cast<uint8_t>(v);
    sep.record->inkTable = nodes;
    // Leaves the ink table as the only thing corrected; the gray values have two channels and this
    // separation has one ink.
    sep.record->extraGray = nullptr;
    const Bytes text = Text("zzzz<ic_data><version=\"10_03\">" + ids + "<mode>mode&" + r.mode + "&</mode></ic_data>");
    // The multi-column modes ask for the ink curve block between the text and the rank curves,
    // because the rank then depends on the level.
    const Walk w = WalkChain(sep, {{980, {0xFF}}, {990, text}, {int32_t(kCurveBlockId), block}, {30, RankCurves(71)}});
    EXPECT_EQ(w.next, (std::vector<int32_t>{980, 990, int32_t(kCurveBlockId), 30, -1}));
    EXPECT_EQ(w.steps, (std::vector<uint32_t>{0, 0, 0, 0}));
    int m[3] = {60, 41, 55}, ref[3] = {48, 52, 49};
    // This mode reads only the first CW record and the first id row, and takes three weights from
    // the text. The difference is thus 12 for all three dot sizes, and the other rows must not
    // count.
    if (r.firstColumnOnly) m[1] = m[2] = 60, ref[1] = ref[2] = 48;
    for (uint32_t k = 0; k < 256; ++k) {
      const int rank = LevelRank(r.modeNumber, k, m, ref, r.weights, 30, 70);
      // The dual rank is still a plain rank and has to be set against its reference here. The
      // weighed ranks already contain the difference + 50, so only the lowest value is taken off.
      const int row = std::clamp(r.modeNumber == kRankDual ? rank - ref[0] + 50 - 30 : rank - 30, 0, 40);
      ASSERT_EQ(nodes[k], CurveRow(row, k)) << k;
    }
    EXPECT_EQ(HtMemRelease(sep.record->rankTableBlock), 0u);
    EXPECT_EQ(memory.live, 0);
  }
}

TEST(ReadDotSizeLevels, VersionFourTakesTheFirstSlotWithAnInk) {
  // Both groups have the same split values, so the dot levels alone tell which group was read: 10
  // for the right one, 1 for the other.
  fixtures::CurveGroupSpec other = ThreeDots();
  other.dotLevels = {1, 2, 3};
  // The first slot has code 0 and is passed over. The second, ink 5, points to group 1 and is
  // taken before the third.
  const Bytes block = fixtures::InkCurvesV4(512, 16, 4, 0, {{0, 0}, {5, 1}, {6, 0}}, {other, ThreeDots()}, 2);
  auto levels = std::make_unique<DotSizeLevels>();
  ASSERT_EQ(ReadDotSizeLevels(block.data(), block.size(), *levels), 0u);
  EXPECT_EQ(levels->dotLevels[0], 10u);
  // Level 100 comes from entry 200 of the 512 and has the value 200.
  EXPECT_EQ(levels->split[100][1], Split(100, 1));
  struct Bad {
    const char* name;
    Bytes block;
  } bad[] = {
      {"version 5", [] { Bytes b = fixtures::InkCurvesV3(256, 16, 4, 0, ThreeDots()); b[8] = 5; return b; }()},
      {"version 3 of 8-bit values", fixtures::InkCurvesV3(256, 8, 0, 0, ThreeDots())},
      {"one dot size", [] {
         // The list of dot levels is shortened with the count, so the two agree and the number of
         // dot sizes is the reason for the refusal.
         fixtures::CurveGroupSpec one = ThreeDots();
         one.dotCount = 1;
         one.dotLevels = {255};
         return fixtures::InkCurvesV3(256, 16, 4, 0, one);
       }()},
      {"no magic", Bytes(64, 0)},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(ReadDotSizeLevels(b.block.data(), b.block.size(), *levels), 768u);
  }
}

}  // namespace
}  // namespace rank_route_test
}  // namespace dithra
