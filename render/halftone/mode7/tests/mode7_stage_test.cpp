// The kind-7 separation: creation and release under failing memory, and the
// stage machine over a chain of small resources with recording workers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/platform/global_memory.h"
#include "render/halftone/mode7/mode7_stage.h"
#include "render/halftone/mode7/tests/tagged_block_builder.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

using dithra_test::Bytes;

// Takes the place of the real workers behind the stage machine. Each call is written to the log
// and answered with a result the test has set beforehand, so a test steers the chain through these
// fields and afterwards reads from the log which workers ran, in which order and with how much
// data.
class RecordingWorkers final : public Mode7Workers {
 public:
  std::vector<std::string> log;
  // The code id that ReadParamItems hands back. The default carries the chain on to the ic_data
  // text, and -1 ends it after stage 2.
  int32_t paramNext = kIcDataCodeId;
  // The scale is a fraction of 1024, so the default leaves curve values as they are apart from the
  // upper cap.
  int32_t density = 1024;
  uint32_t paramCode = 0, dotCode = 0, abwpCode = 0;
  // Stays -1 until LoadAbwpBlock is called, which keeps "not called" apart from a block with no
  // keys.
  int32_t abwpCount = -1;
  size_t abwpColumnBytes = 0;

  uint32_t ReadParamItems(Mode7Separation& s, int32_t* next) override {
    log.push_back("ReadParamItems");
    // A refusal returns before the density and *next are written, so neither changes when the
    // worker fails.
    if (paramCode != kOk) return paramCode;
    s.densityScale = density;
    *next = paramNext;
    return kOk;
  }
  uint32_t ReadDotTablesV3(Mode7Separation&, const uint8_t*, size_t size) override {
    log.push_back("ReadDotTablesV3 " + std::to_string(size));
    return dotCode;
  }
  uint32_t ReadDotTablesV4(Mode7Separation&, const uint8_t*, size_t size) override {
    log.push_back("ReadDotTablesV4 " + std::to_string(size));
    return dotCode;
  }
  uint32_t LoadAbwpBlock(Mode7Separation&, const AbwpBlock& block) override {
    log.push_back("LoadAbwpBlock " + std::to_string(block.count()));
    abwpCount = block.count();
    abwpColumnBytes = block.columns.size();
    // The columns must begin right behind the keys, which take two bytes each: with 3 keys, 6
    // bytes after the first key.
    EXPECT_EQ(block.columns.At(0) - block.keys.At(0), 2 * block.count());
    return abwpCode;
  }
};

std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The row fits the job built in SetUp: 720 x 720 and 2 bits, with MATTE at index 1 and GREY8 at
// index 7 of their name lists, equal to the mediaKey and docTypeKey that creation sets. Its ids
// 20, 30 and 40 are the ones the stages later ask for.
const std::string kSelection =
    "//600\r\nx\r\nCMM-ID INK-ID SMB-ID ozar_dither Halftone DocType media subType H-RES V-RES OUT_BIT ink_set\r\n"
    "20 30 40 -1 ED GREY8 MATTE 0 720 720 2 CMYKcmkk\r\n"
    "// names\r\nNONE ED DB\r\nPLAIN MATTE\r\nD0 D1 D2 D3 D4 D5 D6 GREY8\r\n";

// Eight inks with one single number each, no id rows since id_row is 0, and a wildcard mode row
// that fits any resolution.
const std::string kIcData =
    "zzzz\n<ic_data>\n<version=\"10_03\">\n<ink_num=8>\n<id_row=0>\n<color_cnv=9::1:2:3:4:5:6:7:8>\n"
    "<default_id_step=8>\n<default_id_lowest_value=16>\n<default_rank_lower_limmt=2>\n"
    "<default_rank_upper_limmt=9>\n<default_nc_range=4>\n<mode>\n* * single a 1 &\n</mode>\n</ic_data>\n";

