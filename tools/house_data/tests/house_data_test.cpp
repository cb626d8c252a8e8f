// The house data set as the library reads it: every resource unpacks, and
// what the chain names is there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/platform/resources.h"
#include "render/halftone/container/read_container.h"
#include "render/halftone/library/code_resource.h"
#include "tools/house_data/house_data.h"

namespace house_data {
namespace {

class HouseDataTest : public ::testing::TestWithParam<HouseInks> {
 protected:
  void SetUp() override {
    fixtures::ResourceLibraryBuilder library;
    AddHouseData(library, GetParam());
    library.InstallInto(resources_, &module_);
  }

  // The bytes a stage handler would get for `codeId`; empty when missing.
  std::vector<uint8_t> Unpacked(int32_t codeId) {
    size_t size = 0;
    const uint8_t* resource = dithra::LoadCodeResource(&module_, static_cast<int16_t>(codeId), &size);
    if (!resource) return {};
    dithra::UnpackContext* ctx = nullptr;
    EXPECT_EQ(dithra::CreateUnpackContext(&ctx), 0u);
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    std::vector<uint8_t> out;
    if (dithra::ReadContainer(ctx, resource, size, &data, &dataSize) == 0) out.assign(data, data + dataSize);
    dithra::ReleaseUnpackContext(ctx);
    return out;
  }

  common::InMemoryResources resources_;
  common::SeamSlot<common::ResourceSource>::Override useResources_{common::ResourceSeam(), resources_};
  int module_ = 0;
};

TEST_P(HouseDataTest, SelectionTableIsAVersion521Text) {
  std::vector<uint8_t> table = Unpacked(kSelectionTableId);
  ASSERT_FALSE(table.empty());
  std::string text(table.begin(), table.end());
  EXPECT_EQ(text.find("//521\r\n"), text.find("//"));
  EXPECT_NE(text.find(InkSetText(GetParam())), std::string::npos);
  EXPECT_EQ(text.back(), '\x1A');
}

TEST_P(HouseDataTest, HtIdResourceIsPresent) { EXPECT_FALSE(Unpacked(kHtId).empty()); }

INSTANTIATE_TEST_SUITE_P(InkSets, HouseDataTest, ::testing::Values(HouseInks::kFour, HouseInks::kEight),
                         [](const auto& info) { return info.param == HouseInks::kFour ? "FourInks" : "EightInks"; });

}  // namespace
}  // namespace house_data
