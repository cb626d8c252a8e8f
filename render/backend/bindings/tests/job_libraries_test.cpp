#include "render/backend/bindings/job_libraries.h"

#include <gtest/gtest.h>

#include "common/platform/global_memory.h"
#include "render/backend/core/job_error.h"
#include "testing/harness/chromel/stand_in_support.h"

namespace chromel {
namespace {

using testing_support::IsLoaded;
using caller::AnsiPath;
using testing_support::PrivateCopy;
using testing_support::StandInPath;

// The text of the exception the loader throws, or "" when it throws none.
std::string LoadFailure(const char* const* names, int32_t count) {
  // Only TextException becomes a text; any other exception escapes and fails the calling test. The
  // loader is destroyed before the caller goes on, so a successful load leaves nothing open.
  try {
    JobLibraries loader(names, count);
    return "";
  } catch (const TextException& e) {
    return e.text();
  }
}

std::string FileNameOf(HMODULE module) {
  char path[MAX_PATH];
  // The returned length leaves out the terminator and is 0 on failure, which gives an empty
  // string.
  DWORD n = ::GetModuleFileNameA(module, path, MAX_PATH);
  return std::string(path, n);
}

TEST(JobLibraries, LoadsFullPathsAndCountsFromOne) {
  std::string first = StandInPath("standin_pass.dll");
  std::string second = StandInPath("standin_extension.dll");
  const char* names[] = {first.c_str(), second.c_str()};
  JobLibraries loader(names, 2);
  EXPECT_EQ(loader.count(), 2);
  // Positions outside 1 to count() answer null, here 0 and 3.
  EXPECT_EQ(loader.GetModule(0), nullptr);
  // GetModuleHandleA finds a module that is already loaded and adds no reference, so this check
  // does not keep the library open.
  EXPECT_EQ(loader.GetModule(1), ::GetModuleHandleA(first.c_str()));
  EXPECT_EQ(loader.GetModule(2), ::GetModuleHandleA(second.c_str()));
  EXPECT_EQ(loader.GetModule(3), nullptr);
  EXPECT_STREQ(loader.name(2), second.c_str());
}

// A job keeps its bindings past the call that named their libraries: the
// loader must not point into the caller's texts.
TEST(JobLibraries, KeepsItsOwnCopiesOfTheNames) {
  const std::string pass = StandInPath("standin_pass.dll");
  const std::string extension = StandInPath("standin_extension.dll");
  std::string callerArray = pass;
  std::string callerSingle = extension;
  const char* names[] = {callerArray.c_str()};
  JobLibraries loader(names, 1);
  JobLibraries single(callerSingle.c_str());

  // Overwriting at the same length reuses the caller's buffers, so a loader that had kept the
  // pointers would now show a row of x or y.
  callerArray.assign(callerArray.size(), 'x');
  callerSingle.assign(callerSingle.size(), 'y');
  EXPECT_STREQ(loader.name(1), pass.c_str());
  EXPECT_STREQ(single.name(1), extension.c_str());
  EXPECT_NE(loader.name(1), names[0]);
  EXPECT_EQ(loader.name(2), nullptr);
}

TEST(JobLibraries, FreesItsLibrariesWhenDestroyed) {
  PrivateCopy copy("standin_pass.dll");
  ASSERT_TRUE(copy.ok());
  const char* names[] = {copy.path().c_str()};
  {
    JobLibraries loader(names, 1);
    EXPECT_TRUE(IsLoaded(copy.path()));
  }
  EXPECT_FALSE(IsLoaded(copy.path()));
}

TEST(JobLibraries, BareNameIsLookedUpInTheSystemDirectoryOnly) {
  // The stand-in sits beside the test program, which is also the current
  // directory: a bare name must still not find it there.
  const char* bare[] = {"standin_pass.dll"};
  EXPECT_EQ(LoadFailure(bare, 1), kLoadLibraryException);

  char systemDirectory[MAX_PATH];
  ASSERT_NE(::GetSystemDirectoryA(systemDirectory, MAX_PATH), 0u);
  // The process id keeps test programs running at the same time from using the same file.
  std::string unique = "standin_sys_" + std::to_string(::GetCurrentProcessId()) + ".dll";
  std::string inSystem = std::string(systemDirectory) + "\\" + unique;
  // The test needs the right to write to the system directory and stops here without it.
  ASSERT_TRUE(::CopyFileA(StandInPath("standin_pass.dll").c_str(), inSystem.c_str(), FALSE));
  {
    // The scope unloads the library before the file is deleted, since Windows does not delete a
    // DLL that is still loaded.
    const char* names[] = {unique.c_str()};
    JobLibraries loader(names, 1);
    ASSERT_NE(loader.GetModule(1), nullptr);
    EXPECT_EQ(FileNameOf(loader.GetModule(1)), inSystem);
  }
  ::DeleteFileA(inSystem.c_str());

  const char* system[] = {"version.dll"};
  JobLibraries loader(system, 1);
  // rfind with position 0 can match only at the start, so a result of 0 means the module's path
  // begins with the system directory.
  EXPECT_EQ(FileNameOf(loader.GetModule(1)).rfind(systemDirectory, 0), 0u);
}

TEST(JobLibraries, AFailedLoadFreesTheLibrariesLoadedBeforeIt) {
  PrivateCopy first("standin_pass.dll");
  ASSERT_TRUE(first.ok());
  std::string missing = first.path() + ".missing.dll";
  const char* names[] = {first.path().c_str(), missing.c_str()};
  // The destructor of an object whose constructor throws does not run, so the failing load itself
  // has to give back the first library.
  EXPECT_EQ(LoadFailure(names, 2), kLoadLibraryException);
  EXPECT_FALSE(IsLoaded(first.path()));
}

TEST(JobLibraries, RefusesBadNames) {
  // 3 + 300 + 4 = 307 characters.
  std::string tooLong = "C:\\" + std::string(300, 'x') + ".dll";
  struct Case {
    const char* name;
    const char* libraryName;
  };
  const Case cases[] = {
      {"null name", nullptr},
      {"path over 260 characters", tooLong.c_str()},
      {"missing file", "C:\\nowhere\\missing.dll"},
      {"empty name", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char* names[] = {c.libraryName};
    EXPECT_EQ(LoadFailure(names, 1), kLoadLibraryException);
  }
  // A null array with a count of 1 is refused with the same text, whereas the next test passes
  // null with a count of 0 and succeeds.
  EXPECT_EQ(LoadFailure(nullptr, 1), kLoadLibraryException);
}

TEST(JobLibraries, NoNamesLoadNothing) {
  JobLibraries loader(nullptr, 0);
  EXPECT_EQ(loader.count(), 0);
  EXPECT_EQ(loader.GetModule(1), nullptr);
}

TEST(JobLibraries, HandleArrayAllocationFailure) {
  common::FailPointMemory heap;
  // Allocations count from 1, so the very first one fails.
  heap.failAllocation = 1;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), heap);
  PrivateCopy copy("standin_pass.dll");
  const char* names[] = {copy.path().c_str()};
  EXPECT_EQ(LoadFailure(names, 1), kMemoryAllocationException);
  EXPECT_FALSE(IsLoaded(copy.path()));
  // Nothing may stay allocated on the test heap after the throw.
  EXPECT_EQ(heap.live, 0);
}

}  // namespace
}  // namespace chromel
