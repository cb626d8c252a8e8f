// The band geometry of a job, from its description and its settings (both
// paths; only the raster path has it allocate the band buffer).
#pragma once

#include <cstdint>
#include <memory>

#include "render/backend/geometry/band_geometry.h"
#include "render/backend/records/job_records.h"
#include "render/backend/settings/print_mode_values.h"

namespace chromel {

// Two lines of every ink per call to the pass library.
constexpr int32_t kLinePairs = 2;

// The geometry of the job's ink set, dot depth, origin and image width (the
// wide width when flags2 bit 4 is set); the buffer only when `allocate`.
// Throws as the BandGeometry constructor does.
std::unique_ptr<BandGeometry> MakeBandGeometry(const JobDesc& desc, const PrintModeValues& values, bool allocate);

}  // namespace chromel