// The curve value at a level and column is level x step + column, so a value found after packing
// reveals where it came from: with step 16, 162 is level 10, column 2. The code list names the ink
// of each column.
Bytes ParameterBlock(int32_t step = 16, int32_t levels = 256) {
  return dithra_test::Block({{"abwp", dithra_test::Abwp(levels, 3, {1, 4, 2, 5, 3, 0, 7, 11}, step)}});
}

Bytes DotTables(uint32_t version) {
  Bytes b(16, 0);
  // The version sits at byte 8 and takes four bytes, so at least 12 bytes are needed to read it;
  // the 11-byte case below is refused.
  common::StoreU32LE(b.data() + 8, version);
  return b;
}

// The last argument counts bytes, not values: count 3 with 12 column bytes gives the tag, the
// count, 6 bytes of keys and 12 bytes of columns.
Bytes AbwpBlockBytes(int32_t count, size_t columns) {
  Bytes b = dithra_test::Tag("abwp");
  common::AppendU16LE(b, count);
  // A negative count adds no key bytes; converted to size_t as it is, it would ask for an enormous
  // block.
  b.resize(b.size() + 2 * static_cast<size_t>(count > 0 ? count : 0) + columns, 0);
  return b;
}

class Mode7Test : public ::testing::Test {
 protected:
  // CreationRefusals calls this again for each case, so it must set every field of sep and config
  // that a case changes. The tone array is not among them, and that test restores it itself.
  void SetUp() override {
    sep.kind = 7;
    sep.mediaCode = 1;
    sep.toneParams = tone;
    config.mode = 1;
    config.colourType = 1;
    config.inkSet = 9;
    config.resX = config.resY = 720;
    config.outBits = 2;
    config.maxWidth = 1000;
  }
  void TearDown() override {
    if (object) {
      EXPECT_EQ(DestroyMode7Separation(object), kOk);
    }
    // Every test also checks for leaks: once the object is released, the number of live blocks
    // must be back at the expected count.
    EXPECT_EQ(memory.live, expectedLive);
  }
  uint32_t Create() {
    // Starts at a value creation does not return, so the check for 0 proves that it was written.
    int32_t first = -5;
    uint32_t code = CreateMode7Separation(sep, config, &first, &object);
    if (code == kOk) {
      EXPECT_EQ(first, 0);
    }
    return code;
  }
  uint32_t Stage(const Bytes& data) { return Mode7Stage(*object, workers, data.data(), data.size(), &next); }
  // Runs stages 1 and 2.
  void ThroughStage2(const Bytes& block = ParameterBlock()) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(Create(), kOk);
    ASSERT_EQ(Stage(Text(kSelection)), kOk);
    // CMM-ID of the selected row: the parameter block is the next resource wanted.
    EXPECT_EQ(next, 20);
    ASSERT_EQ(Stage(block), kOk);
  }

  // Declared before the override that refers to it, so it is destroyed after the override.
  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override use{common::MemorySeam(), memory};
  int32_t tone[9] = {0, 0, 10, 0, 0, 0, 0, 0, 0};
  SepParams sep{};
  HtConfig config{};
  Mode7Separation* object = nullptr;
  RecordingWorkers workers;
  int32_t next = -7;
  int expectedLive = 0;  // a refused free leaves its block
};

