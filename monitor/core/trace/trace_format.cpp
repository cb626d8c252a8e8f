/*
 * Turns ids, tick counts, depths and raw bytes into text without shared state; the trace scope
 * joins prefix, indentation and text into one line.
 */
#include "monitor/core/trace/trace_format.h"

#include <cwchar>

namespace pellark {

std::wstring FormatTracePrefix(uint32_t processId, uint32_t threadId, uint32_t tickCount) {
  wchar_t buffer[64];
  // The longest result, with two eight-digit ids and 71582 minutes, has 32 characters, so the
  // buffer holds it.
  std::swprintf(buffer, sizeof(buffer) / sizeof(buffer[0]), L"%04X;%04X;%5u:%02u.%03u; ", processId, threadId,
                tickCount / 60000u, (tickCount / 1000u) % 60u, tickCount % 1000u);
  return buffer;
}

std::wstring TraceIndent(int depth) { return std::wstring(depth > 0 ? static_cast<size_t>(depth) * 2 : 0, L' '); }

std::wstring FormatTraceDump(const wchar_t* title, const void* data, size_t length) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring line = title ? title : L"";
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Each byte takes two digits plus a blank or the final line feed.
  line.reserve(line.size() + length * 3 + 1);
  for (size_t i = 0; i < length; ++i) {
    if (i) line.push_back(L' ');
    line.push_back(kDigits[bytes[i] >> 4]);
    line.push_back(kDigits[bytes[i] & 0x0F]);
  }
  line.push_back(L'\n');
  return line;
}

}  // namespace pellark
