/*
 * Checks how a library name becomes the path to load: a name with a drive is kept as given, other
 * names are joined to the system folder, and an empty name, a missing folder or an overlong result
 * is refused. A table covers narrow strings and the length limit; a short test repeats the rule
 * for wide ones.
 */
#include "common/library_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PathCase {
  const char* why;
  std::string name;
  std::string systemFolder;
  size_t maxLength;
  bool built;
  std::string path;
};

TEST(LibraryPath, FullPathsAsGivenEverythingElseFromTheSystemFolder) {
  const std::string sys = "C:\\Windows\\system32";
  // 3 + 257 = 260 characters, exactly the limit used below; the terminator is not counted.
  const std::string at260 = "C:\\" + std::string(257, 'a');
  // The folder has 19 characters and the separator adds one, so 240 letters join to exactly 260
  // and 241 make 261, which is refused.
  const PathCase cases[] = {
      {"bare name", "lib.dll", sys, 260, true, sys + "\\lib.dll"},
      {"drive path", "D:\\drivers\\lib.dll", sys, 260, true, "D:\\drivers\\lib.dll"},
      {"drive-relative keeps its colon", "D:lib.dll", sys, 260, true, "D:lib.dll"},
      {"relative folder stays below the system folder", "sub\\lib.dll", sys, 260, true, sys + "\\sub\\lib.dll"},
      {"parent folder stays below the system folder", "..\\lib.dll", sys, 260, true, sys + "\\..\\lib.dll"},
      {"empty name", "", sys, 260, false, ""},
      {"bare name without a system folder", "lib.dll", "", 260, false, ""},
      {"full path needs no system folder", "C:\\x.dll", "", 260, true, "C:\\x.dll"},
      {"full path of exactly the limit", at260, sys, 260, true, at260},
      {"full path one past the limit", at260 + "b", sys, 260, false, ""},
      {"joined path past the limit", std::string(260 - sys.size(), 'n'), sys, 260, false, ""},
      {"joined path at the limit", std::string(259 - sys.size(), 'n'), sys, 260, true,
       sys + "\\" + std::string(259 - sys.size(), 'n')},
      {"no limit", std::string(1000, 'n'), sys, common::kNoPathLimit, true, sys + "\\" + std::string(1000, 'n')},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.why);
    // Starts non-empty so that a refused row also proves the output is cleared.
    std::string path = "stale";
    EXPECT_EQ(common::BuildLibraryPath(c.name, c.systemFolder, path, c.maxLength), c.built);
    EXPECT_EQ(path, c.path);
  }
}

TEST(LibraryPath, WideNamesFollowTheSameRule) {
  std::wstring path;
  ASSERT_TRUE(common::BuildLibraryPath<wchar_t>(L"lib.dll", L"C:\\sys", path));
  EXPECT_EQ(path, L"C:\\sys\\lib.dll");
  ASSERT_TRUE(common::BuildLibraryPath<wchar_t>(L"Z:\\x\\lib.dll", L"C:\\sys", path));
  EXPECT_EQ(path, L"Z:\\x\\lib.dll");
}

}  // namespace
