// Any text as a command line or command file: every token and the switch
// record, with the tokenizer's results checked against its own limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "monitor/tray/app/tray_command_line_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > quillon::kMaxCommandFileBytes) return 0;
  quillon::CTrayCommandLineInfo info(quillon::CommandFileText(data, size));
  int count = 0;
  info.ForEachToken([&](int result, const std::wstring& name, const std::wstring& value) {
    if (result != -1) {
      if (name.size() >= quillon::kTokenBufferChars || value.size() >= quillon::kTokenBufferChars) std::abort();
      if (value.size() > static_cast<size_t>(result)) std::abort();
    }
    // GetToken must give the same as the walk.
    if (count < 8) {
      std::wstring n;
      std::wstring v;
      if (info.GetToken(count, n, v) != result || (result != -1 && (n != name || v != value))) std::abort();
    }
    ++count;
    return result != -1;
  });
  info.ParseTokens();
  return 0;
}
