/*
 * Checks the service functions and their places in the table. Allocation tests put a counting heap
 * in the memory seam, which can be told to fail a chosen call. The log test captures standard
 * output to see exactly what was written.
 */
#include "render/backend/bindings/service_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/platform/global_memory.h"

namespace chromel {
namespace {

// The extension reaches these functions by position, so a swapped or dropped slot would call the
// wrong one.
TEST(ServiceTable, EntriesInTheOrderTheExtensionExpects) {
  const ServiceTable& table = Services();
  EXPECT_EQ(table.alloc, &SvcAlloc);
  EXPECT_EQ(table.none1, nullptr);
  EXPECT_EQ(table.free, &SvcFree);
  EXPECT_EQ(table.copy, &SvcCopy);
  EXPECT_EQ(table.move, &SvcMove);
  EXPECT_EQ(table.fill, &SvcFill);
  EXPECT_EQ(table.countLeadingZeros, &SvcCountLeadingZeros);
  EXPECT_EQ(table.countTrailingZeros, &SvcCountTrailingZeros);
  for (const void* none : table.none8) EXPECT_EQ(none, nullptr);
  EXPECT_EQ(table.log, &SvcLog);
}

TEST(ServiceTable, CountsZeroBytes) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t leading;
    uint32_t trailing;
  };
  const Case cases[] = {
      {"ten zeros", std::vector<uint8_t>(10, 0), 10, 10},
      {"zero zero five", {0, 0, 5}, 2, 0},
      {"five zero zero", {5, 0, 0}, 0, 2},
      {"none", {1, 2, 3}, 0, 0},
      {"empty", {}, 0, 0},
      {"one zero", {0}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t n = static_cast<uint32_t>(c.bytes.size());
    // For the empty row data() may be null, which is fine because a count of 0 reads nothing.
    EXPECT_EQ(SvcCountLeadingZeros(c.bytes.data(), n), c.leading);
    EXPECT_EQ(SvcCountTrailingZeros(c.bytes.data(), n), c.trailing);
  }
}

TEST(ServiceTable, CountStopsAtTheCountGiven) {
  // The 7 lies past the 3 bytes counted. The trailing count starts at bytes[2], not at the end of
  // the array.
  const uint8_t bytes[] = {0, 0, 0, 0, 7};
  EXPECT_EQ(SvcCountLeadingZeros(bytes, 3), 3u);
  EXPECT_EQ(SvcCountTrailingZeros(bytes, 3), 3u);
}

TEST(ServiceTable, AllocatesZeroFilledBlocksFromTheHeapSeam) {
  common::FailPointMemory heap;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), heap);
  EXPECT_EQ(SvcAlloc(0), nullptr);
  // The request for 0 bytes was answered without asking the heap.
  EXPECT_EQ(heap.allocations, 0);
  uint8_t* block = static_cast<uint8_t*>(SvcAlloc(64));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(SvcCountLeadingZeros(block, 64), 64u);
  EXPECT_EQ(heap.live, 1);
  EXPECT_EQ(SvcFree(block), 1);
  EXPECT_EQ(heap.live, 0);
  EXPECT_EQ(SvcFree(nullptr), 1);

  // Points at the next allocation, whatever the number so far. Only that one fails, so the request
  // after it gets a block.
  heap.failAllocation = heap.allocations + 1;
  EXPECT_EQ(SvcAlloc(16), nullptr);
  void* kept = SvcAlloc(16);
  // The next free is refused, and SvcFree must report that as 0.
  heap.failFree = heap.frees + 1;
  EXPECT_EQ(SvcFree(kept), 0);
}

TEST(ServiceTable, CopyMoveAndFillReturnTheirTarget) {
  char buffer[8] = "abcdefg";
  // Source and target overlap: "abcde" moves one place right over "bcdef", leaving the first "a"
  // and the "g" untouched.
  EXPECT_EQ(SvcMove(buffer + 1, buffer, 5), buffer + 1);
  EXPECT_STREQ(buffer, "aabcdeg");
  char copy[8] = {};
  // All 8 bytes are copied, so the terminator comes along.
  EXPECT_EQ(SvcCopy(copy, buffer, 8), copy);
  EXPECT_STREQ(copy, "aabcdeg");
  EXPECT_EQ(SvcFill(copy, 'z', 3), copy);
  EXPECT_STREQ(copy, "zzzcdeg");
}

TEST(ServiceTable, LogWritesUpToTheLimitAndDropsLongerMessages) {
  std::string limit(kSvcLogLimit, 'x');
  testing::internal::CaptureStdout();
  SvcLog("%s=%d", "value", 7);
  SvcLog("%s", limit.c_str());
  // One character over the limit, 1025 in all, so the whole message is dropped instead of being
  // cut.
  SvcLog("%s!", limit.c_str());
  std::string out = testing::internal::GetCapturedStdout();
  // The first two messages stand side by side because SvcLog adds no line end.
  EXPECT_EQ(out, "value=7" + limit);
}

}  // namespace
}  // namespace chromel
