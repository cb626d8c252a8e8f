#include "testing/doubles/support/standin_log.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

#include "common/win32/unique_handle.h"

namespace doubles {

void StandinLog(const char* format, ...) {
  char path[MAX_PATH];
  DWORD n = ::GetEnvironmentVariableA("STANDIN_LOG", path, sizeof path);
  if (n == 0 || n >= sizeof path) return;
  char line[512];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(line, sizeof line - 1, format, args);
  va_end(args);
  if (length < 0) return;
  if (length > static_cast<int>(sizeof line) - 2) length = static_cast<int>(sizeof line) - 2;
  line[length++] = '\n';
  common::UniqueFile file(::CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  DWORD written = 0;
  ::WriteFile(file.get(), line, static_cast<DWORD>(length), &written, nullptr);
}

}  // namespace doubles
