// Where the console user's name comes from on each kind of system, and the
// product-suite list read within its real size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/query64/bridge/user_source.h"

namespace ferrox {
namespace {

// Within each row that reaches a check, the two stub answers differ, so asking the wrong check
// would give the wrong source as well as wrong counts. For 5.0 with a passing suite check, the
// terminal-server stub says false, which would lead to kLogonDefaults.
TEST(UserSource, ByVersion) {
  struct Row {
    const char* name;
    OsVersion version;
    bool suiteCheck;
    bool terminalServer;
    UserSource expected;
    int suiteChecks;     // how often the 5.0 check ran
    int serverChecks;    // how often the product suites were read
  } rows[] = {
      {"9x platform", {false, 4, 10}, true, true, UserSource::kNone, 0, 0},
      {"version 10", {true, 10, 0}, false, false, UserSource::kConsoleSession, 0, 0},
      {"version 6.0", {true, 6, 0}, false, false, UserSource::kConsoleSession, 0, 0},
      {"version 5.2", {true, 5, 2}, false, false, UserSource::kOwnSession, 0, 0},
      {"version 5.1", {true, 5, 1}, false, false, UserSource::kOwnSession, 0, 0},
      {"version 5.0, suite check passes", {true, 5, 0}, true, false, UserSource::kOwnSession, 1, 0},
      {"version 5.0, suite check fails", {true, 5, 0}, false, true, UserSource::kLogonDefaults, 1, 0},
      {"version 4, terminal server", {true, 4, 0}, false, true, UserSource::kOwnSession, 0, 1},
      {"version 4, no terminal server", {true, 4, 0}, true, false, UserSource::kLogonDefaults, 0, 1},
      {"version 3.51", {true, 3, 51}, true, false, UserSource::kLogonDefaults, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Declared inside the loop so that each row counts from zero; the lambdas below capture these
    // by reference.
    int suiteChecks = 0, serverChecks = 0;
    UserSource source = ChooseUserSource(
        row.version, [&] { ++suiteChecks; return row.suiteCheck; },
        [&] { ++serverChecks; return row.terminalServer; });
    EXPECT_EQ(source, row.expected);
    // A count of 0 matters as much as the result: it proves that versions which don't need a check
    // never call it.
    EXPECT_EQ(suiteChecks, row.suiteChecks);
    EXPECT_EQ(serverChecks, row.serverChecks);
  }
}

// Covers both ways a string can end, at a zero or at the value's size, and the ways a name can
// nearly match.
TEST(UserSource, MultiStringHasTheExactName) {
  using namespace std::string_literals;
  struct Row {
    const char* name;
    // The s literals keep embedded zeros, which a plain C string would lose at the first one:
    // "alone" holds 17 bytes, 15 characters and two zeros.
    std::string bytes;
    bool expected;
  } rows[] = {
      {"alone", "Terminal Server\0\0"s, true},
      {"among others", "Small Business\0Terminal Server\0Enterprise\0\0"s, true},
      {"last without its zero", "Enterprise\0Terminal Server"s, true},
      {"prefix of a longer name", "Terminal Server X\0\0"s, false},
      {"longer name cut by the value's end", "Terminal Serve"s, false},
      {"other letter case", "terminal server\0\0"s, false},
      {"after the list's end", "Enterprise\0\0Terminal Server\0\0"s, false},
      {"empty list", "\0"s, false},
      {"no bytes", ""s, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A copy of exactly the value's bytes, so that a read past them shows.
    std::vector<uint8_t> bytes(row.bytes.begin(), row.bytes.end());
    // For "no bytes" the pointer may be null, which works because the size is tested before the
    // first read.
    EXPECT_EQ(MultiStringHas(bytes.data(), bytes.size(), "Terminal Server"), row.expected);
  }
}

}  // namespace
}  // namespace ferrox
