// Test support: selection resources installed for the scope of a test in an
// in-memory table behind the resource seam, and a finder over that module.
#pragma once

#include <functional>

#include "common/platform/resources.h"
#include "render/backend/bindings/resource_finder.h"
#include "render/backend/records/job_records.h"
#include "testing/fixtures/selection_tables/selection_resources_builder.h"

namespace chromel::testing_support {

class ProfileResources {
 public:
  explicit ProfileResources(const std::function<void(fixtures::ResourceLibraryBuilder&)>& fill = {})
      : use_(common::ResourceSeam(), table_), finder_({&moduleKey_}) {
    if (fill) fill(library_);
    Install();
  }
  // After changing the library, install it again.
  void Install() { library_.InstallInto(table_, &moduleKey_); }
  fixtures::ResourceLibraryBuilder& library() { return library_; }
  fixtures::SelectionResources& selection() { return selection_; }
  const ResourceFinder& finder() const { return finder_; }

 private:
  int moduleKey_ = 0;
  common::InMemoryResources table_;
  common::SeamSlot<common::ResourceSource>::Override use_;
  ModuleListFinder finder_;
  fixtures::ResourceLibraryBuilder library_;
  fixtures::SelectionResources selection_{library_};
};

// A job of the standard profile: medium 1, 2 bits, 720 x 720 dpi, colour
// mode 9 (eight inks), flags2 bit 31.
inline JobDesc StandardJob() {
  JobDesc desc{};
  desc.version = 11;
  desc.colourMode = 9;
  desc.key11 = 9;
  desc.imageResX = 360;
  desc.imageResY = 360;
  desc.outputResX = 720;
  desc.outputResY = 720;
  desc.mediaCode = 1;
  desc.bitsPerDot = 2;
  desc.mediaType = 1;
  desc.paperSize = 9;
  desc.flags2 = 1u << 31;
  return desc;
}

}  // namespace chromel::testing_support
