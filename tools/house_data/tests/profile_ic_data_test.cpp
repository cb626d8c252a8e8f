// The house set's device-link profile and ic_data text as the library reads
// them: NATURAL rows run the separation's chain through the profile reader
// and its application, and the ic_data text gives each print mode its
// rank rules.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/platform/global_memory.h"
#include "common/platform/resources.h"
#include "render/halftone/container/read_container.h"
#include "render/halftone/icc/icc_profile_readers.h"
#include "render/halftone/icdata/load_ic_data.h"
#include "render/halftone/inks/ink_curve_readers.h"
#include "render/halftone/library/code_resource.h"
#include "render/halftone/library/entry_points.h"
#include "render/halftone/resample/ink_grid_readers.h"
#include "render/halftone/separation/lut_separation_object.h"
#include "render/halftone/separation/lut_stage_machine.h"
#include "render/halftone/calibration/calibration_readers.h"
#include "testing/fixtures/halftone_data/halftone_data_builder.h"
#include "testing/fixtures/icc_profiles/icc_profile_writer.h"
#include "tools/house_data/color_model.h"
#include "tools/house_data/house_data.h"
#include "tools/house_data/tests/house_data_fixture.h"

namespace house_data {
namespace {

// Runs for each ink set. The tests compare whole ink tables produced by different document types
// or profiles, with the other job settings held equal.
class HouseProfileTest : public HouseDataFixture {
 protected:
  // Only the horizontal resolution varies between tests; the ink set follows the test parameter.
  dithra::HtConfig Config(uint32_t resX) const {
    dithra::HtConfig config{};
    config.mode = 1;
    config.colourType = 1;
    config.inkSet = InkSetOf(GetParam());
    config.resX = resX;
    config.resY = 720;
    config.outBits = 2;
    config.maxWidth = 2000;
    return config;
  }

  // The separation's chain for the document type of `kind`: the ids it
  // asked for and its ink table.
  struct Chain {
    // On a failed chain, code is non-zero and table stays empty.
    std::vector<int32_t> requested;
    uint32_t code = 0;
    std::vector<uint8_t> table;
  };
  // The plain runs leave module null; the runs with a replaced profile pass the address of
  // otherModule_.
  Chain Run(int32_t kind, const void* module = nullptr) {
    HouseReaders parts;
    dithra::SepParams sep{};
    sep.kind = kind;
    sep.mediaCode = kMediaBase;
    const dithra::HtConfig config = Config(720);
    int32_t id = 0;
    dithra::LutSeparation* s = nullptr;
    Chain chain;
    // Creation also reports the first resource wanted in id, which is where the walk starts.
    EXPECT_EQ(dithra::CreateLutSeparation(sep, config, &id, &s), 0u);
    ChainWalk walk = WalkChain(s, parts.readers, id, module);
    chain.requested = std::move(walk.requested);
    chain.code = walk.code;
    const dithra::HtParamRecord& r = *s->record;
    if (chain.code == 0 && r.inkTable) {
      // The table is copied because it belongs to the record, which is reached through the
      // separation destroyed below. With 17 nodes a side, four inks take 17 * 17 * 17 * 4 = 19652
      // bytes. The cast makes the whole product 64 bits wide.
      chain.table.assign(r.inkTable, r.inkTable + uint64_t(r.gridR) * r.gridG * r.gridB * r.inkCount);
    }
    // Runs after a failed chain too, so the separation is released either way.
    EXPECT_EQ(dithra::DestroyLutSeparation(s, parts.calibration), 0u);
    return chain;
  }

