// The house data set of one ink set (the test's parameter) installed as a
// resource module behind the resource seam, and its resources unpacked as a
// stage handler gets them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/platform/resources.h"
#include "render/halftone/calibration/calibration_readers.h"
#include "render/halftone/container/read_container.h"
#include "render/halftone/icc/icc_profile_readers.h"
#include "render/halftone/inks/ink_curve_readers.h"
#include "render/halftone/library/code_resource.h"
#include "render/halftone/resample/ink_grid_readers.h"
#include "render/halftone/separation/lut_stage_machine.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "tools/house_data/house_data.h"

namespace house_data {

// The readers the library gives the separation's chain.
struct HouseReaders {
  HouseReaders() = default;
  HouseReaders(const HouseReaders&) = delete;  // `readers` refers to the members
  HouseReaders& operator=(const HouseReaders&) = delete;

  dithra::IccProfileReaders icc;
  dithra::InkCurveReaders inkCurves;
  dithra::InkGridReaders inkGrid;
  dithra::CalibrationReaders calibration;
  const dithra::LutReaders readers{icc, inkCurves, inkGrid, calibration};
};

// A separation's chain walked over the set's resources.
struct ChainWalk {
  std::vector<int32_t> requested;  // every id asked for, the first included
  uint32_t code = 0;               // the last step's
  bool missing = false;            // stopped at an id the set lacks
};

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

  // Steps the separation `s` from `id` through the resources of `module`
  // (the set's own when null) until its chain ends, a step fails or a
  // resource is missing.
  ChainWalk WalkChain(dithra::LutSeparation* s, const dithra::LutReaders& readers, int32_t id,
                      const void* module = nullptr) {
    ChainWalk walk;
    while (id != -1 && walk.code == 0) {
      walk.requested.push_back(id);
      std::vector<uint8_t> data = Unpacked(id, module);
      if (data.empty()) {
        walk.missing = true;
        break;
      }
      walk.code = dithra::LoadLutStage(s, readers, data.data(), data.size(), &id);
    }
    return walk;
  }

  common::InMemoryResources resources_;
  common::SeamSlot<common::ResourceSource>::Override useResources_{common::ResourceSeam(), resources_};
  int module_ = 0;
};

}  // namespace house_data
