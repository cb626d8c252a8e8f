// The house data set of one ink set (the test's parameter) installed as a
// resource module behind the resource seam, and its resources unpacked as a
// stage handler gets them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/platform/resources.h"
#include "render/halftone/container/read_container.h"
#include "render/halftone/library/code_resource.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "tools/house_data/house_data.h"

namespace house_data {

class HouseDataFixture : public ::testing::TestWithParam<HouseInks> {
 protected:
  void SetUp() override {
    fixtures::ResourceLibraryBuilder library;
    AddHouseData(library, GetParam());
    library.InstallInto(resources_, &module_);
  }

  // The bytes a stage handler would get for `codeId` from `module` (the
  // set's own when null); empty when missing.
  std::vector<uint8_t> Unpacked(int32_t codeId, const void* module = nullptr) {
    size_t size = 0;
    const uint8_t* resource =
        dithra::LoadCodeResource(module ? module : &module_, static_cast<int16_t>(codeId), &size);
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

}  // namespace house_data
