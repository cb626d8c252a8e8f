#include "testing/doubles/support/standin_log.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

#include "common/win32/unique_handle.h"
#include "testing/doubles/support/standin_env.h"

namespace doubles {

void StandinLog(const char* format, ...) {
  const std::wstring path = EnvWide(L"STANDIN_LOG");
  if (path.empty()) return;
  char line[512];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length < 0) return;
  // vsnprintf returns the length the whole text needs, not what it stored: a 600-character line is
  // cut to 510.
  if (length > static_cast<int>(sizeof line) - 2) length = static_cast<int>(sizeof line) - 2;
  AppendLogLine(path, std::string(line, static_cast<size_t>(length)));
}

void AppendLogLine(const std::wstring& path, const std::string& line) {
  if (path.empty()) return;
  // With append access alone, each write lands at the file's current end, even while another
  // process has the log open.
  common::UniqueFile file(::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string LogText(const wchar_t* text) {
  std::string out;
  // A character outside the 16-bit range is two units here and so gives two '?'.
  for (; text && *text; ++text) out.push_back(*text < 128 ? static_cast<char>(*text) : '?');
  return out;
}

}  // namespace doubles
