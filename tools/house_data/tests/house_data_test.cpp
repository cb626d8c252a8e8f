// The house data set as the library reads it: every resource unpacks, and
// what the chain names is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/global_memory.h"
#include "common/platform/resources.h"
#include "render/halftone/color_tables/auxiliary_tables.h"
#include "render/halftone/color_tables/header_color_table.h"
#include "render/halftone/color_tables/tagged_color_table.h"
#include "render/halftone/container/read_container.h"
#include "render/halftone/icc/icc_profile_readers.h"
#include "render/halftone/inks/ink_curve_readers.h"
#include "render/halftone/library/entry_points.h"
#include "render/halftone/library/instance.h"
#include "render/halftone/resample/ink_grid_readers.h"
#include "render/halftone/separation/lut_separation_object.h"
#include "render/halftone/separation/lut_stage_machine.h"
#include "render/halftone/calibration/calibration_readers.h"
#include "render/halftone/library/code_resource.h"
#include "testing/fixtures/halftone_data/halftone_data_builder.h"
#include "tools/house_data/color_model.h"
#include "tools/house_data/house_data.h"
#include "tools/house_data/tests/house_data_fixture.h"

namespace house_data {
namespace {

class HouseDataTest : public HouseDataFixture {};

TEST_P(HouseDataTest, SelectionTableIsAVersion521Text) {
  std::vector<uint8_t> table = Unpacked(kSelectionTableId);
  ASSERT_FALSE(table.empty());
  std::string text(table.begin(), table.end());
  EXPECT_EQ(text.find("//521\r\n"), text.find("//"));
  EXPECT_NE(text.find(InkSetText(GetParam())), std::string::npos);
  EXPECT_EQ(text.back(), '\x1A');
}

// A separation's records for reading a table back; releases what the
// readers allocate.
struct ReadBack {
  std::unique_ptr<dithra::LutSeparation> s = std::make_unique<dithra::LutSeparation>();
  std::unique_ptr<dithra::HtParamRecord> r = std::make_unique<dithra::HtParamRecord>();
  dithra::ClutBlock clut{};
  ReadBack() {
    s->record = r.get();
    s->config.colourType = 1;
    s->config.inkSet = 9;
  }
  ~ReadBack() {
    dithra::HtMemRelease(r->inkTableBlock);
    dithra::HtMemRelease(r->headerBlobBlock);
    dithra::HtMemRelease(s->grayTableBlock);
    dithra::HtMemRelease(clut.tableBlock);
  }
  const uint8_t* Node(uint32_t i, uint32_t j, uint32_t k) const {
    return r->inkTable + ((i * 17 + j) * 17 + k) * r->inkCount;
  }
};

TEST_P(HouseDataTest, TaggedColorTableReadsBackAsTheModelMeantIt) {
  const HouseInks inks = GetParam();
  std::vector<uint8_t> table = Unpacked(kTaggedColorTableId);
  ReadBack back;
  ASSERT_EQ(dithra::ReadTaggedColorTable(back.s.get(), table.data(), table.size()), 0u);
  const dithra::HtParamRecord& r = *back.r;
  const std::vector<uint8_t> codes = InkCodes(inks);
  ASSERT_EQ(r.inkCount, codes.size());
  EXPECT_EQ(std::vector<uint8_t>(r.inkCodes, r.inkCodes + codes.size()), codes);
  EXPECT_EQ(r.inkCodes[codes.size()], 0xFF);
  EXPECT_EQ(back.s->blackIndex, static_cast<int16_t>(BlackPosition(inks)));
  EXPECT_EQ(r.tableKind, 9u);
  EXPECT_EQ(r.gridR, 17);
  EXPECT_EQ(r.gridG, 17);
  EXPECT_EQ(r.gridB, 17);
  EXPECT_EQ(r.gridW, 1);
  EXPECT_EQ(r.nodesR[1], 16);
  EXPECT_EQ(r.nodesB[16], 255);
  for (uint32_t e : r.encoding) EXPECT_EQ(e, 1u);
  EXPECT_EQ(r.blackStart, 100);
  EXPECT_EQ(r.blackEnd, 100);
  EXPECT_EQ(back.s->gamma, 150u);
  // Nodes as the model gives them: white, black, a primary and a mix.
  const std::vector<uint8_t> positions = NodePositions();
  struct Node {
    uint32_t i, j, k;
  } nodes[] = {{16, 16, 16}, {0, 0, 0}, {0, 16, 16}, {5, 9, 13}, {16, 3, 8}};
  for (const Node& n : nodes) {
    SCOPED_TRACE(::testing::Message() << n.i << " " << n.j << " " << n.k);
    EXPECT_EQ(std::vector<uint8_t>(back.Node(n.i, n.j, n.k), back.Node(n.i, n.j, n.k) + r.inkCount),
              InkAmounts(inks, positions[n.i], positions[n.j], positions[n.k]));
  }
  EXPECT_EQ(back.Node(0, 0, 0)[BlackPosition(inks)], 255);
  EXPECT_EQ(back.Node(16, 16, 16)[BlackPosition(inks)], 0);
}

TEST_P(HouseDataTest, HeaderColorTableHoldsTheSameNodes) {
  std::vector<uint8_t> tagged = Unpacked(kTaggedColorTableId);
  std::vector<uint8_t> header = Unpacked(kHeaderColorTableId);
  ReadBack a, b;
  ASSERT_EQ(dithra::ReadTaggedColorTable(a.s.get(), tagged.data(), tagged.size()), 0u);
  ASSERT_EQ(dithra::ReadHeaderColorTable(b.s.get(), header.data(), header.size()), 0u);
  EXPECT_EQ(b.s->tableVersion, '2');
  EXPECT_EQ(b.s->blackIndex, a.s->blackIndex);
  const size_t bytes = 17 * 17 * 17 * a.r->inkCount;
  EXPECT_EQ(std::vector<uint8_t>(a.r->inkTable, a.r->inkTable + bytes),
            std::vector<uint8_t>(b.r->inkTable, b.r->inkTable + bytes));
}

TEST_P(HouseDataTest, AuxiliaryTablesAreIdentities) {
  ReadBack back;
  for (int32_t id : {kClutBId, kClutABaseId, kClutABaseId + 1, kClutABaseId + 2}) {
    SCOPED_TRACE(id);
    std::vector<uint8_t> table = Unpacked(id);
    ASSERT_EQ(dithra::ReadClutBlock(back.s.get(), table.data(), table.size(), &back.clut), 0u);
    EXPECT_EQ(back.clut.gridR, 9u);
    const uint8_t* node = back.clut.table + ((3 * 9 + 5) * 9 + 8) * 3;
    EXPECT_EQ(node[0], 96);
    EXPECT_EQ(node[1], 160);
    EXPECT_EQ(node[2], 255);
  }
  std::vector<uint8_t> gamma = Unpacked(kGammaClutId);
  ASSERT_EQ(dithra::ReadGammaClut(back.s.get(), gamma.data(), gamma.size()), 0u);
  EXPECT_EQ(back.s->clutGamma, 100u);
  EXPECT_EQ(back.s->clutMatrix[0], 16384);
  EXPECT_EQ(back.s->clutMatrix[1], 0);
}

// The separation's whole chain over the set, with the readers built so far
// (no profile and no calibration are named by the set).
TEST_P(HouseDataTest, RunsTheSeparationChain) {
  struct Row {
    const char* name;
    int32_t kind;  // the separation kind: 0 PHOTO, 1 GRAPHICS, 2 document type 4
    uint32_t outBits;
    std::vector<int32_t> requested;
  } rows[] = {
      {"PHOTO, 2 bits", 0, 2, {kSelectionTableId, kTaggedColorTableId, kInkCurves2BitId}},
      {"PHOTO, 1 bit", 0, 1, {kSelectionTableId, kTaggedColorTableId, kInkCurves1BitId}},
      {"GRAPHICS", 1, 2, {kSelectionTableId, kClutBId, kGammaClutId, kHeaderColorTableId, kInkCurves2BitId}},
      {"kind 2 (document type 4, its own rebuild)", 2, 2, {kSelectionTableId, kTaggedColorTableId, kInkCurves2BitId}},
  };
  HouseReaders parts;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dithra::SepParams sep{};
    sep.kind = row.kind;
    dithra::HtConfig config{};
    config.mode = 1;
    config.colourType = 1;
    config.inkSet = InkSetOf(GetParam());
    config.resX = config.resY = 720;
    config.outBits = row.outBits;
    sep.mediaCode = kMediaBase;
    int32_t id = 0;
    dithra::LutSeparation* s = nullptr;
    ASSERT_EQ(dithra::CreateLutSeparation(sep, config, &id, &s), 0u);
    const ChainWalk walk = WalkChain(s, parts.readers, id);
    ASSERT_FALSE(walk.missing) << walk.requested.back();
    EXPECT_EQ(walk.code, 0u);
    EXPECT_EQ(walk.requested, row.requested);
    const dithra::HtParamRecord& r = *s->record;
    EXPECT_EQ(r.htId, static_cast<uint32_t>(kHtId));
    EXPECT_EQ(r.inkCount, InkCodes(GetParam()).size());
    EXPECT_EQ(r.dotTableIds[0], 0xFFFFFFFFu);
    EXPECT_GE(r.blackRamp[0], 250);  // black at gray 0
    EXPECT_LE(r.blackRamp[255], 1);  // none at white (the gamma-and-matrix stage may move it one step)
    EXPECT_EQ(dithra::DestroyLutSeparation(s, parts.calibration), 0u);
  }
}

// Through the library's entry: the separation's chain and the first
// engine's chain run on the set for each dot depth and ratio code the set
// names; the instance reports its tables and releases everything.
TEST_P(HouseDataTest, LibraryBuildsAnInstanceOnTheSet) {
  // Each chain step unpacks its resource through a context of its own.
  class CountingMemory : public common::FailPointMemory {
   public:
    int contexts = 0;
    void* Allocate(size_t bytes, bool zeroFill) override {
      if (bytes == sizeof(dithra::UnpackContext)) ++contexts;
      return FailPointMemory::Allocate(bytes, zeroFill);
    }
  };
  struct Row {
    const char* name;
    uint32_t outBits, mode, resX;
  } rows[] = {{"2 bits, ED, 720 x 720", 2, 1, 720}, {"1 bit, DB, 720 x 720", 1, 3, 720},
              {"2 bits, DB, 1440 x 720", 2, 3, 1440}, {"1 bit, DB, 1440 x 720", 1, 3, 1440}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CountingMemory memory;
    common::SeamSlot<common::GlobalMemory>::Override useMemory(common::MemorySeam(), memory);
    dithra::SepParams sep{};
    sep.kind = 2;
    sep.mediaCode = kMediaBase;
    dithra::HtConfig config{};
    config.mode = row.mode;
    config.colourType = 1;
    config.inkSet = InkSetOf(GetParam());
    config.resX = row.resX;
    config.resY = 720;
    config.outBits = row.outBits;
    config.maxWidth = 2000;
    dithra::InitParams params{};
    params.sep1 = &sep;
    params.sepFlag1 = 1;
    params.config = &config;
    params.resourceModule = &module_;
    uint64_t handle = 0;
    ASSERT_EQ(dithra::NvhtInit(&handle, 1, &params), 0u);
    ASSERT_NE(handle, 0u);
    // Selection table, colour table, ink curves; the HT-id resource and the matrix.
    EXPECT_EQ(memory.contexts, 5);
    const uint32_t inks = GetParam() == HouseInks::kFour ? 4 : 8;
    uint32_t size = 0;
    const uint8_t* block = dithra::GetHtData(handle, &size);
    const uint32_t curve = (row.outBits == 1 ? 512 : 3 * 512) + 16;
    const uint32_t blockSize = inks * (curve + 24) + 72 + (2 * 128 * 128 + 16) + (8 * 64 * 64 * 64 + 16) + 32;
    if (GetParam() == HouseInks::kEight) {
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(size, blockSize);
    } else {
      EXPECT_EQ(block, nullptr);  // the 4-ink table holds 4 bytes per node
      EXPECT_EQ(size, 0u);
    }
    // The work size as the frame composes it: the engine's buffers (work
    // block, one ink table, error lines of 2064 entries, the 128 x 128
    // matrix, detail bitmap and level arrays, and the table block, which
    // stays in its slot also when the export failed) + 301304, the
    // separation's size + 32 + 1664, and 32.
    const auto* instance = reinterpret_cast<const dithra::HtInstance*>(handle);
    const uint64_t engine = 323208 + 2097156 + 64 * 2064 + (128 * 128 + 2) * 2 + 252 + 8 * 4004 + blockSize;
    EXPECT_EQ(dithra::NvhtWorkSize(handle),
              engine + 301304 + dithra::LutSeparationSize(instance->sep1->lut) + 32 + 1664 + 32);
    EXPECT_EQ(dithra::HalftonePageEnd(handle), 0);
    EXPECT_EQ(dithra::NvhtEnd(handle), 0u);
    EXPECT_EQ(memory.live, 0);
  }
}

// Without an explicit dot table the engine asks for the resource of its
// ratio code's default id (801 for code id 701 at 720 x 720); a module
// without it fails the construction with 1 and keeps nothing.
TEST_P(HouseDataTest, MissingDefaultDotTableFailsWithOne) {
  fixtures::ResourceLibraryBuilder full;
  AddHouseData(full, GetParam());
  fixtures::ResourceLibraryBuilder without;
  for (const auto& [key, bytes] : full.resources()) {
    if (key != std::make_pair(fixtures::kHalftoneType, fixtures::HalftoneResourceId(kDotTableRatio0Id))) {
      without.Add(key.first, key.second, bytes);
    }
  }
  common::InMemoryResources resources;
  common::SeamSlot<common::ResourceSource>::Override useResources(common::ResourceSeam(), resources);
  int module = 0;
  without.InstallInto(resources, &module);
  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override useMemory(common::MemorySeam(), memory);
  dithra::SepParams sep{};
  sep.mediaCode = kMediaBase;
  dithra::HtConfig config{};
  config.mode = 3;
  config.colourType = 1;
  config.inkSet = InkSetOf(GetParam());
  config.resX = config.resY = 720;
  config.outBits = 2;
  config.maxWidth = 100;
  dithra::InitParams params{};
  params.sep1 = &sep;
  params.config = &config;
  params.resourceModule = &module;
  uint64_t handle = 0xDEAD;
  EXPECT_EQ(dithra::NvhtInit(&handle, 1, &params), 1u);
  EXPECT_EQ(handle, 0u);
  EXPECT_EQ(memory.live, 0);
  // The same job at 1440 x 720 reads 802 and succeeds.
  config.resX = 1440;
  ASSERT_EQ(dithra::NvhtInit(&handle, 1, &params), 0u);
  EXPECT_EQ(dithra::NvhtEnd(handle), 0u);
  EXPECT_EQ(memory.live, 0);
}

// The matrices under the default dot-table ids read as the engine reads
// them: version 3, a 128 x 128 tile, the 4-ink ratio-0 tile of kind 1.
TEST_P(HouseDataTest, ThresholdMatricesUnderTheDotTableIds) {
  for (int32_t id : {kDotTableRatio0Id, kDotTableRatio1Id, kDotTableRatio2Id, kDotTableRatio3Id}) {
    SCOPED_TRACE(id);
    std::vector<uint8_t> m = Unpacked(id);
    ASSERT_GE(m.size(), 132u + 2 * 128 * 128);
    EXPECT_EQ(m[8], 3);
    EXPECT_EQ(m[9], id == kDotTableRatio0Id && GetParam() == HouseInks::kFour ? 1 : 2);
    EXPECT_EQ(m[12] | m[13] << 8, 128);
    EXPECT_EQ(m[14] | m[15] << 8, 128);
    // Every threshold in 0..4079, each rank class equally often.
    std::vector<int> counts(4080, 0);
    const size_t cells = m[10] | m[11] << 8;
    for (size_t i = 0; i < 128 * 128; ++i) ++counts.at(m[cells + 2 * i] | m[cells + 2 * i + 1] << 8);
    EXPECT_EQ(*std::min_element(counts.begin(), counts.end()), 4);
    EXPECT_EQ(*std::max_element(counts.begin(), counts.end()), 5);
  }
}

TEST_P(HouseDataTest, HtIdResourceIsPresent) { EXPECT_FALSE(Unpacked(kHtId).empty()); }

INSTANTIATE_TEST_SUITE_P(InkSets, HouseDataTest, ::testing::Values(HouseInks::kFour, HouseInks::kEight),
                         [](const auto& info) { return info.param == HouseInks::kFour ? "FourInks" : "EightInks"; });

}  // namespace
}  // namespace house_data
