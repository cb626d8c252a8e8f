/*
 * Starts from a recorder's job environment and overrides just the library fields whose paths are
 * not empty.
 */
#include "testing/harness/caller/env_libraries.h"

#include <utility>

namespace caller {

EnvLibraries::EnvLibraries(std::string halftone, std::string pass, std::string resourceModule)
    : halftone(std::move(halftone)), pass(std::move(pass)), resourceModule(std::move(resourceModule)) {}

chromel::JobEnv EnvLibraries::Env(WriteRecorder& recorder) {
  chromel::JobEnv env = recorder.Env();
  if (!halftone.empty()) env.halftoneLibrary = halftone.c_str();
  if (!pass.empty()) env.passLibrary = pass.c_str();
  if (!resourceModule.empty()) {
    // The list is a member, not a local, because the returned environment still points to it after
    // this call.
    modules_[0] = resourceModule.c_str();
    env.resourceModules = modules_;
    env.resourceModuleCount = 1;
  }
  return env;
}

}  // namespace caller
