// The running extension module of a job.
#pragma once

#include <cstdint>

namespace chromel::parts {

class ExtModuleStage {
 public:
  // Ends the extension when End() has not run; it still uses the pass
  // stage, the pass binding and the extension work block, so the job
  // deletes it before them.
  virtual ~ExtModuleStage() = default;
  // Job start; 0 or the extension's failure code.
  virtual int32_t Start() = 0;
  // Job end.
  virtual void End() = 0;
};

}  // namespace chromel::parts
