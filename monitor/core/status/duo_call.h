// Helpers of every call into the bidirectional library: the exception guard
// (an exception that leaves the library becomes -99 and a trace line) and
// the 8-bit form of printer names.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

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

// The name in the system's 8-bit code page, in a zeroed buffer of twice the
// name's length plus one byte; false when it cannot be converted.
bool ToAnsiName(const wchar_t* name, std::vector<char>& out);

// 8-bit text (system code page) as UTF-16.
std::wstring FromAnsiText(const char* text, size_t length);

}  // namespace pellark
