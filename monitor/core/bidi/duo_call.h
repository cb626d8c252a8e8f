// The guard around every call into the bidirectional library: an exception
// that leaves the library becomes -99 and a trace line naming the call.
#pragma once

#include <cstdint>

#include "monitor/core/bidi/duoapi_types.h"
#include "monitor/core/bidi/seh_guard.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {

template <typename F>
int32_t GuardedDuoCall(CTraceScope& trace, const wchar_t* what, F&& call) {
  int32_t result = kDuoException;
  if (!RunGuarded([&] { result = call(); })) {
    trace.Printf(L"Exception Error : %ls\n", what);
    return kDuoException;
  }
  return result;
}

}  // namespace pellark
