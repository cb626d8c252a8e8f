// The one guard every exported entry point runs its work in. Callers of the
// libraries are C code or another runtime that cannot catch a C++
// exception, so whatever the work throws ends here as a result code of the
// export's own: an allocation failure as `noMemory`, anything else as
// `failure`.
#pragma once

#include <new>
#include <type_traits>

namespace common {

// The two codes an export answers with when its work throws.
template <typename Result>
struct ExportFailureCodes {
  Result noMemory;
  Result failure;
};

// One code for every exception, an allocation failure included.
template <typename Result>
constexpr ExportFailureCodes<Result> SameFailureCode(Result code) {
  return {code, code};
}

template <typename Work>
using ExportResult = std::invoke_result_t<Work&>;

// Runs `work` and returns its result; an exception gives one of `codes`.
template <typename Work>
ExportResult<Work> GuardExport(Work&& work, ExportFailureCodes<ExportResult<Work>> codes) noexcept {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return codes.noMemory;
  } catch (...) {
    return codes.failure;
  }
}

// As above, for a library whose own exception type carries the result code
// (`code()`): that code is returned as it stands, except zero, which would
// read as success and gives `codes.failure`.
template <typename CodedException, typename Work>
ExportResult<Work> GuardCodedExport(Work&& work, ExportFailureCodes<ExportResult<Work>> codes) noexcept {
  try {
    return work();
  } catch (const CodedException& e) {
    return e.code() != 0 ? static_cast<ExportResult<Work>>(e.code()) : codes.failure;
  } catch (const std::bad_alloc&) {
    return codes.noMemory;
  } catch (...) {
    return codes.failure;
  }
}

// An export without a result: an exception ends the work and nothing more.
// True when the work ran to its end.
template <typename Work>
bool GuardExportWithoutResult(Work&& work) noexcept {
  try {
    work();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace common
