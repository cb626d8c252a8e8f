// Whose context the query program starts in. A caller that is the console
// user starts it plainly; any other caller (a service, another account)
// starts it with the token of one of the console user's own processes: same
// user by SID, in the console session, not elevated. When none fits, or the
// console user is unknown, the program starts plainly in the caller's
// context.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ferrox {

struct ProcessFacts {
  uint32_t pid = 0;
  uint32_t session = 0;
  std::string userSid;  // empty when the token could not be read
  bool elevated = true; // unknown counts as elevated
};

struct SessionFacts {
  bool consoleUserKnown = false;
  uint32_t consoleSession = 0;
  std::string consoleUserSid;
  std::string callerSid;
  uint32_t callerSession = 0;
  std::vector<ProcessFacts> processes;  // the whole list
};

struct StartChoice {
  bool asConsoleUser = false;  // false: start plainly
  uint32_t pid = 0;            // whose token, when asConsoleUser
};

// True when the caller is the console user (same SID, console session): the
// program then starts plainly in the caller's context.
bool IsInteractiveUser(const SessionFacts& facts);
StartChoice ChooseStart(const SessionFacts& facts);

}  // namespace ferrox
