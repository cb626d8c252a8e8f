// The pieces of a trace line that do not touch the system: the prefix with
// process id, thread id and tick time, the indentation and the hex dump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pellark {

// "%04X;%04X;%5u:%02u.%03u; ": minutes are the whole tick count divided by
// 60000, not wrapped at the hour.
std::wstring FormatTracePrefix(uint32_t processId, uint32_t threadId, uint32_t tickCount);

// Two blanks per nesting level.
std::wstring TraceIndent(int depth);

// The title directly followed by the bytes as two upper-case hex digits each,
// separated by single blanks, and a line feed.
std::wstring FormatTraceDump(const wchar_t* title, const void* data, size_t length);

}  // namespace pellark
