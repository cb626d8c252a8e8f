// The house set's device-link profile read by Little CMS: the library takes
// it as a valid version-2 link, its grid is the grid the profile reader
// keeps, and evaluating it at its nodes gives the stated model.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/platform/resources.h"
#include "render/halftone/container/read_container.h"
#include "render/halftone/icc/icc_profile_reader.h"
#include "render/halftone/library/code_resource.h"
#include "testing/fixtures/icc_profiles/lcms_profiles.h"
#include "tools/house_data/house_data.h"

namespace house_data {
namespace {

TEST(HouseProfileLcms, TheLibraryReadsTheStatedModel) {
  common::InMemoryResources resources;
  common::SeamSlot<common::ResourceSource>::Override use(common::ResourceSeam(), resources);
  fixtures::ResourceLibraryBuilder library;
  AddHouseData(library, HouseInks::kEight);
  int module = 0;
  library.InstallInto(resources, &module);
  size_t size = 0;
  const uint8_t* resource = dithra::LoadCodeResource(&module, static_cast<int16_t>(kIccProfileId), &size);
  ASSERT_NE(resource, nullptr);
  dithra::UnpackContext* ctx = nullptr;
  ASSERT_EQ(dithra::CreateUnpackContext(&ctx), 0u);
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  ASSERT_EQ(dithra::ReadContainer(ctx, resource, size, &data, &dataSize), 0u);
  const std::vector<uint8_t> profile(data, data + dataSize);
  dithra::ReleaseUnpackContext(ctx);

  const std::vector<uint16_t> grid = fixtures::LinkGridNodes(profile);
  auto s = std::make_unique<dithra::LutSeparation>();
  auto r = std::make_unique<dithra::HtParamRecord>();
  s->record = r.get();
  ASSERT_EQ(dithra::ReadIccProfile(s.get(), profile.data(), profile.size()), 0u);
  ASSERT_EQ(grid.size(), 17u * 17 * 17 * 3);
  for (size_t n = 0; n < grid.size(); ++n) ASSERT_EQ(s->icc.table[n], grid[n]) << n;
  EXPECT_EQ(s->icc.iptg[1], 1u);
  EXPECT_EQ(s->icc.iptg[2], 1u);
  dithra::HtMemRelease(s->icc.tableBlock);

  // At the grid's nodes, each channel apart: x + x (65535 - x) / 262140.
  std::vector<uint16_t> points;
  for (uint32_t u = 0; u < 17; ++u) {
    const uint16_t x = static_cast<uint16_t>((u * 65535 + 8) / 16);
    points.insert(points.end(), {x, static_cast<uint16_t>(65535 - x), 0});
  }
  const std::vector<uint16_t> out = fixtures::EvaluateLink(profile, points);
  for (size_t n = 0; n < points.size(); ++n) {
    const double x = points[n];
    EXPECT_NEAR(out[n], x + x * (65535 - x) / 262140, 1.0) << n;
  }
}

}  // namespace
}  // namespace house_data
