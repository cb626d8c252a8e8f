// Starting the tray agent and its per-user start-up entry: the agent's
// command line (with a command file, or direct), the Run value that starts
// it at logon with its command file, and the removal of a former command
// file.
#pragma once

#include <windows.h>

#include <string>

namespace pellark {

constexpr wchar_t kRunKeyPath[] = L"software\\Microsoft\\Windows\\CurrentVersion\\Run";
// The longest command line the agent is started with.
constexpr size_t kMaxAgentCommandChars = 520;

// Starts the agent for the printer (flag 0: to remove its icon). 1 started.
int StartTrayIconExe(int flag, const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                     const std::wstring& model);

// Flag 1 registers the agent in the Run key with a new command file, any
// other flag removes the value. 1 done; 0 the new command file or command
// line could not be made (the former entry and its file stay).
int RegStartupEntry(int flag, const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                    const std::wstring& model);

// The installer's entry: the agent of the driver key's "K_SICN" with a
// command file of printer, port and model. 1 written; 0 otherwise (the
// former entry stays).
int RegisterInstalledStartup(const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                             const std::wstring& model);

// Deletes the command file a text value names after "/FU" (or "/F"): only a
// file of this system's temporary files in the temporary folder.
void DelOldIconRegFile(HKEY root, const std::wstring& keyPath, const std::wstring& valueName);

// The Run value's name for the printer (the port when the name is empty).
std::wstring RunValueName(const std::wstring& printer, const std::wstring& port);

}  // namespace pellark
