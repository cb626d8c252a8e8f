// The running extension module of a job, as the job calls it.
#pragma once

#include <cstdint>

namespace chromel {

class ExtensionStage {
 public:
  // Ends the extension when End() has not run; it still uses the pass
  // stage, the pass binding and the extension work block, so the job
  // deletes it before them.
  virtual ~ExtensionStage() = default;
  // Job start; 0 or the extension's failure code.
  virtual int32_t Start() = 0;
  // Job end.
  virtual void End() = 0;
};

}  // namespace chromel
