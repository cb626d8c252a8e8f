/*
 * Checks how a library name becomes the path to load: a name with a colon is used as given, and
 * one without is joined to the system directory. It works on strings alone and touches no files.
 */
#include "render/backend/bindings/job_library_path.h"

#include <gtest/gtest.h>

#include <string>

namespace chromel {
namespace {

TEST(LibraryPath, BareNamesComeFromTheSystemDirectoryOnly) {
  const std::string system = "C:\\windows\\system32";
  struct Case {
    const char* name;
    const char* libraryName;
    const char* systemDirectory;
    bool ok;
    std::string path;
  };
  // Leaves room for the directory and one backslash, so the joined path is exactly kMaxLibraryPath
  // characters long. One more "n" goes over.
  const std::string longName(kMaxLibraryPath - system.size() - 1, 'n');
  const std::string tooLongName = longName + "n";
  // The drive prefix takes 2 of the characters, so this path meets the same limit without any
  // joining.
  const std::string colonPath = "D:" + std::string(kMaxLibraryPath - 2, 'p');
  const std::string tooLongColonPath = colonPath + "p";
  const Case cases[] = {
      {"bare name", "lib.dll", system.c_str(), true, system + "\\lib.dll"},
      {"relative folder", "sub\\lib.dll", system.c_str(), true, system + "\\sub\\lib.dll"},
      {"drive path as given", "C:\\drivers\\lib.dll", system.c_str(), true, "C:\\drivers\\lib.dll"},
      {"any colon counts", "lib:1", system.c_str(), true, "lib:1"},
      {"null name", nullptr, system.c_str(), false, ""},
      {"no system directory", "lib.dll", "", false, ""},
      {"joined path at the limit", longName.c_str(), system.c_str(), true, system + "\\" + longName},
      {"joined path over the limit", tooLongName.c_str(), system.c_str(), false, ""},
      {"drive path at the limit", colonPath.c_str(), system.c_str(), true, colonPath},
      {"drive path over the limit", tooLongColonPath.c_str(), system.c_str(), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts out filled, so the refused rows prove that the path is emptied on failure.
    std::string path = "stale";
    EXPECT_EQ(BuildJobLibraryPath(c.libraryName, c.systemDirectory, path), c.ok);
    EXPECT_EQ(path, c.path);
  }
}

}  // namespace
}  // namespace chromel
