// The house data set: the project's own type-2000 halftone data (selection
// table, colour tables, auxiliary tables, ink curves, ...) for one ink set,
// generated from simple stated models. Every value is chosen here, not
// copied; each family's file says how.
#pragma once

#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "tools/house_data/house_modes.h"

namespace house_data {

// Adds every resource of the set for `inks` to `library`.
void AddHouseData(fixtures::ResourceLibraryBuilder& library, HouseInks inks);

}  // namespace house_data