TEST_F(Mode7Test, CreationRefusals) {
  struct Case {
    const char* name;
    void (*edit)(SepParams&, HtConfig&, int32_t*);
    uint32_t code;
  };
  const Case cases[] = {
      {"kind 6", [](SepParams& s, HtConfig&, int32_t*) { s.kind = 6; }, kBadData},
      {"no tone settings", [](SepParams& s, HtConfig&, int32_t*) { s.toneParams = nullptr; }, kBadArgument},
      {"input format 0", [](SepParams&, HtConfig& c, int32_t*) { c.colourType = 0; }, kBadArgument},
      {"ink set 8", [](SepParams&, HtConfig& c, int32_t*) { c.inkSet = 8; }, kBadArgument},
      {"3 bits", [](SepParams&, HtConfig& c, int32_t*) { c.outBits = 3; }, kBadArgument},
      {"tone settings out of range", [](SepParams&, HtConfig&, int32_t* t) { t[3] = 26; }, kBadArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    int32_t saved[9];
    std::memcpy(saved, tone, sizeof tone);
    c.edit(sep, config, tone);
    EXPECT_EQ(Create(), c.code);
    EXPECT_EQ(object, nullptr);
    // A refused creation must hold no block, whether it was refused before or after allocating.
    EXPECT_EQ(memory.live, 0);
    std::memcpy(tone, saved, sizeof tone);
  }
}

TEST_F(Mode7Test, CreationKeepsTheJobAndEachMemoryFailureLeavesNothing) {
  ASSERT_EQ(Create(), kOk);
  EXPECT_EQ(object->stage, 1);
  EXPECT_EQ(object->docTypeKey, 7);
  EXPECT_EQ(object->mediaKey, 1);
  EXPECT_EQ(object->densityScale, 1024);
  EXPECT_EQ(object->config.lineWidth, 1000u);
  EXPECT_EQ(object->config.inkSet, 9u);
  EXPECT_EQ(Mode7SeparationSize(), 74712u);
  EXPECT_EQ(Mode7ParamRecordOf(object), &object->record);
  EXPECT_EQ(DestroyMode7Separation(object), kOk);
  // Cleared so that TearDown does not release the same object a second time.
  object = nullptr;

  // The counters run on through the whole test, so "count so far + 1" makes the very next call
  // fail; 0 switches the failure off.
  memory.failAllocation = memory.allocations + 1;
  EXPECT_EQ(Create(), kAllocFailed);
  memory.failAllocation = 0;
  memory.failLock = memory.locks + 1;
  // Here the allocation succeeds and the lock fails, so the live count of 0 below also shows that
  // the block was given back.
  EXPECT_EQ(Create(), kLockFailed);
  memory.failLock = 0;
  EXPECT_EQ(memory.live, 0);
}

TEST_F(Mode7Test, ReleaseFailures) {
  ASSERT_EQ(Create(), kOk);
  memory.failUnlock = memory.unlocks + 1;
  // The failed unlock must leave the object in place, because the next call releases the same
  // pointer again.
  EXPECT_NE(DestroyMode7Separation(object), kOk);
  memory.failUnlock = 0;
  memory.failFree = memory.frees + 1;
  EXPECT_EQ(DestroyMode7Separation(object), kRefused);
  object = nullptr;
  // The refused free leaves one block live, and TearDown has to expect it.
  expectedLive = 1;
}

TEST_F(Mode7Test, TheWholeChainRunsEveryWorkerInOrder) {
  ThroughStage2();
  EXPECT_EQ(next, kIcDataCodeId);
  ASSERT_EQ(Stage(Text(kIcData)), kOk);
  EXPECT_EQ(next, 40);  // SMB-ID
  EXPECT_EQ(object->icData.inkNum, 8);
  ASSERT_EQ(Stage(DotTables(4)), kOk);
  EXPECT_EQ(next, 30);  // INK-ID
  ASSERT_EQ(Stage(AbwpBlockBytes(3, 12)), kOk);
  EXPECT_EQ(next, -1);
  EXPECT_EQ(object->stage, kStageDone);
  EXPECT_EQ(workers.abwpCount, 3);
  EXPECT_EQ(workers.abwpColumnBytes, 12u);
  // The selection and the ic_data text leave no entry, because the stage machine reads them
  // without a worker.
  EXPECT_EQ(workers.log, (std::vector<std::string>{"ReadParamItems", "ReadDotTablesV4 16", "LoadAbwpBlock 3"}));
  // Packed: level 10 in the order of codes 2, 1, 0, 3, 5, 4, 11, 7 (columns 2, 0, 5, 4, 3, 1, 7, 6).
  const uint16_t* row = object->record.ink.inkCurves + 10 * 8;
  const int32_t columns[8] = {2, 0, 5, 4, 3, 1, 7, 6};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(row[i], 160 + columns[i]) << i;
  // The selected row's values reached the record and the calibration state.
  EXPECT_EQ(object->record.ink.smbId, 40);
  EXPECT_EQ(object->record.ink.ozarDither, -1);
  EXPECT_EQ(object->record.calibration.nextCodeId, 30);
  EXPECT_EQ(object->record.calibration.values[5], -1);
  EXPECT_STREQ(object->inkSetText, "CMYKcmkk");
  // Nothing more is accepted.
  EXPECT_EQ(Stage(DotTables(4)), kBadData);
}

TEST_F(Mode7Test, EndingAfterStage2StillScalesAndPacks) {
  workers.paramNext = -1;  // item 512 absent, or 514 present
  workers.density = 2048;
  // Step 200 puts level 100 at 20000 + column and level 200 at 40000 + column. Doubling takes the
  // first to about 40000, still exact, and the second past the cap of 65280.
  ThroughStage2(ParameterBlock(200));
  EXPECT_EQ(next, -1);
  EXPECT_EQ(object->stage, kStageDone);
  const uint16_t* curves = object->record.ink.inkCurves;
  // Level 100, code 2 (column 2): (20002 x 2048 + 512) >> 10 = 40004.
  EXPECT_EQ(curves[100 * 8 + 0], 40004);
  // Level 200: every value is at least 32640 and saturates.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(curves[200 * 8 + i], 65280) << i;
  EXPECT_EQ(workers.log, (std::vector<std::string>{"ReadParamItems"}));
}

TEST_F(Mode7Test, DensityScalingRoundsHalfUp) {
  workers.paramNext = -1;
  // 1536 / 1024 is 1.5, so odd curve values land on a half. Without the added 512, the shift would
  // cut 241.5 down to 241.
  workers.density = 1536;
  ThroughStage2();
  // Level 10, code 4 (column 1): 161 x 1.5 = 241.5 becomes (247296 + 512) >> 10 = 242.
  EXPECT_EQ(object->record.ink.inkCurves[10 * 8 + 5], 242);
  // Level 10, code 2 (column 2): 162 x 1.5 = 243 exactly.
  EXPECT_EQ(object->record.ink.inkCurves[10 * 8 + 0], 243);
}

TEST_F(Mode7Test, CurvesWithoutLevelsFinishUnpacked) {
  workers.paramNext = -1;
  ThroughStage2(ParameterBlock(16, 0));
  // An empty curve is no error: the chain ends as usual and there is nothing to reorder.
  EXPECT_EQ(next, -1);
  EXPECT_EQ(object->stage, kStageDone);
  EXPECT_EQ(object->record.ink.levelCount, 0);
}

TEST_F(Mode7Test, UnitDensityStillCapsAtTheEnginesTop) {
  workers.paramNext = -1;
  ThroughStage2(ParameterBlock(257));  // level 255 reaches 65535 + k
  EXPECT_EQ(object->record.ink.inkCurves[10 * 8 + 1], 2570);  // code 1, unchanged
  // Slot 1 holds code 1, which is column 0, the one column whose level 255 value, 65535, still
  // fits 16 bits. It is capped although the density is 1024.
  EXPECT_EQ(object->record.ink.inkCurves[255 * 8 + 1], 65280);
}

TEST_F(Mode7Test, FailuresKeepTheStage) {
  struct Case {
    const char* name;
    int stage;  // the stage at which the bad resource arrives
    Bytes data;
    void (*edit)(RecordingWorkers&);
    uint32_t code;
  };
  // The codes of the parameter and dot table workers come back unchanged, 512 and 992, while the
  // 768 of the abwp worker is turned into kBadData.
  const Case cases[] = {
      {"selection without a row", 1, Text("//600\r\nx\r\nCMM-ID\r\n// n\r\n\r\n\r\n\r\n"), nullptr, kBadData},
      {"parameter block refused", 2, dithra_test::Block({{"rstp", dithra_test::Rstp(7)}}), nullptr, kBadData},
      {"parameter block without an abwp section", 2, dithra_test::Block({{"rstp", dithra_test::Rstp(8)}}), nullptr,
       kBadData},
      {"parameter items refused", 2, ParameterBlock(), [](RecordingWorkers& w) { w.paramCode = 512; }, 512},
      {"ic_data refused", 3, Text("zzz\n"), nullptr, kBadData},
      {"dot tables version 5", 4, DotTables(5), nullptr, kBadData},
      {"dot tables too short", 4, Bytes(11, 0), nullptr, kBadData},
      {"dot table worker", 4, DotTables(3), [](RecordingWorkers& w) { w.dotCode = 992; }, 992},
      {"abwp tag missing", 5, dithra_test::Tag("abwx"), nullptr, kBadData},
      {"abwp keys beyond the data", 5, dithra_test::Tag("abwp"), nullptr, kBadData},
      {"abwp worker", 5, AbwpBlockBytes(2, 4), [](RecordingWorkers& w) { w.abwpCode = 768; }, kBadData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (object) DestroyMode7Separation(object);
    object = nullptr;
    // Puts back the default answers, so the failure set for one case does not reach the next.
    workers = RecordingWorkers();
    ASSERT_EQ(Create(), kOk);
    const Bytes chain[4] = {Text(kSelection), ParameterBlock(), Text(kIcData), DotTables(3)};
    // chain[st - 1] is a good resource for stage st, so the loop stops with the object waiting at
    // the stage under test.
    for (int st = 1; st < c.stage; ++st) ASSERT_EQ(Stage(chain[st - 1]), kOk);
    // Applied after the good stages, so that the changed worker fails only on the resource under
    // test.
    if (c.edit) c.edit(workers);
    Bytes data = c.data;
    // A count of 4 calls for 8 bytes of keys, and none follow.
    if (std::string(c.name) == "abwp keys beyond the data") common::AppendU16LE(data, 4);
    EXPECT_EQ(Stage(data), c.code);
    // A failed stage does not advance, whichever worker or check refused the data.
    EXPECT_EQ(object->stage, c.stage);
  }
}

TEST_F(Mode7Test, StageOutsideItsRangeAndStageZero) {
  ASSERT_EQ(Create(), kOk);
  object->stage = 6;
  EXPECT_EQ(Stage(Bytes()), kBadData);
  object->stage = 0;
  ASSERT_EQ(Stage(Bytes()), kOk);
  // Stage 0 needs no data and leaves what creation leaves: next 0 and stage 1.
  EXPECT_EQ(next, 0);
  EXPECT_EQ(object->stage, 1);
}

TEST(PackInkCurves, RefusesWhatTheEngineCannotTake) {
  struct Case {
    const char* name;
    int32_t inkCount, levelCount;
    uint32_t missing;  // 255: nothing missing
    uint32_t code;
  };
  // The ink count is checked before the levels: seven inks are refused even with no level to pack.
  const Case cases[] = {
      {"eight inks", 8, 256, 255, kOk},
      {"seven inks", 7, 256, 255, kBadData},
      {"code 11 missing", 8, 256, 11, kBadData},
      {"no level: nothing to pack", 8, 0, 255, kOk},
      {"negative levels: nothing to pack", 8, -3, 255, kOk},
      {"no level, seven inks", 7, 0, 255, kBadData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = std::make_unique<InkParamRecord>();
    const uint32_t codes[8] = {1, 4, 2, 5, 3, 0, 7, 11};
    std::memcpy(r->inkCodes, codes, sizeof codes);
    for (uint32_t& code : r->inkCodes) {
      // 12 is not one of the eight codes the packing looks for, so replacing a code with it makes
      // that ink missing.
      if (code == c.missing) code = 12;
    }
    r->inkCount = c.inkCount;
    r->levelCount = c.levelCount;
    for (size_t i = 0; i < kInkCurveValues; ++i) r->inkCurves[i] = static_cast<uint16_t>(i);
    EXPECT_EQ(PackInkCurves(*r), c.code);
    if (c.levelCount < 1) {
      // Each entry was filled with its own index, so any move would show. This covers the refused
      // case without levels too.
      for (size_t i = 0; i < kInkCurveValues; ++i) ASSERT_EQ(r->inkCurves[i], i);
    }
  }
}

}  // namespace
}  // namespace dithra
