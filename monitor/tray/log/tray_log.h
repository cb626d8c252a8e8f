// The tray agent's log: 8-bit text lines appended to one file, each opened
// and closed again, switched on by the user's registry. Every operation of
// the agent writes its name here; the lines are diagnostics only.
#pragma once

#include <cstdint>
#include <string>

namespace quillon {

// "<pid>;<minutes>:<seconds>.<milliseconds>; " as the line's start: the
// process id in four or more upper-case hexadecimal digits, the time since
// system start from the tick count.
std::string TrayLogLinePrefix(uint32_t processId, uint32_t tickMs);

#ifdef _WIN32
// The log file: the common application-data folder's
// "\NAVIR\RKV3\kessmo.LOG", or "C:\kessmo.LOG" without that folder.
std::wstring TrayLogDefaultPath();

// Logging is on when the path fits 260 characters and the user's
// "SOFTWARE\NAVIR\RKV3" value `switchValue` reads as 4 bytes, not all zero.
// 1 when on.
int TrayLogInit(const std::wstring& logPath, const wchar_t* switchValue);
// One line: "text", "name : text" or "name : number". 1 when written; 0
// when logging is off, a text is missing or the file cannot be written.
int TrayLog(const wchar_t* text);
int TrayLogStr(const wchar_t* name, const wchar_t* text);
int TrayLogInt(const wchar_t* name, int value);
// Switches logging off.
void TrayLogClose();
#endif

}  // namespace quillon
