#include "common/platform/block_recycler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/platform/global_memory.h"

namespace {

// Stand-in addresses: the recycler never touches the blocks' bytes.
void* At(uintptr_t n) { return reinterpret_cast<void*>(n * 4096); }

TEST(BlockRecycler, HandsAFreedBlockBackForItsExactSizeOnly) {
  common::BlockRecycler r(100, 10000);
  r.Track(At(1), 500);
  const common::BlockRecycler::Released rel = r.Release(At(1), SIZE_MAX);
  EXPECT_TRUE(rel.keptBlock);
  EXPECT_EQ(rel.count, 0u);
  EXPECT_EQ(r.Take(499), nullptr);
  EXPECT_EQ(r.Take(501), nullptr);
  EXPECT_EQ(r.Take(500), At(1));
  EXPECT_EQ(r.Take(500), nullptr);  // handed out again, not kept twice
  EXPECT_TRUE(r.Release(At(1), SIZE_MAX).keptBlock);
}

TEST(BlockRecycler, BlocksItDidNotHandOutAreFreedForReal) {
  struct Row {
    const char* name;
    size_t bytes;
  };
  const Row rows[] = {{"below the smallest tracked size", 99}, {"above the bytes kept at most", 10001}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    common::BlockRecycler r(100, 10000);
    r.Track(At(1), row.bytes);
    const common::BlockRecycler::Released rel = r.Release(At(1), SIZE_MAX);
    EXPECT_FALSE(rel.keptBlock);
    ASSERT_EQ(rel.count, 1u);
    EXPECT_EQ(rel.toFree[0], At(1));
    EXPECT_EQ(r.KeptBlocks(), 0u);
  }
  common::BlockRecycler r(100, 10000);
  EXPECT_EQ(r.Release(At(7), SIZE_MAX).toFree[0], At(7));  // never tracked
  EXPECT_EQ(r.Release(nullptr, SIZE_MAX).count, 0u);
}

TEST(BlockRecycler, AStaleNoteNeverKeepsABlockUnderItsOldSize) {
  // The block at At(1) was freed past the list and its address reused for
  // a smaller block: the platform's size, or a new note, tells them apart.
  common::BlockRecycler r(100, 10000);
  r.Track(At(1), 5000);
  const common::BlockRecycler::Released smaller = r.Release(At(1), 200);
  EXPECT_FALSE(smaller.keptBlock);
  EXPECT_EQ(smaller.toFree[0], At(1));

  r.Track(At(2), 5000);
  r.Track(At(2), 300);  // handed out again by the platform
  EXPECT_TRUE(r.Release(At(2), 300).keptBlock);
  EXPECT_EQ(r.Take(5000), nullptr);
  EXPECT_EQ(r.Take(300), At(2));
  r.Track(At(2), 50);  // handed out again below the smallest kept size
  EXPECT_FALSE(r.Release(At(2), SIZE_MAX).keptBlock);
}

TEST(BlockRecycler, OldestKeptBlocksMakeRoomByCountAndBytes) {
  // Byte limit: three blocks of 4000 do not fit in 10000.
  common::BlockRecycler bytes(100, 10000);
  for (uintptr_t i = 1; i <= 3; ++i) bytes.Track(At(i), 4000);
  EXPECT_EQ(bytes.Release(At(1), SIZE_MAX).count, 0u);
  EXPECT_EQ(bytes.Release(At(2), SIZE_MAX).count, 0u);
  const common::BlockRecycler::Released third = bytes.Release(At(3), SIZE_MAX);
  EXPECT_TRUE(third.keptBlock);
  ASSERT_EQ(third.count, 1u);
  EXPECT_EQ(third.toFree[0], At(1));
  EXPECT_EQ(bytes.KeptBytes(), 8000u);

  // Count limit: one block more than the list holds.
  const size_t n = common::BlockRecycler::kMaxKept + 1;
  common::BlockRecycler count(1, SIZE_MAX);
  for (uintptr_t i = 1; i <= n; ++i) count.Track(At(i), 100 + i);
  for (uintptr_t i = 1; i < n; ++i) EXPECT_EQ(count.Release(At(i), SIZE_MAX).count, 0u);
  const common::BlockRecycler::Released last = count.Release(At(n), SIZE_MAX);
  ASSERT_EQ(last.count, 1u);
  EXPECT_EQ(last.toFree[0], At(1));
  EXPECT_EQ(count.Take(101), nullptr);
  EXPECT_EQ(count.Take(100 + n), At(n));

  void* drained[common::BlockRecycler::kMaxKept];
  EXPECT_EQ(count.Drain(drained), n - 2);
  EXPECT_EQ(drained[0], At(2));
  EXPECT_EQ(count.KeptBlocks(), 0u);
  EXPECT_EQ(count.KeptBytes(), 0u);
}

TEST(BlockRecycler, PlatformHeapReusesALargeBlockZeroFilledWhenAsked) {
  common::GlobalMemory& heap = common::MemorySeam().Platform();
  const size_t bytes = 3 * 1024 * 1024 + 5;
  auto* first = static_cast<unsigned char*>(heap.Allocate(bytes, false));
  ASSERT_NE(first, nullptr);
  std::memset(first, 0xA5, bytes);
  ASSERT_TRUE(heap.Free(first));
  auto* again = static_cast<unsigned char*>(heap.Allocate(bytes, true));
  ASSERT_EQ(again, first);
  const std::vector<unsigned char> zeros(bytes, 0);
  EXPECT_EQ(std::memcmp(again, zeros.data(), bytes), 0);
  // While the block is handed out, a request of its size gets another.
  void* other = heap.Allocate(bytes, false);
  EXPECT_NE(other, again);
  EXPECT_TRUE(heap.Free(other));
  EXPECT_TRUE(heap.Free(again));
}

}  // namespace
