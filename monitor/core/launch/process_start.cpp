/*
 * Starts programs, with or without a launch file, and holds small Windows helpers for help file
 * names, text comparison and right-to-left message boxes. StartWithLaunchFile writes the text to a
 * temporary file, has the command line built around its name and passes that line to
 * RunCommandLine, which uses whichever starter is active in the seam. MessageBoxRtl shows its box
 * with a style that depends on the characters in text and caption.
 */
#include "monitor/core/launch/process_start.h"

#include <cwchar>
#include <cwctype>
#include <cstring>
#include <algorithm>
#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/core/bidi/ansi_text.h"
#include "monitor/core/launch/launch_params.h"
#include "monitor/core/launch/temp_file.h"
#include "monitor/core/datafile/os_version.h"

namespace pellark {
namespace {

class SystemProcessStarter : public ProcessStarter {
 public:
  bool Start(const std::wstring& commandLine) override {
    // CreateProcessW may write into the command line.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // With no application name given, Windows takes the program from the start of the line, so a
    // path with blanks needs its quotes. The call does not wait: success means the process was
    // created, not that its work succeeded.
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
      return false;
    }
    // Both handles belong to the caller and close on return; the started process runs on.
    common::UniqueHandle thread(process.hThread);
    common::UniqueHandle owner(process.hProcess);
    return true;
  }
};

}  // namespace

common::SeamSlot<ProcessStarter>& ProcessStarterSeam() {
  // Built before the slot that refers to it, and so destroyed after it.
  static SystemProcessStarter system;
  static common::SeamSlot<ProcessStarter> slot(system);
  return slot;
}

int RunCommandLine(const std::wstring& commandLine) {
  if (commandLine.empty()) return 0;
  return ProcessStarterSeam().Active().Start(commandLine) ? 1 : 0;
}

bool BuildLaunchCommandLine(const std::wstring& program, const std::wstring& paramFile, std::wstring& commandLine) {
  commandLine.clear();
  std::wstring quotedProgram;
  std::wstring quotedFile;
  // An empty program is refused, but an empty file name passes and becomes a pair of quotes.
  if (program.empty() || !QuoteCommandArgument(program, quotedProgram) || !QuoteCommandArgument(paramFile, quotedFile)) {
    return false;
  }
  commandLine = quotedProgram + L" /FU " + quotedFile;
  return true;
}

bool StartWithLaunchFile(const std::wstring& program, const std::wstring& text, std::wstring& commandLine) {
  commandLine.clear();
  const std::vector<uint8_t> bytes = LaunchFileBytes(text);
  TempFile file;
  DWORD written = 0;
  if (!file.Write(bytes.data(), static_cast<DWORD>(bytes.size()), &written)) return false;
  // The file is deleted here just on failure, since a started program still has to read it. If the
  // line was built but the start failed, `commandLine` keeps its text.
  if (!BuildLaunchCommandLine(program, file.FileName(), commandLine) || RunCommandLine(commandLine) != 1) {
    file.Delete();
    return false;
  }
  return true;
}

int IsNtPlatform() {
  const OsVersion os = QueryOsVersion();
  return os.valid && os.platformId == kPlatformNt ? 1 : 0;
}

int IsHtmlHelpFile(const std::wstring& fileName) {
  const size_t dot = fileName.rfind(L'.');
  // Ensures that the dot and three characters exist before the loop reads them: "a.chm" has
  // exactly 4 from the dot, "a.ch" just 3.
  if (dot == std::wstring::npos || fileName.size() - dot < 4) return 0;
  const wchar_t* ext = L".chm";
  for (size_t i = 0; i < 4; ++i) {
    if (std::towlower(fileName[dot + i]) != ext[i]) return 0;
  }
  return 1;
}

int CompareAnsiText(const char* a, const char* b, int count) {
  // Two nulls are equal; a single null gives 1 whichever side it is on.
  if (!a || !b) return a == b ? 0 : 1;
  const std::wstring wa = FromAnsiText(a, std::strlen(a));
  const std::wstring wb = FromAnsiText(b, std::strlen(b));
  if (count < 0) count = 0;
  // Compares at most `count` characters of the converted text, so "Status1" and "status2" are
  // equal for 6. A negative count becomes 0, which makes any two texts equal.
  const int result = ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wa.c_str(),
                                      static_cast<int>(std::min<size_t>(wa.size(), count)), wb.c_str(),
                                      static_cast<int>(std::min<size_t>(wb.size(), count)));
  // CompareStringW returns 0 on failure, which ends up as 1 here, never as equal.
  return result == CSTR_EQUAL ? 0 : (result == CSTR_LESS_THAN ? -1 : 1);
}

int ContainsRtlText(const wchar_t* text) {
  if (!text || !text[0]) return 0;
  const size_t length = std::wcslen(text);
  std::vector<WORD> types(length, 0);
  if (!::GetStringTypeExW(LOCALE_SYSTEM_DEFAULT, CT_CTYPE2, text, static_cast<int>(length), types.data())) return 0;
  for (WORD t : types) {
    // One strongly right-to-left character is enough; digits and blanks have other classes.
    if (t == C2_RIGHTTOLEFT) return 1;
  }
  return 0;
}

UINT RtlMessageBoxStyle(const wchar_t* text, const wchar_t* caption, UINT style) {
  // Adds to the caller's style, so its buttons and icon stay.
  if (ContainsRtlText(text) || ContainsRtlText(caption)) style |= MB_RTLREADING | MB_RIGHT;
  return style;
}

int MessageBoxRtl(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
  return ::MessageBoxW(owner, text, caption, RtlMessageBoxStyle(text, caption, style));
}

bool StringByteLength(const wchar_t* text, size_t maxBytes, size_t& length) {
  length = 0;
  if (!text) return false;
  const size_t maxChars = maxBytes / sizeof(wchar_t);
  const size_t chars = ::wcsnlen(text, maxChars);
  // No terminator within the limit counts as failure: 10 bytes allow 5 characters, so a text of 4
  // gives 8 while one of 5 is refused.
  if (chars == maxChars) return false;
  length = chars * sizeof(wchar_t);
  return true;
}

}  // namespace pellark
