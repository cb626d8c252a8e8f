// Whose context the query program starts in, from the facts of the session.
#include <gtest/gtest.h>

#include <functional>

#include "monitor/query64/bridge/session_choice.h"

namespace ferrox {
namespace {

// The two accounts differ in the last number alone, so a comparison that ignored the end of the
// SID would fail the table.
const char kUser[] = "S-1-5-21-1-2-3-1001";
const char kOther[] = "S-1-5-21-1-2-3-1002";
const char kSystem[] = "S-1-5-18";

// The common starting point: a service in session 0 while the console is session 1. The process
// list stays empty, so each row adds just what it is about.
SessionFacts ServiceCaller() {
  SessionFacts f;
  f.consoleUserKnown = true;
  f.consoleSession = 1;
  f.consoleUserSid = kUser;
  f.callerSid = kSystem;
  f.callerSession = 0;
  return f;
}

TEST(SessionChoice, Table) {
  struct Row {
    const char* name;
    std::function<void(SessionFacts&)> edit;
    bool asUser;
    uint32_t pid;
  } rows[] = {
      {"console user unknown", [](SessionFacts& f) { f.consoleUserKnown = false; f.processes = {{7, 1, kUser, false}}; },
       false, 0},
      {"caller is the console user",
       [](SessionFacts& f) {
         // Process 7 would fit, so a plain start here shows that the caller is compared before the
         // list is searched.
         f.callerSid = kUser;
         f.callerSession = 1;
         f.processes = {{7, 1, kUser, false}};
       },
       false, 0},
      {"same user in another session",
       [](SessionFacts& f) {
         // The SID matches but session 2 is not the console's session 1, so the caller does not
         // count as the console user.
         f.callerSid = kUser;
         f.callerSession = 2;
         f.processes = {{7, 1, kUser, false}};
       },
       true, 7},
      {"service caller: the user's process", [](SessionFacts& f) { f.processes = {{7, 1, kUser, false}}; }, true, 7},
      {"elevated processes are skipped",
       [](SessionFacts& f) { f.processes = {{5, 1, kUser, true}, {7, 1, kUser, false}}; }, true, 7},
      {"other sessions are skipped",
       [](SessionFacts& f) { f.processes = {{5, 2, kUser, false}, {7, 1, kUser, false}}; }, true, 7},
      {"same name is not enough: the SID decides",
       [](SessionFacts& f) { f.processes = {{5, 1, kOther, false}, {7, 1, kUser, false}}; }, true, 7},
      {"unreadable tokens are skipped",
       [](SessionFacts& f) { f.processes = {{5, 1, "", false}, {7, 1, kUser, false}}; }, true, 7},
      {"none fits: plainly", [](SessionFacts& f) { f.processes = {{5, 1, kUser, true}, {6, 2, kUser, false}}; },
       false, 0},
      {"no processes: plainly", [](SessionFacts&) {}, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SessionFacts facts = ServiceCaller();
    row.edit(facts);
    StartChoice choice = ChooseStart(facts);
    EXPECT_EQ(choice.asConsoleUser, row.asUser);
    // Checked for the plain rows too, where the pid has to keep its default of 0.
    EXPECT_EQ(choice.pid, row.pid);
  }
}

TEST(SessionChoice, TheWholeListIsLookedAt) {
  SessionFacts facts = ServiceCaller();
  // Ids 4 to 12000, all elevated, put the one fitting process at place 3001; a search that stops
  // at a fixed number of entries would miss it.
  for (uint32_t pid = 1; pid <= 3000; ++pid) facts.processes.push_back({pid * 4, 1, kUser, true});
  facts.processes.push_back({99999, 1, kUser, false});
  StartChoice choice = ChooseStart(facts);
  EXPECT_TRUE(choice.asConsoleUser);
  EXPECT_EQ(choice.pid, 99999u);
}

}  // namespace
}  // namespace ferrox
