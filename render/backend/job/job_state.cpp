#include "render/backend/job/job_state.h"

#include <cstring>

namespace chromel {
namespace {

constexpr size_t kNameLimit = 260;  // characters including the terminating zero

// Length of a caller's text that must end within `limit` bytes; false when
// it does not. Reads no byte after the terminating zero.
bool BoundedLength(const char* text, size_t limit, size_t& length) {
  for (size_t i = 0; i < limit; ++i) {
    if (text[i] == '\0') {
      length = i;
      return true;
    }
  }
  return false;
}

int32_t CopyName(const char* text, std::unique_ptr<std::string>& out) {
  size_t length = 0;
  if (!BoundedLength(text, kNameLimit, length)) return -40;
  try {
    out = std::make_unique<std::string>(text, length);
  } catch (...) {
    return -41;
  }
  return 0;
}

}  // namespace

void JobState::KeepDescription(const JobDesc& desc) {
  keptDesc_ = desc;
  keptOpt_ = desc.optDesc ? *desc.optDesc : JobOptDesc{};
  keptArea_ = JobAreaDesc{};
  if (desc.areaDesc) std::memcpy(&keptArea_, desc.areaDesc, sizeof(keptArea_));
  keptDesc_.rawCommands = nullptr;
  keptDesc_.adjustDesc = nullptr;
  keptDesc_.feedTable = nullptr;
  keptDesc_.optDesc = desc.optDesc ? &keptOpt_ : nullptr;
  keptDesc_.keyDesc = nullptr;
  keptDesc_.areaDesc = desc.areaDesc ? &keptArea_ : nullptr;
  keptDesc_.passTableDesc = nullptr;
  keptDesc_.jobName = nullptr;
  keptDesc_.extDesc = nullptr;
}

int32_t JobState::CopyNames(const JobDesc& desc, const JobEnv& env) {
  if (desc.jobName) {
    const int32_t result = CopyName(desc.jobName, jobName_);
    if (result != 0) return result;
  }
  // The array holds resourceModuleCount entries: read the first only when
  // there is one.
  if (env.resourceModules && env.resourceModuleCount > 0 && env.resourceModules[0]) {
    const int32_t result = CopyName(env.resourceModules[0], firstModule_);
    if (result != 0) return result;
  }
  return 0;
}

void JobState::ReleaseNames() {
  jobName_.reset();
  firstModule_.reset();
}

}  // namespace chromel
