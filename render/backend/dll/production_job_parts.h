// The parts a job of chromel.dll is built from: the library bindings, the
// print-mode settings, the band geometry and pass stage, the command
// writers of both paths and the page stages.
#pragma once

#include "render/backend/job/job_parts.h"

namespace chromel {

// One stateless instance serves every job.
parts::JobParts& ProductionJobParts();

}  // namespace chromel
