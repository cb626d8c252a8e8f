// A test program's main loads the print backend before its tests run
// (print_backend.h): the backend's library is in the process at the first
// test, before anything here called the spooler.
#include <windows.h>

#include <gtest/gtest.h>

TEST(PrintBackend, LoadedBeforeTheFirstTestRuns) {
  EXPECT_NE(::GetModuleHandleW(L"localspl.dll"), nullptr)
      << "the program's threads would make its first spooler calls, and race to load the backend";
}
