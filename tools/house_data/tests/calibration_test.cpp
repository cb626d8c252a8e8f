// The set's calibration data as the library reads it: a MATTE row runs the
// density route on the caller's values, a GLOSSY row the rank route on the
// caller's head ranks, and each corrects exactly the ink that was measured
// off its nominal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "common/platform/resources.h"
#include "render/halftone/calibration/calibration_readers.h"
#include "render/halftone/container/read_container.h"
#include "render/halftone/icc/icc_profile_readers.h"
#include "render/halftone/inks/ink_curve_readers.h"
#include "render/halftone/library/code_resource.h"
#include "render/halftone/resample/ink_grid_readers.h"
#include "render/halftone/separation/lut_separation_object.h"
#include "render/halftone/separation/lut_stage_machine.h"
#include "testing/fixtures/calibration/calibration_builder.h"
#include "testing/harness/dithra/density_oracle.h"
#include "tools/house_data/color_model.h"
#include "tools/house_data/house_data.h"
#include "tools/house_data/tests/house_data_fixture.h"

namespace house_data {
namespace {

class HouseCalibrationTest : public HouseDataFixture {
 protected:
  struct Result {
    std::vector<int32_t> requested;
    uint32_t code = 0;
    uint32_t calibrated = 0;
    std::vector<uint8_t> inkTable;
    std::vector<std::vector<uint32_t>> tones;  // by position in InkCodes
    std::vector<dithra::DotSplitGroup> groups;  // the group of each, likewise
  };

  // The separation's chain on a PHOTO row of `media` at 720 x 720, with
  // the caller's item `itemId` (0: none).
  Result Run(int32_t media, uint32_t outBits, uint32_t itemId, const std::vector<uint8_t>& item) {
    HouseReaders parts;
    struct {
      dithra::ParamList header;
      dithra::ParamItem item;
    } list{{itemId ? 1 : 0, 0}, {itemId, 0, item.data()}};
    dithra::SepParams sep{};
    sep.mediaCode = kMediaBase + media;
    sep.paramList = &list.header;
    dithra::HtConfig config{};
    config.mode = 1;
    config.colourType = 1;
    config.inkSet = InkSetOf(GetParam());
    config.resX = config.resY = 720;
    config.outBits = outBits;
    Result r;
    int32_t id = 0;
    dithra::LutSeparation* s = nullptr;
    EXPECT_EQ(dithra::CreateLutSeparation(sep, config, &id, &s), 0u);
    if (!s) return r;
    ChainWalk walk = WalkChain(s, parts.readers, id);
    r.requested = std::move(walk.requested);
    r.code = walk.code;
    const dithra::HtParamRecord& record = *s->record;
    r.calibrated = record.calibrated;
    const size_t bytes = size_t{uint32_t(record.gridR)} * record.gridG * record.gridB * record.gridW * record.inkCount;
    if (record.inkTable) r.inkTable.assign(record.inkTable, record.inkTable + bytes);
    for (uint8_t code : InkCodes(GetParam())) {
      for (int32_t i = 0; i < record.inkCurves.slotCount; ++i) {
        if (record.inkCurves.slots[i].code != code) continue;
        r.tones.emplace_back(record.inkCurves.slots[i].tone, record.inkCurves.slots[i].tone + 256);
        r.groups.push_back(record.inkCurves.groups[record.inkCurves.slots[i].group]);
        break;
      }
    }
    EXPECT_EQ(dithra::DestroyLutSeparation(s, parts.calibration), 0u);
    return r;
  }

