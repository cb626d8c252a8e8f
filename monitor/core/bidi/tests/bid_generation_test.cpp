/*
 * Runs JudgeBidGeneration over a table of names, versions and library files and compares the
 * generation it returns.
 */
#include <gtest/gtest.h>

#include <string>

#include "monitor/core/bidi/bid_generation.h"

namespace pellark {
namespace {

// The rows fix the precedence. A missing driver or printer name gives 1 whatever else is set. A
// version other than 0 then decides alone, with values above 4 counted as 4, so version 1 beside
// DUOAPI4.DLL gives 1. The file name matters only at version 0.
TEST(BidGeneration, FromVersionThenFileName) {
  struct Row {
    const char* name;
    std::wstring driver, printer;
    uint32_t version;
    std::wstring file;
    int expected;
  } rows[] = {
      {"no driver name", L"", L"P", 4, L"DUOAPI4.DLL", 1},
      {"no printer name", L"D", L"", 4, L"DUOAPI4.DLL", 1},
      {"version 2", L"D", L"P", 2, L"DUOAPI4.DLL", 2},
      {"version 3", L"D", L"P", 3, L"", 3},
      {"version 4", L"D", L"P", 4, L"", 4},
      {"version 7", L"D", L"P", 7, L"", 4},
      {"version 0xFFFFFFFF is above 4 unsigned", L"D", L"P", 0xFFFFFFFFu, L"", 4},
      {"version 1", L"D", L"P", 1, L"DUOAPI4.DLL", 1},
      {"no version: DUOAPI3.DLL", L"D", L"P", 0, L"DUOAPI3.DLL", 3},
      {"no version: DUOAPI4 in a path", L"D", L"P", 0, L"C:\\x\\DUOAPI4.DLL", 4},
      {"no version: DUOAPI2", L"D", L"P", 0, L"DUOAPI2.DLL", 2},
      {"no version: 4 before 3", L"D", L"P", 0, L"DUOAPI3-DUOAPI4.DLL", 4},
      {"letter case counts", L"D", L"P", 0, L"duoapi3.dll", 1},
      {"no version, no file", L"D", L"P", 0, L"", 1},
      {"plain DUOAPI.DLL", L"D", L"P", 0, L"DUOAPI.DLL", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(JudgeBidGeneration(r.driver, r.printer, r.version, r.file), r.expected);
  }
}

}  // namespace
}  // namespace pellark
