// The call logs of the stand-in DLLs. StandinLog appends one line per call
// to the file named by the environment variable STANDIN_LOG (nothing is
// written when it is unset), so a test reads back what a stand-in saw; the
// simulated printer keeps its own log file and appends through AppendLogLine.
#pragma once

#include <string>

namespace doubles {

void StandinLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends `line` and a line break to the file at `path`; nothing when the
// path is empty or the file cannot be opened.
void AppendLogLine(const std::wstring& path, const std::string& line);

// A caller's UTF-16 text as a log shows it: ASCII kept, every other
// character '?', a null pointer empty.
std::string LogText(const wchar_t* text);

}  // namespace doubles
