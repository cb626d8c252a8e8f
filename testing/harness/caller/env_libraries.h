// The libraries a job environment names, held for the object's lifetime:
// the JobEnv it gives points into it.
#pragma once

#include <string>

#include "render/backend/records/job_records.h"
#include "testing/harness/caller/write_recorder.h"

namespace caller {

class EnvLibraries {
 public:
  // Full paths, as the caller passes them; an empty one is not named.
  EnvLibraries(std::string halftone, std::string pass, std::string resourceModule);

  std::string halftone;
  std::string pass;
  std::string resourceModule;

  // `recorder`'s environment (see WriteRecorder::Env) naming these
  // libraries; valid while this object lives and its paths stay as they are.
  chromel::JobEnv Env(WriteRecorder& recorder);

 private:
  const char* modules_[1] = {nullptr};
};

}  // namespace caller
