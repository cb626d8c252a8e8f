// The main of every test program. Test programs hold the tests of a whole
// subsystem; each ctest entry runs the tests of its own sources only:
//   <program> --project_sources=<path>,<path>,...
// selects the tests whose TEST macro sits in one of those files (paths
// relative to the source root). Without the option, or with an explicit
// --gtest_filter, GoogleTest's own selection applies.
//   <program> --project_check_sets=<paths>|<paths>|...
// checks that every test of the program belongs to exactly one of the sets
// (a test defined outside its set's sources would silently never run).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#include "testing/harness/crash/crash_report.h"
#include "testing/harness/spooler/print_backend.h"
#endif

namespace {

constexpr char kSourcesOption[] = "--project_sources=";
constexpr char kCheckOption[] = "--project_check_sets=";

std::vector<std::string> Split(const std::string& text, char separator = ',') {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// True when `file` (as the compiler saw it: relative to the source root, as
// the build maps it, or absolute, or relative to the build folder) names the
// source-root-relative `source`.
bool SameSource(std::string file, const std::string& source) {
  for (char& c : file) {
    if (c == '\\') c = '/';
  }
  if (file.size() < source.size()) return false;
  if (file.compare(file.size() - source.size(), source.size(), source) != 0) return false;
  return file.size() == source.size() || file[file.size() - source.size() - 1] == '/';
}

// Every test of the named sources, as a GoogleTest filter; false when no
// test is defined there (a wrong list must not pass by running nothing).
bool FilterFor(const std::vector<std::string>& sources, std::string& filter) {
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  size_t count = 0;
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& info = *suite.GetTestInfo(t);
      for (const std::string& source : sources) {
        if (!SameSource(info.file(), source)) continue;
        if (count++) filter += ':';
        filter += std::string(info.test_suite_name()) + "." + info.name();
        break;
      }
    }
  }
  return count > 0;
}

bool InSet(const testing::TestInfo& info, const std::vector<std::string>& sources) {
  for (const std::string& source : sources) {
    if (SameSource(info.file(), source)) return true;
  }
  return false;
}

int CheckSets(const std::string& text) {
  std::vector<std::vector<std::string>> sets;
  for (const std::string& set : Split(text, '|')) sets.push_back(Split(set));
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  int faults = 0;
  int tests = 0;
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& info = *suite.GetTestInfo(t);
      int owners = 0;
      for (const auto& set : sets) owners += InSet(info, set) ? 1 : 0;
      ++tests;
      if (owners == 1) continue;
      ++faults;
      std::fprintf(stderr, "%s.%s (%s) is in %d test sets\n", info.test_suite_name(), info.name(), info.file(),
                   owners);
    }
  }
  std::printf("%d tests in %zu sets, %d faults\n", tests, sets.size(), faults);
  return faults ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  harness_crash::ReportCrashes();
  harness_spooler::LoadPrintBackend();
#endif
  std::vector<char*> args;
  std::string sources;
  bool explicitFilter = false;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], kCheckOption, sizeof kCheckOption - 1) == 0) {
      testing::InitGoogleMock(&argc, argv);
      return CheckSets(argv[i] + sizeof kCheckOption - 1);
    }
    if (std::strncmp(argv[i], kSourcesOption, sizeof kSourcesOption - 1) == 0) {
      sources = argv[i] + sizeof kSourcesOption - 1;
      continue;
    }
    if (std::strncmp(argv[i], "--gtest_filter", 14) == 0 ||
        std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0) {
      explicitFilter = true;
    }
    args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  testing::InitGoogleMock(&count, args.data());
  if (!sources.empty() && !explicitFilter) {
    std::string filter;
    if (!FilterFor(Split(sources), filter)) {
      std::fprintf(stderr, "no test is defined in %s\n", sources.c_str());
      return 1;
    }
    GTEST_FLAG_SET(filter, filter);
  }
  return RUN_ALL_TESTS();
}
