// The pass stage's print-mode values, taken from the job's settings.
#pragma once

#include "render/backend/raster/weave_stage_params.h"
#include "render/backend/records/job_records.h"
#include "render/backend/settings/print_mode_values.h"

namespace chromel {

PassModeValues PassModeValuesOf(const PrintModeValues& values);

}  // namespace chromel