  uint32_t Inks() const { return static_cast<uint32_t>(InkCodes(GetParam()).size()); }
};

// 9 slots x 2 groups x 3 dot sizes, all nominal (50) but the first ink's
// slot in group 0, measured at 60: it asks for 1.1 x the nominal amount
// (stored as 154 / 256 + 0.5; the kind-1 line's second point, and the
// kind-0 table's entry 60), so its ink value v moves to about 1.1 v, as
// worked out from the set's own split tables; every other ink keeps its
// tone.
TEST_P(HouseCalibrationTest, MatteRowsRunTheDensityRoute) {
  std::vector<uint8_t> values(54, 50);
  for (int dot = 0; dot < 3; ++dot) values[dot * 2 * 9] = 60;
  const std::vector<uint8_t> item = fixtures::DensityValuesItem(values);
  struct Row {
    const char* name;
    uint32_t outBits;
    int32_t curveBlock, ratios;
  } rows[] = {{"two-bit dots: kind 1", 2, kInkCurves2BitId, kDensityKind1Id},
              {"one-bit dots: kind 0", 1, kInkCurves1BitId, kDensityKind0Id}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Result r = Run(kDensityMedia, row.outBits, 514, item);
    EXPECT_EQ(r.code, 0u);
    EXPECT_EQ(r.requested, (std::vector<int32_t>{kSelectionTableId, kTaggedColorTableId, row.curveBlock, kHlcBlockId,
                                                  row.ratios}));
    EXPECT_EQ(r.calibrated, 1u);
    ASSERT_EQ(r.tones.size(), Inks());
    const double ratio = 154 / 256.0 + 0.5;
    dithra::InkSlot nominal{};  // the set's tones are the identity before the correction
    for (uint32_t v = 0; v < 256; ++v) nominal.tone[v] = v * 256;
    const dithra::DotSplitGroup& group = r.groups[0];
    EXPECT_EQ(r.tones[0], dithra_test::OracleCurve(nominal, group, std::vector<double>(group.dotCount, ratio)));
    for (uint32_t v : {40u, 100u, 200u}) {
      SCOPED_TRACE(v);
      EXPECT_NEAR(r.tones[0][v], std::min(255.0, ratio * v) * 256, 32);  // the split values are rounded
      for (uint32_t i = 1; i < Inks(); ++i) EXPECT_EQ(r.tones[i][v], v * 256);
    }
  }
}

// One "CW:" record with key 1: the first ink measured at 54 against the
// reference 50, every other at 50. The set's ic_data text (single mode at
// 720 dpi, type-1 rules) gives the first ink row (54 - 50 + 50 - 30) / 2
// = 12, which scales it by 1 - 2 / 50; the others take row 10, the nominal.
TEST_P(HouseCalibrationTest, GlossyRowsRunTheRankRoute) {
  std::vector<uint8_t> item = {'C', 'W', ':', 1, 54};
  for (uint32_t i = 1; i < Inks(); ++i) item.push_back(50);
  item.push_back(0xFE);
  item.push_back(0xFF);
  const Result plain = Run(kRankMedia, 2, 0, {});
  const Result r = Run(kRankMedia, 2, 512, item);
  EXPECT_EQ(plain.code, 0u);
  EXPECT_EQ(plain.requested, (std::vector<int32_t>{kSelectionTableId, kTaggedColorTableId, kInkCurves2BitId}));
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.requested, (std::vector<int32_t>{kSelectionTableId, kTaggedColorTableId, kInkCurves2BitId, kRankMapId,
                                                kIcDataId, kRankCurvesId}));
  ASSERT_EQ(r.inkTable.size(), plain.inkTable.size());
  ASSERT_FALSE(r.inkTable.empty());
  size_t changed = 0;
  for (size_t i = 0; i < r.inkTable.size(); ++i) {
    const uint8_t before = plain.inkTable[i];
    const uint8_t expected = i % Inks() == 0 ? static_cast<uint8_t>(std::lround(before * 0.96)) : before;
    ASSERT_EQ(r.inkTable[i], expected) << i;
    changed += expected != before;
  }
  EXPECT_GT(changed, 0u);
}

INSTANTIATE_TEST_SUITE_P(InkSets, HouseCalibrationTest, ::testing::Values(HouseInks::kFour, HouseInks::kEight),
                         [](const auto& info) { return info.param == HouseInks::kFour ? "Four" : "Eight"; });

}  // namespace
}  // namespace house_data
