// The failure codes of the exports that report every failure they do not
// name themselves, an exception in their work included, as one result.
#pragma once

#include "common/export_guard.h"
#include "monitor/core/api/pellark_api.h"

namespace pellark {

constexpr common::ExportFailureCodes<int> kExceptionCodes = common::SameFailureCode<int>(kResultException);

}  // namespace pellark