  int otherModule_ = 0;  // the set with another profile in place of its own
};

TEST_P(HouseProfileTest, NaturalRowsRunTheirChainThroughTheProfile) {
  const Chain natural = Run(kNaturalDocType);
  const Chain photo = Run(0);
  ASSERT_EQ(natural.code, 0u);
  // The profile is asked for after the selection table and before the colour table.
  EXPECT_EQ(natural.requested, (std::vector<int32_t>{kSelectionTableId, kIccProfileId, kTaggedColorTableId,
                                                     kInkCurves2BitId}));
  // Equal sizes are required first, because node() indexes both tables with the same offsets.
  ASSERT_EQ(natural.table.size(), photo.table.size());
  const uint32_t inks = static_cast<uint32_t>(InkCodes(GetParam()).size());
  auto node = [&](const Chain& c, uint32_t i, uint32_t j, uint32_t k) {
    // The first index varies slowest and the inks of a node lie together. Node (4, 8, 12) is
    // number (4 * 17 + 8) * 17 + 12 = 1304, so with four inks it starts at byte 5216.
    const uint8_t* p = &c.table[((i * 17 + j) * 17 + k) * inks];
    return std::vector<uint8_t>(p, p + inks);
  };
  // How much ink a node puts down: a light ink counts half a dark one, so
  // the 8-ink split of an amount weighs what the amount weighs.
  const std::vector<uint8_t> codes = InkCodes(GetParam());
  auto total = [&](const Chain& c, uint32_t i, uint32_t j, uint32_t k) {
    const std::vector<uint8_t> inksOfNode = node(c, i, j, k);
    uint32_t sum = 0;
    for (uint32_t n = 0; n < inks; ++n) {
      const uint8_t code = codes[n];
      // Codes up to 3 weigh 2, code 11 weighs nothing and the rest weigh 1. An amount of 50 in a
      // dark ink thus counts 100, the same as 100 in a light one.
      sum += inksOfNode[n] * (code <= 3 ? 2u : code == 11 ? 0u : 1u);
    }
    return sum;
  };
  // Black, white and the primaries' corners stay; the midtones get lighter.
  for (uint32_t corner = 0; corner < 8; ++corner) {
    // The three bits of corner choose the end of each axis: corner 5 is binary 101 and gives node
    // (16, 0, 16).
    const uint32_t i = corner & 4 ? 16 : 0, j = corner & 2 ? 16 : 0, k = corner & 1 ? 16 : 0;
    SCOPED_TRACE(corner);
    EXPECT_EQ(node(natural, i, j, k), node(photo, i, j, k));
  }
  for (uint32_t v : {4u, 8u, 12u}) {
    SCOPED_TRACE(v);
    // Equal indices walk the grey diagonal; the next check holds two indices at 2 and 14 to try
    // nodes away from it.
    EXPECT_LT(total(natural, v, v, v), total(photo, v, v, v));
    EXPECT_LT(total(natural, v, 2, 14), total(photo, v, 2, 14));
  }
}

TEST_P(HouseProfileTest, OtherProfilesInTheSameChain) {
  using fixtures::IccTag;
  std::vector<uint16_t> identity, grid;
  // Node positions in steps of 16: 0, 16, up to 240, then 255, because 16 * 16 = 256 would lie
  // outside the 0 to 255 range given to the grdi tag.
  for (uint32_t u = 0; u < 17; ++u) grid.push_back(static_cast<uint16_t>(u == 16 ? 255 : u * 16));
  for (uint32_t i = 0; i < 17; ++i)
    for (uint32_t j = 0; j < 17; ++j)
      for (uint32_t k = 0; k < 17; ++k) {
        // Each node outputs its own position, in the same order as the grid, first index slowest.
        // Node 15 gives 61440; the last is set to 65535 because 16 * 4096 = 65536 would wrap to 0
        // in 16 bits.
        for (uint32_t u : {i, j, k}) identity.push_back(static_cast<uint16_t>(u == 16 ? 65535 : u * 4096));
      }
  fixtures::IccHeaderSpec intent1;
  intent1.intent = 1;
  fixtures::IccHeaderSpec intent12;
  intent12.intent = 12;
  struct Case {
    const char* name;
    std::vector<uint8_t> profile;
    uint32_t code;
  } cases[] = {
      // Intent 1 with only A2B0: node positions alone, which change nothing.
      {"node positions only", fixtures::IccProfileBytes(intent1, {IccTag{"A2B0", fixtures::Lut16Tag(17, identity)},
                                                                  IccTag{"grdi", fixtures::GrdiTag(0, 255, grid)}}),
       0},
      {"an identity link", fixtures::IccProfileBytes({}, {IccTag{"A2B0", fixtures::Lut16Tag(17, identity)}}), 0},
      {"intent 12", fixtures::IccProfileBytes(intent12, {IccTag{"A2B0", fixtures::Lut16Tag(17, identity)}}), 768},
  };
  // The photo chain with the set's own data is the yardstick: it asks for no profile, so its table
  // is what a profile without effect must reproduce.
  const Chain photo = Run(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::ResourceLibraryBuilder library;
    // The full house set goes in first and only the profile is then replaced, so the other
    // resources in the chain stay the same.
    AddHouseData(library, GetParam());
    fixtures::HalftoneDataBuilder replacement;
    replacement.AddPacked(kIccProfileId, c.profile);
    for (const auto& [key, bytes] : replacement.library().resources()) library.Add(key.first, key.second, bytes);
    // Installed under a separate module address, which leaves the set under module_ as it was.
    library.InstallInto(resources_, &otherModule_);
    const Chain natural = Run(kNaturalDocType, &otherModule_);
    EXPECT_EQ(natural.code, c.code);
    // A refused profile ends the chain with its code, so there is no ink table to compare.
    if (c.code != 0) continue;
    EXPECT_EQ(natural.requested, (std::vector<int32_t>{kSelectionTableId, kIccProfileId, kTaggedColorTableId,
                                                       kInkCurves2BitId}));
    // Compared byte for byte: a profile that changes nothing may not introduce even a rounding
    // difference.
    EXPECT_EQ(natural.table, photo.table);
  }
}

TEST_P(HouseProfileTest, TheLibraryBuildsANaturalInstance) {
  // Counts the blocks still live, so the last check can tell whether ending the instance gave back
  // all that starting it took.
  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override useMemory(common::MemorySeam(), memory);
  dithra::SepParams sep{};
  sep.kind = kNaturalDocType;
  sep.mediaCode = kMediaBase;
  const dithra::HtConfig config = Config(720);
  dithra::InitParams params{};
  // The parameters hold the addresses of sep and config, so both must live through the call to
  // NvhtInit.
  params.sep1 = &sep;
  params.sepFlag1 = 1;
  params.config = &config;
  params.resourceModule = &module_;
  uint64_t handle = 0;
  // A failed start ends the test here, so NvhtEnd is only given a handle that was really opened.
  ASSERT_EQ(dithra::NvhtInit(&handle, 1, &params), 0u);
  EXPECT_EQ(dithra::NvhtEnd(handle), 0u);
  EXPECT_EQ(memory.live, 0);
}

TEST_P(HouseProfileTest, IcDataGivesEachPrintModeItsRankRules) {
  const std::vector<uint8_t> text = Unpacked(kIcDataId);
  ASSERT_FALSE(text.empty());
  const uint32_t inks = GetParam() == HouseInks::kFour ? 4 : 8;
  // The two single-rank cases each differ from the dual one in one respect, the resolution or the
  // Micro text, which shows that both are needed for the dual rules.
  struct Mode {
    const char* name;
    uint32_t resX;
    const char* micro;
    uint32_t mode, columns;
  } modes[] = {{"1440 across with M1", 1440, "M1", dithra::kRankDual, 3},
               {"720 across with M1", 720, "M1", dithra::kRankSingle, 1},
               {"1440 across without a Micro text", 1440, "", dithra::kRankSingle, 1}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.name);
    // New objects for each case, so nothing carries over. The calibration points at the other two
    // without owning them, and being declared last it is destroyed first.
    auto s = std::make_unique<dithra::LutSeparation>();
    auto r = std::make_unique<dithra::HtParamRecord>();
    auto cal = std::make_unique<dithra::RankCalibration>();
    s->record = r.get();
    s->config = Config(m.resX);
    std::strcpy(s->inkSetText, InkSetText(GetParam()));
    std::strcpy(s->microText, m.micro);
    r->inkCount = inks;
    cal->separation = s.get();
    cal->paramRecord = r.get();
    cal->cwRecordCount = 2;  // two measured head rows of the set's inks
    cal->cwValueCount = inks;
    // Head row 0 measures 48 for every ink; head row 1 rises by one per ink: 52, 53, 54 and so on.
    for (uint32_t i = 0; i < inks; ++i) cal->cwValues[0][i] = 48, cal->cwValues[1][i] = static_cast<uint8_t>(52 + i);
    ASSERT_EQ(dithra::LoadIcData(*cal, text.data(), text.size()), 0u);
    EXPECT_EQ(cal->mode, m.mode);
    EXPECT_EQ(cal->measured.columns, m.columns);
    EXPECT_EQ(cal->reference.count, inks);
    EXPECT_EQ(cal->idRowCount, 2u);
    EXPECT_EQ(cal->idStep, 2u);
    EXPECT_EQ(cal->rankUpper, 20u);
    EXPECT_EQ(cal->reference.rows[0][0], 50);
    // Only the dual mode has these further reference rows and measured columns to check.
    if (m.mode == dithra::kRankDual) {
      EXPECT_EQ(cal->reference.rows[1][0], 51);
      EXPECT_EQ(cal->reference.rows[1][1], 49);
      // Head row 1 is taken over unchanged here: its second ink is 52 + 1 = 53.
      EXPECT_EQ(cal->measured.rows[1][1], 53);
      EXPECT_EQ(cal->measured.rows[2][0], 50);  // row 1 shifted to the nominal mean
    }
  }
}

// The name function gives the cases readable names in place of their index.
INSTANTIATE_TEST_SUITE_P(InkSets, HouseProfileTest, ::testing::Values(HouseInks::kFour, HouseInks::kEight),
                         [](const auto& info) { return info.param == HouseInks::kFour ? "FourInks" : "EightInks"; });

}  // namespace
}  // namespace house_data
