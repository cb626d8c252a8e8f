/*
 * Checks that a file comes back whole in a heap block with its size, that each failure gives null,
 * size 0 and a reason, and that FileHolder keeps one file at a time. Files are written to
 * temporary paths and removed with their scope. Tests that count blocks put their own heap in the
 * memory seam, which has to stay in place until the last block is freed.
 */
#include "render/backend/bindings/read_whole_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/win32/unique_handle.h"
#include "common/platform/global_memory.h"
#include "render/backend/bindings/service_table.h"
#include "testing/harness/chromel/stand_in_support.h"

namespace chromel {
namespace {

using caller::AnsiPath;

class TempFile {
 public:
  explicit TempFile(const std::string& bytes) : path_(AnsiPath(fixtures::TempFilePath(L".bin"))) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are on file
    // before a test opens it. Binary mode keeps line ends unchanged.
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~TempFile() { ::DeleteFileA(path_.c_str()); }
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

TEST(ReadWholeFile, ReadsEveryByte) {
  // The explicit length of 10 keeps the zero byte and what follows it; without it the string would
  // end at "tone".
  std::string content("tone\0curve", 10);
  TempFile file(content);
  uint32_t size = 0;
  void* block = ReadWholeFile(file.path(), &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(block), size), content);
  EXPECT_EQ(SvcFree(block), 1);
}

TEST(ReadWholeFile, Failures) {
  TempFile empty("");
  TempFile locked("locked");
  // This handle lets others read, yet the read must still fail because ReadWholeFile asks for the
  // file unshared.
  const common::UniqueFile holder(
      ::CreateFileA(locked.path(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(holder);
  std::string missing = std::string(empty.path()) + ".missing";
  struct Case {
    const char* name;
    const char* path;
    const char* reason;
  };
  // An empty file reports the allocation reason, in line with SvcAlloc giving null for 0 bytes.
  const Case cases[] = {
      {"missing file", missing.c_str(), "failed to open file"},
      {"null path", nullptr, "failed to open file"},
      {"opened elsewhere: no sharing", locked.path(), "failed to open file"},
      {"empty file", empty.path(), "failed to allocate memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t size = 5;
    const char* reason = nullptr;
    EXPECT_EQ(ReadWholeFile(c.path, &size, &reason), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_STREQ(reason, c.reason);
  }
}

TEST(ReadWholeFile, AllocationFailure) {
  TempFile file("data");
  common::FailPointMemory heap;
  heap.failAllocation = 1;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), heap);
  const char* reason = nullptr;
  // The size pointer may be null even when a reason is wanted.
  EXPECT_EQ(ReadWholeFile(file.path(), nullptr, &reason), nullptr);
  EXPECT_STREQ(reason, "failed to allocate memory");
  EXPECT_EQ(heap.live, 0);
}

TEST(FileHolder, LoadsOnceAndReleases) {
  TempFile file("abc");
  common::FailPointMemory heap;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), heap);
  {
    FileHolder holder;
    EXPECT_EQ(holder.Load(nullptr), 0);
    EXPECT_EQ(holder.Load(file.path()), 1);
    EXPECT_TRUE(holder.loaded());
    EXPECT_EQ(holder.size(), 3u);
    EXPECT_EQ(holder.Load(file.path()), 0);  // already loaded
    holder.Release();
    EXPECT_FALSE(holder.loaded());
    EXPECT_EQ(holder.data(), nullptr);
    // Loading works again after Release. This block is left for the destructor, and the heap count
    // after the scope shows that it was freed.
    EXPECT_EQ(holder.Load(file.path()), 1);
  }
  EXPECT_EQ(heap.live, 0);
}

}  // namespace
}  // namespace chromel
