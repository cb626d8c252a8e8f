/*
 * Checks ResourceModules with real DLLs that are built for each test and hold nothing but
 * resources. Each test writes its files, loads them by path, and compares the bytes found or the
 * failure. Loaders live in inner scopes or throw, so the files are unloaded before they are
 * deleted.
 */
#include "render/backend/bindings/resource_modules.h"

#include <gtest/gtest.h>

#include "testing/harness/chromel/stand_in_support.h"
#include "render/backend/core/job_error.h"

namespace chromel {
namespace {

using testing_support::IsLoaded;
using caller::AnsiPath;

// A resource-only DLL written for the test, deleted with the scope.
class FixtureModule {
 public:
  // path_ is converted from widePath_, which therefore has to be declared first. A failed write
  // does not throw; the test must check ok() before using the path.
  explicit FixtureModule(const fixtures::ResourceLibraryBuilder& builder)
      : widePath_(fixtures::TempFilePath(L".dll")), path_(AnsiPath(widePath_)) {
    ok_ = builder.WriteDll(widePath_, &error_);
  }
  // Windows refuses to delete a DLL that is still loaded, so any loader must be gone by now.
  ~FixtureModule() { ::DeleteFileA(path_.c_str()); }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  const char* path() const { return path_.c_str(); }

 private:
  std::wstring widePath_;
  std::string path_;
  std::string error_;
  bool ok_ = false;
};

std::vector<uint8_t> Found(const ResourceModules& modules, uint32_t id, uint32_t type) {
  common::ResourceBytes bytes;
  if (!modules.FindResourceBytes(id, type, bytes)) return {};
  // Copies the bytes out, so the result stays valid after the modules are unloaded. An empty
  // vector stands for not found.
  return std::vector<uint8_t>(bytes.data, bytes.data + bytes.size);
}

TEST(ResourceModules, FirstModuleWinsInTheEnvironmentsOrder) {
  fixtures::ResourceLibraryBuilder a, b;
  // Both libraries hold 20000 with different bytes, while 20050 is only in the second, so the
  // results show which module answered.
  a.Add(3000, 20000, {0xA1, 0xA2});
  b.Add(3000, 20000, {0xB1});
  b.Add(3000, 20050, {0xB2, 0xB3, 0xB4});
  FixtureModule first(a), second(b);
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(second.ok()) << second.error();
  {
    const char* names[] = {first.path(), second.path()};
    ResourceModules modules(names, 2);
    EXPECT_EQ(Found(modules, 20000, 3000), (std::vector<uint8_t>{0xA1, 0xA2}));
    EXPECT_EQ(Found(modules, 20050, 3000), (std::vector<uint8_t>{0xB2, 0xB3, 0xB4}));
    EXPECT_TRUE(Found(modules, 20000, 2000).empty());
    EXPECT_TRUE(Found(modules, 21000, 3000).empty());
  }
  {
    // The same files in reverse order: now the second library's single byte wins.
    const char* names[] = {second.path(), first.path()};
    ResourceModules modules(names, 2);
    EXPECT_EQ(Found(modules, 20000, 3000), std::vector<uint8_t>{0xB1});
  }
  EXPECT_FALSE(IsLoaded(first.path()));
  EXPECT_FALSE(IsLoaded(second.path()));
}

TEST(ResourceModules, AModuleThatDoesNotLoadFailsTheWholeSet) {
  fixtures::ResourceLibraryBuilder a;
  a.Add(3000, 20000, {1});
  FixtureModule first(a);
  ASSERT_TRUE(first.ok()) << first.error();
  std::string missing = std::string(first.path()) + ".missing.dll";
  const char* names[] = {first.path(), missing.c_str()};
  EXPECT_THROW(ResourceModules modules(names, 2), TextException);
  // The first library did load before the second failed, so the throwing constructor must have
  // released it.
  EXPECT_FALSE(IsLoaded(first.path()));
}

}  // namespace
}  // namespace chromel
