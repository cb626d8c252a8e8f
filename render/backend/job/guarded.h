// Runs one step of a job and turns whatever it throws into a result code:
// an integer exception into its own value, anything else (the texts of
// job_error.h, an allocation failure, the exception kinds of later parts)
// into `textCode`, the code of the step.
#pragma once

#include <cstdint>
#include <memory>

#include "common/export_guard.h"
#include "render/backend/core/job_error.h"

namespace chromel {

template <typename Step>
int32_t Guarded(int32_t textCode, Step&& step) noexcept {
  // A zero code would read as success with the part not built: the guard
  // gives `textCode` for it.
  return common::GuardCodedExport<CodeException>([&]() -> int32_t { return step(); },
                                                 common::SameFailureCode(textCode));
}

// A part the job calls into must exist; a factory that returns none has
// failed to build it.
template <typename T>
std::unique_ptr<T> Require(std::unique_ptr<T> part) {
  if (!part) ThrowText(kIllegalParameterException);
  return part;
}

}  // namespace chromel
