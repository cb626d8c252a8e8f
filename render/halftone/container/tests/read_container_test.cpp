/*
 * Checks how ReadContainer tells packed resources from plain ones, unpacks them into a buffer
 * owned by the UnpackContext, and reports damage. Containers come from the fixture encoder or are
 * put together by Header, and most tests go through Read, which copies the output before a later
 * call can overwrite it. The last tests replace the global memory seam to see that contexts start
 * clean, that each stage of creation, reading and release reports its own failure, and that blocks
 * are not leaked.
 */
#include "render/halftone/container/read_container.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/platform/global_memory.h"
#include "render/halftone/container/container_format.h"
#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/color_tables.h"
#include "testing/harness/dithra/test_support.h"
#include "testing/fixtures/container/container_encoder.h"

namespace dithra {
namespace {

using MemoryOverride = common::SeamSlot<common::GlobalMemory>::Override;
using fixtures::kPackedColorTable;
using fixtures::kPackedData;

// Lays out the 16 bytes before the bit data: seven signature bytes, the kind at offset 7, the
// packed length at 8 and the unpacked size at 12, both little-endian. The packed length counts
// from offset 12, so it includes the four bytes of the unpacked size, which is also the byte count
// that opens the stream.
std::vector<uint8_t> Header(uint8_t kind, uint32_t packedLength, uint32_t unpackedSize) {
  std::vector<uint8_t> h = {0x7A, 0xCF, 0x86, 0x5C, 0x7D, 0x90, 0x3C, kind};
  for (uint32_t v : {packedLength, unpackedSize}) {
    for (int i = 0; i < 4; ++i) h.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  return h;
}

// Drops spare capacity so that a read past the last byte leaves the heap block, where a sanitizer
// can see it. The standard treats shrink_to_fit as a request, not a guarantee.
std::vector<uint8_t> Exact(std::vector<uint8_t> v) {
  v.shrink_to_fit();
  return v;
}

// On a failure code the other fields keep their zero or empty values, so tests have to check the
// code before they rely on them.
struct Result {
  uint32_t code;
  std::vector<uint8_t> data;
  bool handedOnAsIs;
  uint32_t unpacked;
};

// The bytes are copied because the returned pointer may lead into the context's output buffer,
// which the next read reuses. Comparing that pointer with the input shows whether the resource was
// passed through without a copy.
Result Read(UnpackContext* ctx, const std::vector<uint8_t>& resource) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  Result r{};
  r.code = ReadContainer(ctx, resource.data(), resource.size(), &data, &size);
  if (r.code == kOk) {
    r.data.assign(data, data + size);
    r.handedOnAsIs = data == resource.data();
    r.unpacked = ctx->unpacked;
  }
  return r;
}

// Without all seven signature bytes and a known kind, the input counts as plain data and is
// returned with kOk. Once the kind B9 has been seen, a short header is damage instead, as
// RefusesDamagedContainersWithoutReadingPastThem shows.
TEST(ReadContainer, HandsOnWhatIsNotAContainer) {
  std::vector<uint8_t> sig = Header(0xB9, 0, 0);
  auto withKind = [&](uint8_t kind) {
    std::vector<uint8_t> v = Header(kind, 4, 3);
    v.insert(v.end(), {1, 2, 3, 4});
    return v;
  };
  struct Row {
    std::string name;
    std::vector<uint8_t> resource;
  } rows[] = {
      {"a raw 12-byte table", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"kind B8", withKind(0xB8)},
      {"kind BB", withKind(0xBB)},
      {"the signature cut to seven bytes", std::vector<uint8_t>(sig.begin(), sig.begin() + 7)},
      {"one byte", {0x7A}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto ctx = dithra_test::CreateContext();
    std::vector<uint8_t> resource = Exact(r.resource);
    Result got = Read(ctx.get(), resource);
    ASSERT_EQ(got.code, kOk);
    EXPECT_TRUE(got.handedOnAsIs);
    EXPECT_EQ(got.data, resource);
    EXPECT_EQ(got.unpacked, 0u);
  }
}

TEST(ReadContainer, UnpacksDataAndColourTables) {
  std::vector<uint8_t> data = dithra_test::RandomBytes(5000, 4, 8);
  auto ctx = dithra_test::CreateContext();
  Result got = Read(ctx.get(), Exact(fixtures::PackContainer(data, kPackedData)));
  ASSERT_EQ(got.code, kOk);
  EXPECT_EQ(got.data, data);
  EXPECT_EQ(got.unpacked, 1u);
  EXPECT_EQ(ctx->lastSize, 5000u);

  dithra_test::Grid g{4, 3, 3, 3};
  std::vector<uint8_t> planar = dithra_test::FixedTable(g);
  got = Read(ctx.get(), Exact(fixtures::PackContainer(planar, kPackedColorTable)));
  ASSERT_EQ(got.code, kOk);
  ASSERT_EQ(got.data.size(), planar.size());
  size_t offset = 76 + 9;
  size_t nodes = g.total() / g.planes;
  // Planar data keeps all nodes of one plane together, while the result keeps the planes of one
  // node together. With 10 nodes and 3 planes, plane 1 of node 2 would move from index 1 * 10 + 2
  // = 12 to 2 * 3 + 1 = 7.
  for (size_t k = 0; k < nodes; ++k) {
    for (size_t p = 0; p < g.planes; ++p) ASSERT_EQ(got.data[offset + k * g.planes + p], planar[offset + p * nodes + k]);
  }

  // The same table as B9 is not re-laid out; a damaged one as BA is refused.
  got = Read(ctx.get(), Exact(fixtures::PackContainer(planar, kPackedData)));
  EXPECT_EQ(got.data, planar);
  // Breaks the "NV" magic at the front of the table. The container itself stays valid, so the
  // error has to come from the re-layout step and not from unpacking.
  planar[1] = 'X';
  EXPECT_EQ(Read(ctx.get(), Exact(fixtures::PackContainer(planar, kPackedColorTable))).code, kDamagedColorTable);
}

TEST(ReadContainer, RefusesDamagedContainersWithoutReadingPastThem) {
  std::vector<uint8_t> good = fixtures::PackContainer(dithra_test::RandomBytes(300, 5), kPackedData);
  // Overwrites the little-endian packed length at offsets 8..11 and leaves the rest of a valid
  // container alone, so that field is the sole cause of the refusal.
  auto withLength = [&](uint32_t packedLength) {
    std::vector<uint8_t> v = good;
    for (int i = 0; i < 4; ++i) v[8 + i] = static_cast<uint8_t>(packedLength >> (8 * i));
    return v;
  };
  // The bits are all zero, which is a run of valid codes for literal 0, so a refusal has to come
  // from the announced size. With 100 stream bytes, 96 hold bits: even at one bit per symbol and
  // 257 bytes per match, 768 bits give 197376 bytes, far below 1000000.
  auto stream = [](uint32_t unpackedSize, size_t streamBytes) {
    std::vector<uint8_t> v = Header(0xB9, static_cast<uint32_t>(streamBytes), unpackedSize);
    v.resize(12 + streamBytes, 0);
    return v;
  };
  // The packed length 6 is the 4-byte count plus two bytes of bits. Code 376 is 101111000: BC
  // holds its first eight bits, and the ninth is the zero read past the end.
  std::vector<uint8_t> invalidSymbol = Header(0xB9, 6, 2);
  invalidSymbol.insert(invalidSymbol.end(), {0x41, 0xBC});  // 'A', then the 9-bit code 376 of symbol 256
  // The cuts at 10 and 15 end inside the packed length and inside the unpacked size. A length of
  // size - 11 is one more than the size - 12 bytes that follow offset 12, and 3 cannot even cover
  // the count.
  struct Row {
    std::string name;
    std::vector<uint8_t> resource;
  } rows[] = {
      {"header cut after the kind", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
      {"header without the unpacked size", std::vector<uint8_t>(good.begin(), good.begin() + 15)},
      {"packed length past the real size", withLength(static_cast<uint32_t>(good.size() - 11))},
      {"packed length 0xFFFFFFFF", withLength(0xFFFFFFFFu)},
      {"packed length below the count", withLength(3)},
      {"a stream announcing 0 bytes", stream(0, 40)},
      {"more bytes than the stream can encode", stream(1000000, 100)},
      {"more bytes than the cap", stream(kMaxUnpackedSize + 1, 40000)},
      {"symbol 256", invalidSymbol},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto ctx = dithra_test::CreateContext();
    std::vector<uint8_t> resource = Exact(r.resource);
    EXPECT_EQ(Read(ctx.get(), resource).code, kDamagedContainer);
  }
  auto ctx = dithra_test::CreateContext();
  const uint8_t* data = nullptr;
  size_t size = 0;
  // The container is valid here, so the null context or the null result pointer is what gets
  // refused.
  EXPECT_EQ(ReadContainer(nullptr, good.data(), good.size(), &data, &size), kDamagedContainer);
  EXPECT_EQ(ReadContainer(ctx.get(), nullptr, 0, &data, &size), kDamagedContainer);
  EXPECT_EQ(ReadContainer(ctx.get(), good.data(), good.size(), nullptr, &size), kDamagedContainer);
}

// A valid container may well decode to exactly packedLength - 12 bytes.
TEST(ReadContainer, AcceptsAnUnpackedSizeEqualToPackedLengthMinus12) {
  fixtures::EncodeOptions literals;
  literals.matches = false;
  bool found = false;
  // Searches for a fitting size instead of fixing one. Literals cost 8 or 9 bits in the initial
  // code, so the packed form outgrows the data by a few bytes, and the two lengths differ by
  // exactly 12 at some n.
  for (uint32_t seed = 0; seed < 200 && !found; ++seed) {
    for (size_t n = 40; n < 400 && !found; ++n) {
      std::vector<uint8_t> data = dithra_test::RandomBytes(n, seed);
      std::vector<uint8_t> packed = fixtures::PackContainer(data, kPackedData, literals);
      // The first 12 is the part of the header that the packed length leaves out; the second is
      // the difference under test.
      if (packed.size() - 12 - 12 != n) continue;
      found = true;
      auto ctx = dithra_test::CreateContext();
      Result got = Read(ctx.get(), Exact(packed));
      ASSERT_EQ(got.code, kOk);
      EXPECT_EQ(got.data, data);
    }
  }
  // Without this the test would pass even if the search met no such container.
  EXPECT_TRUE(found);
}

TEST(ReadContainer, ReusesTheOutputBufferAndGrowsIt) {
  auto ctx = dithra_test::CreateContext();
  EXPECT_EQ(ctx->outputCapacity, 0u);
  std::vector<uint8_t> big = dithra_test::RandomBytes(3000, 6, 4);
  std::vector<uint8_t> small = dithra_test::RandomBytes(100, 7, 4);
  ASSERT_EQ(Read(ctx.get(), fixtures::PackContainer(big, kPackedData)).code, kOk);
  // Kept to show that a smaller result stays in the same block. Growth goes to exactly the size
  // needed, 3000 and then 4000, with no headroom.
  uint8_t* first = ctx->output;
  EXPECT_EQ(ctx->outputCapacity, 3000u);
  Result got = Read(ctx.get(), fixtures::PackContainer(small, kPackedData));
  EXPECT_EQ(got.data, small);
  EXPECT_EQ(ctx->output, first);
  EXPECT_EQ(ctx->outputCapacity, 3000u);
  std::vector<uint8_t> bigger = dithra_test::RandomBytes(4000, 8, 4);
  got = Read(ctx.get(), fixtures::PackContainer(bigger, kPackedData));
  EXPECT_EQ(got.data, bigger);
  EXPECT_EQ(ctx->outputCapacity, 4000u);
}

// Blocks that come back from the allocator full of old bytes, as the
// system's do when they are not zero-filled.
class DirtyMemory : public common::GlobalMemory {
 public:
  // Asks malloc for at least one byte, since malloc(0) may return null and would look like a
  // failed allocation.
  void* Allocate(size_t bytes, bool zeroFill) override {
    void* p = std::malloc(bytes ? bytes : 1);
    if (p) std::memset(p, zeroFill ? 0 : 0xA5, bytes);
    return p;
  }
  bool Lock(void*) override { return true; }
  bool Unlock(void*) override { return true; }
  bool Free(void* block) override {
    std::free(block);
    return true;
  }
};

// Any field that creation neither sets nor requests as zeroed memory would show up here as A5
// bytes.
TEST(UnpackContext, StartsWithoutAnOutputBuffer) {
  DirtyMemory dirty;
  MemoryOverride use(common::MemorySeam(), dirty);
  auto ctx = dithra_test::CreateContext();
  ASSERT_TRUE(ctx);
  EXPECT_EQ(ctx->outputBlock, nullptr);
  EXPECT_EQ(ctx->output, nullptr);
  EXPECT_EQ(ctx->outputCapacity, 0u);
  std::vector<uint8_t> data = {1, 2, 3};
  EXPECT_EQ(Read(ctx.get(), fixtures::PackContainer(data, kPackedData)).data, data);
}

TEST(UnpackContext, CreationAndReleaseReportTheirFailures) {
  EXPECT_EQ(CreateUnpackContext(nullptr), kAllocFailed);
  EXPECT_EQ(ReleaseUnpackContext(nullptr), kFreeFailed);
  std::vector<uint8_t> packed = fixtures::PackContainer({1, 2, 3, 4}, kPackedData);
  // The fail numbers pick which call of that kind fails, counted from 1, with 0 for none.
  // Allocations and locks go context first, then output; release goes output first, then context.
  // The codes are 257 for allocation, 258 for lock, 259 for unlock and 260 for free, and the first
  // failure of a release is the one returned.
  struct Row {
    const char* name;
    int failAllocation, failLock, failUnlock, failFree;
    uint32_t create, read, release;
  } rows[] = {
      {"context allocation", 1, 0, 0, 0, 257, 0, 0},
      {"context lock", 0, 1, 0, 0, 258, 0, 0},
      {"output allocation", 2, 0, 0, 0, 0, 257, 0},
      {"output lock", 0, 2, 0, 0, 0, 258, 0},
      {"output unlock", 0, 0, 1, 0, 0, 0, 259},
      {"output free", 0, 0, 0, 1, 0, 0, 260},
      {"context unlock", 0, 0, 2, 0, 0, 0, 259},
      {"context free", 0, 0, 0, 2, 0, 0, 260},
      {"output unlock wins over context free", 0, 0, 1, 2, 0, 0, 259},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    common::FailPointMemory fake;
    fake.failAllocation = r.failAllocation;
    fake.failLock = r.failLock;
    fake.failUnlock = r.failUnlock;
    fake.failFree = r.failFree;
    MemoryOverride use(common::MemorySeam(), fake);
    UnpackContext* ctx = nullptr;
    ASSERT_EQ(CreateUnpackContext(&ctx), r.create);
    if (r.create != kOk) {
      EXPECT_EQ(ctx, nullptr);
      // A context whose lock failed has already been allocated, so creation must free it again
      // before it returns.
      EXPECT_EQ(fake.live, 0);
      continue;
    }
    const uint8_t* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(ReadContainer(ctx, packed.data(), packed.size(), &data, &size), r.read);
    // A failed read leaves a context that can still be released without error. After a failed
    // unlock the block must be freed all the same, or the live count below would not be 0.
    EXPECT_EQ(ReleaseUnpackContext(ctx), r.release);
    EXPECT_EQ(fake.live, r.failFree ? 1 : 0);
  }
}

TEST(UnpackContext, GrowingReportsTheOldBuffersRelease) {
  struct Row {
    const char* name;
    int failUnlock, failFree;
    uint32_t code;
  } rows[] = {{"unlock", 1, 0, 259}, {"free", 0, 1, 260}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    common::FailPointMemory fake;
    MemoryOverride use(common::MemorySeam(), fake);
    auto ctx = dithra_test::CreateContext();
    ASSERT_EQ(Read(ctx.get(), fixtures::PackContainer({1, 2, 3}, kPackedData)).code, kOk);
    // Counted from the calls made so far, so that the next unlock or free fails: the one that
    // gives up the 3-byte buffer when 5 bytes are needed.
    fake.failUnlock = r.failUnlock ? fake.unlocks + 1 : 0;
    fake.failFree = r.failFree ? fake.frees + 1 : 0;
    EXPECT_EQ(Read(ctx.get(), fixtures::PackContainer({1, 2, 3, 4, 5}, kPackedData)).code, r.code);
    EXPECT_EQ(ctx->outputBlock, nullptr);  // forgotten either way
    EXPECT_EQ(ctx->outputCapacity, 0u);
    // The context still works.
    EXPECT_EQ(Read(ctx.get(), fixtures::PackContainer({9, 8}, kPackedData)).data, (std::vector<uint8_t>{9, 8}));
  }
}

}  // namespace
}  // namespace dithra
