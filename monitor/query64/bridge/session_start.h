// Starting the query program in the console user's session: the facts of the
// session gathered from the system, the choice of session_choice.h, and the
// start with the chosen process's token or plainly.
#pragma once

#include <windows.h>

#include <string>

#include "monitor/query64/bridge/program_start.h"
#include "monitor/query64/bridge/session_choice.h"

namespace ferrox {

// The console session's user through the terminal-services library of the
// system folder; false when either name is unknown.
bool GetInteractiveUser(std::wstring& user, std::wstring& domain, DWORD& session);
// The console user, the caller and every process of the system.
SessionFacts GatherSessionFacts();
// True when the caller runs as the local system account (a service).
bool IsCallerLocalSystem();

class SessionStarter : public ProgramStarter {
 public:
  using Chooser = StartChoice (*)(const SessionFacts&);
  explicit SessionStarter(Chooser choose = &ChooseStart) : choose_(choose) {}
  bool StartAndWait(const std::wstring& application, const std::wstring& commandLine, DWORD waitMs) override;
  // Whether the last start used another process's token (for the tests).
  bool startedAsConsoleUser() const { return startedAsConsoleUser_; }

 private:
  Chooser choose_;
  bool startedAsConsoleUser_ = false;
};

}  // namespace ferrox
