// The eight-ink house set as one module's resources, built and installed on
// the first call and kept for the whole run. Fuzz targets look tables up in
// it on every input; copying every table in again per input cost more than
// the code under test. Nothing changes it once installed.
#pragma once

#include <cstdlib>

#include "common/platform/resources.h"
#include "testing/fixtures/house_data/house_data.h"

namespace fuzzing {

inline common::InMemoryResources& InstalledHouseSet(const void* module) {
  static common::InMemoryResources resources;
  static const void* const installedFor = [module] {
    fixtures::ResourceLibraryBuilder library;
    house_data::AddHouseData(library, house_data::HouseInks::kEight);
    library.InstallInto(resources, module);
    return module;
  }();
  if (installedFor != module) std::abort();  // one module per run
  return resources;
}

}  // namespace fuzzing
