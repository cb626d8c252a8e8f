// The house ink curve blocks read back as the separation's ink curve stage
// reads them: every ink of the set finds its slot and group with the dot
// sizes and hand-over levels the generator meant.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/platform/resources.h"
#include "render/halftone/container/read_container.h"
#include "render/halftone/inks/ink_curve_ops.h"
#include "render/halftone/inks/read_ink_curves.h"
#include "render/halftone/library/code_resource.h"
#include "render/halftone/support/ink_tables.h"
#include "tools/house_data/house_data.h"

namespace house_data {
namespace {

struct Case {
  HouseInks inks;
  uint32_t outBits;
};

// Each case installs the house data for its own ink set into an in-memory source, so the curves
// pass through a resource load and a container read before they are parsed.
class HouseInkCurvesTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    fixtures::ResourceLibraryBuilder library;
    AddHouseData(library, GetParam().inks);
    library.InstallInto(resources_, &module_);
  }

  // Read, fold and remap as the ink curve stage does.
  std::unique_ptr<dithra::InkCurveSet> Curves() {
    // One-bit output has a curve resource of its own; any other depth takes the two-bit one.
    const int32_t id = GetParam().outBits == 1 ? kInkCurves1BitId : kInkCurves2BitId;
    size_t size = 0;
    const uint8_t* resource = dithra::LoadCodeResource(&module_, static_cast<int16_t>(id), &size);
    EXPECT_NE(resource, nullptr);
    dithra::UnpackContext* ctx = nullptr;
    EXPECT_EQ(dithra::CreateUnpackContext(&ctx), 0u);
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    auto set = std::make_unique<dithra::InkCurveSet>();
    EXPECT_EQ(dithra::ReadContainer(ctx, resource, size, &data, &dataSize), 0u);
    // data was handed out through ctx, so the curves are read from it before the context is
    // released.
    EXPECT_EQ(dithra::ReadInkCurves(set.get(), data, dataSize), 0u);
    dithra::ReleaseUnpackContext(ctx);
    // Fold and remap report success as 1, where the container and curve readers above report it as
    // 0. Both work on the set in place.
    EXPECT_EQ(dithra::FoldSmallDotCurves(set.get(), GetParam().outBits), 1u);
    EXPECT_EQ(dithra::RemapInkCurves(set.get(), static_cast<int32_t>(InkSetOf(GetParam().inks))), 1u);
    return set;
  }

  // Declared before the override that refers to it: members are built in this order and torn down
  // in reverse, so the override never outlives its source.
  common::InMemoryResources resources_;
  common::SeamSlot<common::ResourceSource>::Override useResources_{common::ResourceSeam(), resources_};
  // Only the address is used, as the module the resources are installed under and loaded from.
  int module_ = 0;
};

// Ink codes that hand over at higher levels in the two-bit eight-ink case; the four-ink cases
// don't use the distinction.
bool IsLight(uint32_t code) { return code == 4 || code == 5 || code == 7; }

TEST_P(HouseInkCurvesTest, EveryInkHasItsDotSizesAndHandOverLevels) {
  auto set = Curves();
  const dithra::InkSetRow& row = dithra::kInkSetTable[InkSetOf(GetParam().inks)];
  // The row lists ink codes, not slot positions, so slot and group are both looked up by code.
  for (uint32_t n = 0; n < row.count; ++n) {
    const uint32_t code = row.codes[n];
    SCOPED_TRACE(code);
    const dithra::InkSlot* slot = dithra::FindInkSlot(set.get(), static_cast<int32_t>(code));
    const dithra::DotSplitGroup* group = dithra::FindInkGroup(set.get(), static_cast<int32_t>(code));
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(group, nullptr);
    // The tone curve is checked as straight at one probe: level 200 must give 200 * 256 = 51200.
    EXPECT_EQ(slot->tone[200], 200u * 256);
    // A full dot is 4080 = 255 * 16, so each input level is worth 16 units of dot.
    EXPECT_EQ(group->maxValue, 4080u);
    if (GetParam().outBits == 1) {
      EXPECT_EQ(group->dotCount, 1);
      EXPECT_EQ(group->dotLevels[0], 255u);
      EXPECT_EQ(group->split[0][0], 0u);
      // With a single dot size the split is proportional: level 51 gives 51 * 16 = 816.
      EXPECT_EQ(group->split[51][0], 816u);
      EXPECT_EQ(group->split[255][0], 4080u);
      continue;
    }
    const bool light = GetParam().inks == HouseInks::kEight && IsLight(code);
    const uint32_t h1 = light ? 96 : 64, h2 = light ? 176 : 128;
    EXPECT_EQ(group->dotCount, 3);
    EXPECT_EQ(group->dotLevels[0], h1);
    EXPECT_EQ(group->dotLevels[1], h2);
    EXPECT_EQ(group->dotLevels[2], 255u);
    // Row k is the split at hand-over k, where size k carries the whole dot and the others
    // nothing: at level 128 of an ordinary ink that is {0, 4080, 0}.
    const uint32_t full[3][3] = {{4080, 0, 0}, {0, 4080, 0}, {0, 0, 4080}};
    const uint32_t levels[3] = {h1, h2, 255};
    for (int k = 0; k < 3; ++k) {
      for (int d = 0; d < 3; ++d) EXPECT_EQ(group->split[levels[k]][d], full[k][d]) << "level " << levels[k];
    }
    // Between hand-overs the two sizes share the full dot.
    const uint32_t mid = (h1 + h2) / 2;
    // The midpoint is 96 between 64 and 128, and 136 between 96 and 176. The tolerance of 1 leaves
    // room for rounding the two shares.
    EXPECT_NEAR(group->split[mid][0] + group->split[mid][1], 4080.0, 1.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, HouseInkCurvesTest,
                         ::testing::Values(Case{HouseInks::kFour, 1}, Case{HouseInks::kFour, 2},
                                           Case{HouseInks::kEight, 1}, Case{HouseInks::kEight, 2}),
                         [](const auto& info) {
                           return std::string(info.param.inks == HouseInks::kFour ? "FourInks" : "EightInks") +
                                  (info.param.outBits == 1 ? "OneBit" : "TwoBits");
                         });

}  // namespace
}  // namespace house_data
