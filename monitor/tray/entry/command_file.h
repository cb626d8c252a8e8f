// The agent's command files on disk: where one is looked for, and which
// files the agent may delete. Only its own kind of file is ever deleted: a
// temporary file of the system's launch prefix in the temporary folder. A
// command line or a Run value that names any other file must not cost the
// user that file.
#pragma once

#include <windows.h>

#include <string>

#include "monitor/core/launch/launch_param_file.h"

namespace quillon {

constexpr wchar_t kRunKeyPath[] = L"software\\Microsoft\\Windows\\CurrentVersion\\Run";

using pellark::FullPathOf;

// Deletes the file when it is of the agent's kind; the result of DeleteFileW
// (FALSE for any other file).
bool DeleteAgentCommandFile(const std::wstring& path);

// True when the file opens for reading.
bool OpensForReading(const std::wstring& path);

// True when the file or folder exists.
bool PathExists(const std::wstring& path);

// Deletes the command file that a Run value names after "/F" (only the
// agent's own kind of file). 1 when deleted.
int DeleteRunValueCommandFile(HKEY root, const wchar_t* keyPath, const wchar_t* valueName);

}  // namespace quillon
