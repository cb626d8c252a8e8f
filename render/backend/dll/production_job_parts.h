// The parts a job of chromel.dll is built from. The halftone and pass
// library bindings, the settings, the writers and the stages are not wired
// in yet: until they are, every job start fails cleanly with -10
// ("LoadLibrary Exception") and nothing is left behind.
#pragma once

#include "render/backend/job/parts/job_parts.h"

namespace chromel {

// One stateless instance serves every job.
parts::JobParts& ProductionJobParts();

}  // namespace chromel
