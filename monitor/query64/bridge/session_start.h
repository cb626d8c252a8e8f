// Starting the query program in the console user's session: the facts of the
// session gathered from the system, the choice of session_choice.h, and the
// start with the chosen process's token or plainly.
#pragma once

#include <windows.h>

#include <string>

#include "monitor/query64/bridge/program_start.h"
#include "monitor/query64/bridge/session_choice.h"
#include "monitor/query64/bridge/user_source.h"

namespace ferrox {

// The running system's version.
OsVersion CurrentOsVersion();
// True when the system's product suites list "Terminal Server".
bool IsTerminalServer();
// True when the 8-bit multi-string "ProductSuite" of the key lists
// "Terminal Server" (IsTerminalServer reads the system's own key).
bool ProductSuiteListsTerminalServer(HKEY root, const char* keyPath);
// "DefaultUserName" and "DefaultDomainName" of the key (at most 260 bytes
// each); false when either is missing or empty.
bool ReadLogonDefaults(HKEY root, const wchar_t* keyPath, std::wstring& user, std::wstring& domain);

// The console user as `version` finds it (user_source.h): through the
// terminal-services library of the system folder, or the system's logon
// defaults; false when either name is unknown. `session` is the session
// the user was found in (the caller's own for the logon defaults).
bool GetInteractiveUser(const OsVersion& version, std::wstring& user, std::wstring& domain, DWORD& session);
// The console user, the caller and every process of the system.
SessionFacts GatherSessionFacts(const OsVersion& version);
// True when the caller runs as the local system account (a service).
bool IsCallerLocalSystem();

class SessionStarter : public ProgramStarter {
 public:
  using Chooser = StartChoice (*)(const SessionFacts&);
  using VersionSource = OsVersion (*)();
  explicit SessionStarter(Chooser choose = &ChooseStart, VersionSource version = &CurrentOsVersion)
      : choose_(choose), version_(version) {}
  bool StartTovelHelper(const std::wstring& application, const std::wstring& commandLine, DWORD waitMs) override;
  // Whether the last start used another process's token (for the tests).
  bool startedAsConsoleUser() const { return startedAsConsoleUser_; }

 private:
  Chooser choose_;
  VersionSource version_;
  bool startedAsConsoleUser_ = false;
};

}  // namespace ferrox
