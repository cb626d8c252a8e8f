// Starting the programs of the installation, and the small text and window
// helpers the dialogs share.
#pragma once

#include <windows.h>

#include <string>

#include "common/platform/seam.h"

namespace pellark {

// Process start (CreateProcessW with no application name, no inherited
// handles, default flags, the caller's folder and an empty start-up block).
class ProcessStarter {
 public:
  virtual ~ProcessStarter() = default;
  // True when the process started; its handles are closed at once.
  virtual bool Start(const std::wstring& commandLine) = 0;
};
common::SeamSlot<ProcessStarter>& ProcessStarterSeam();

// 1 when started.
int RunCommandLine(const std::wstring& commandLine);

// "\"program\" /FU \"file\"": the program path quoted, so that a path with
// blanks cannot be read as a shorter program. False for an empty program, or
// a program or file name with a double quote inside.
bool BuildLaunchCommandLine(const std::wstring& program, const std::wstring& paramFile, std::wstring& commandLine);

// Writes `text` as a launch file to a new temporary file and starts
// `program` with it (the line above, left in `commandLine`, empty when it
// cannot be built). False, with the file deleted, when a step fails.
bool StartWithLaunchFile(const std::wstring& program, const std::wstring& text, std::wstring& commandLine);

// 1 on the NT platform.
int IsNtPlatform();
// 1 when the text from the name's last "." begins with ".chm" (any case).
int IsHtmlHelpFile(const std::wstring& fileName);
// Both 8-bit texts (system code page) as UTF-16, their first `count`
// characters compared without case; 0 when equal.
int CompareAnsiText(const char* a, const char* b, int count);
// 1 when any character of the text reads right to left.
int ContainsRtlText(const wchar_t* text);
// `style` with MB_RTLREADING | MB_RIGHT added when text or caption reads
// right to left.
UINT RtlMessageBoxStyle(const wchar_t* text, const wchar_t* caption, UINT style);
int MessageBoxRtl(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);
// The text's length in bytes (terminator not counted), at most `maxBytes`;
// false for a null text or one that does not end within `maxBytes`.
bool StringByteLength(const wchar_t* text, size_t maxBytes, size_t& length);

}  // namespace pellark
