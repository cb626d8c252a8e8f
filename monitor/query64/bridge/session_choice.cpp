/*
 * Picks the start context purely from the facts passed in: the caller is compared first, then the
 * processes in list order, and the first fit wins.
 */
#include "monitor/query64/bridge/session_choice.h"

namespace ferrox {

bool IsInteractiveUser(const SessionFacts& facts) {
  return facts.consoleUserKnown && !facts.callerSid.empty() && facts.callerSid == facts.consoleUserSid &&
         facts.callerSession == facts.consoleSession;
}

StartChoice ChooseStart(const SessionFacts& facts) {
  StartChoice choice;
  // An empty SID has to stop here, since unreadable processes carry an empty SID too and could
  // match it.
  if (!facts.consoleUserKnown || facts.consoleUserSid.empty() || IsInteractiveUser(facts)) return choice;
  for (const ProcessFacts& p : facts.processes) {
    if (p.userSid == facts.consoleUserSid && p.session == facts.consoleSession && !p.elevated) {
      choice.asConsoleUser = true;
      choice.pid = p.pid;
      return choice;
    }
  }
  return choice;
}

}  // namespace ferrox
