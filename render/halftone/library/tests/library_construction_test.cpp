#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/color_tables.h"
#include "render/halftone/library/tests/library_fixture.h"
#include "testing/harness/dithra/test_support.h"

namespace dithra {
namespace {

using dithra_test::CallLog;
using dithra_test::LibraryTest;

// Each row spoils one argument of an otherwise valid call. The handle starts at 0xDEAD, so a 0
// afterwards proves that NvhtInit writes it even when it refuses.
TEST_F(LibraryTest, RefusesBadArgumentsAndLeavesTheHandleZero) {
  InstallDefaultResources();
  struct Row {
    const char* name;
    std::function<void(InitParams&, uint32_t&)> change;
  } rows[] = {
      {"version 2", [](InitParams&, uint32_t& v) { v = 2; }},
      {"version 0", [](InitParams&, uint32_t& v) { v = 0; }},
      {"null config", [](InitParams& p, uint32_t&) { p.config = nullptr; }},
      {"null sep1", [](InitParams& p, uint32_t&) { p.sep1 = nullptr; }},
      {"dualFlag 1 and null sep2",
       [](InitParams& p, uint32_t&) {
         p.dualFlag = 1;
         p.sep2 = nullptr;
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A copy, so one row's damage does not carry over to the next.
    InitParams p = params;
    uint32_t version = 1;
    r.change(p, version);
    uint64_t out = 0xDEAD;
    EXPECT_EQ(NvhtInit(&out, version, &p), kBadArgument);
    EXPECT_EQ(out, 0u);
  }
  uint64_t out = 0xDEAD;
  EXPECT_EQ(NvhtInit(&out, 1, nullptr), kBadArgument);
  EXPECT_EQ(out, 0u);
  // Without a place for the handle there is nothing to zero, and the call is still refused.
  EXPECT_EQ(NvhtInit(nullptr, 1, &params), kBadArgument);
  // The arguments are checked before work starts: none of the calls above created a part or
  // allocated a block.
  EXPECT_TRUE(parts.log.empty());
  EXPECT_EQ(memory.allocations, 0);
}

TEST_F(LibraryTest, OnlyDualFlag1BuildsASecondSeparation) {
  InstallDefaultResources();
  struct Row {
    uint32_t dualFlag;
    size_t separations;
  } rows[] = {{0, 1}, {1, 2}, {2, 1}, {0xFFFFFFFFu, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.dualFlag);
    // The parts live as long as the test, so the creations of the row before would be counted in.
    parts.lut.created.clear();
    params.dualFlag = r.dualFlag;
    // A null second separation is accepted as long as it is not asked for. Only the value 1 asks
    // for it: 2 and 0xFFFFFFFF are nonzero and still build one separation.
    params.sep2 = r.dualFlag == 1 ? &sep2 : nullptr;
    ASSERT_EQ(Init(), kOk);
    EXPECT_EQ(parts.lut.created.size(), r.separations);
    // The engine gets two info entries even for a single separation; the second then has a null
    // lutRecord.
    ASSERT_EQ(parts.engine1.seenInfo.size(), 2u);
    EXPECT_EQ(parts.engine1.seenInfo[1].lutRecord, r.separations == 2 ? parts.lut.record() : nullptr);
    EXPECT_EQ(NvhtEnd(handle), kOk);
  }
  EXPECT_EQ(memory.live, 0);
}

TEST_F(LibraryTest, BuildsInOrderAndRunsEveryChain) {
  // Separation chain 0 -> 3 -> end; engine chain 7 -> 9 -> end.
  std::vector<uint8_t> big = dithra_test::RandomBytes(6000, 11, 16);
  dithra_test::Grid grid{2, 2, 2, 2};
  std::vector<uint8_t> planar = dithra_test::FixedTable(grid);
  // Codes 0 and 7 are stored raw, 3 and 9 as containers, so each chain passes on one resource as
  // it stands and one that has to be unpacked.
  data.AddRaw(0, {10, 11, 12}).AddPacked(3, big).AddRaw(7, {7}).AddPackedColorTable(9, planar);
  Install();
  // A step is the stage's result and the next code: {0, 3} succeeds and goes on to code 3, {0, -1}
  // succeeds and ends the chain.
  parts.lut.steps = {{0, 3}, {0, -1}};
  parts.engine1.steps = {{0, 9}, {0, -1}};
  params.dualFlag = 1;

  ASSERT_EQ(Init(), kOk);
  EXPECT_NE(handle, 0u);
  // Each separation runs its full chain before the next part is created, and the engine's finish
  // comes after its last stage.
  CallLog expected = {"lut create",     "lut stage",     "lut stage",     "lut create",     "lut stage",
                      "lut stage",      "engine1 create", "engine1 stage", "engine1 stage", "engine1 finish"};
  EXPECT_EQ(parts.log, expected);
  // Two separations with two stages each; entries 0 and 1 belong to the first.
  ASSERT_EQ(parts.lut.stageData.size(), 4u);
  EXPECT_EQ(parts.lut.stageData[0], (std::vector<uint8_t>{10, 11, 12}));
  EXPECT_EQ(parts.lut.stageData[1], big);
  ASSERT_EQ(parts.engine1.stageData.size(), 2u);
  EXPECT_EQ(parts.engine1.stageData[1].size(), planar.size());
  // The engine receives the table with its planes interleaved. The nodes start at 76 + 6 = 82. In
  // the planar table plane 1 starts 8 nodes further on, at byte 90; interleaved, the same value is
  // the second byte of node 0, at 83.
  EXPECT_EQ(parts.engine1.stageData[1][76 + 6 + 1], planar[76 + 6 + 8]);  // node 0 of plane 1, interleaved
  EXPECT_EQ(parts.engine1.seenFirstCodeId, -1);
  EXPECT_EQ(parts.engine1.seenInfo[0].isMode7, 0u);
  EXPECT_EQ(parts.engine1.seenInfo[0].lutRecord, parts.lut.record());

  // Emptied so that the teardown is compared alone: the separations go first, the engine last.
  parts.log.clear();
  EXPECT_EQ(NvhtEnd(handle), kOk);
  EXPECT_EQ(parts.log, (CallLog{"lut destroy", "lut destroy", "engine1 destroy"}));
  EXPECT_EQ(memory.live, 0);
}

TEST_F(LibraryTest, GivesEachSeparationAPrivateListWithItem1024) {
  InstallDefaultResources();
  // The items lie directly behind the header, because the library is given only the header's
  // address and reaches them from there.
  struct Items {
    ParamList header;
    ParamItem items[3];
  };
  Items withFlag{{3, 0}, {{1, 0, "gamma"}, {1024, 0, "caller's"}, {256, 0, "curve"}}};
  Items withoutFlag{{2, 0}, {{272, 0, "a"}, {288, 0, "b"}}};
  // A count of -3 with a real item behind it: id 1 must not show up in what the part sees.
  Items negative{{-3, 0}, {{1, 0, "x"}}};
  struct Row {
    const char* name;
    const ParamList* list;
    std::vector<uint32_t> ids;
  } rows[] = {
      {"no list", nullptr, {1024}},
      {"a list without item 1024 gets it appended", &withoutFlag.header, {272, 288, 1024}},
      {"a list with item 1024 keeps its length", &withFlag.header, {1, 1024, 256}},
      {"a negative count counts as none", &negative.header, {1024}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    parts.lut.created.clear();
    sep1 = SepParams{};
    sep1.sepValues[6] = 66;
    sep1.grayRule = 50;
    sep1.paramList = r.list;
    // Nine bits are set: sepFlag is expected to hold the low eight, 0xFF, and sepFlagWhole the
    // full 0x1FF.
    params.sepFlag1 = 0x1FF;
    ASSERT_EQ(Init(), kOk);
    ASSERT_EQ(parts.lut.created.size(), 1u);
    const dithra_test::SeenParams& seen = parts.lut.created[0];
    EXPECT_EQ(seen.ids, r.ids);
    // An id of 0 follows the last item of the private list, whether item 1024 was appended or came
    // with the caller's list.
    EXPECT_EQ(seen.idAfterLast, 0u);
    // The part gets a list of its own even where the caller gave none, while sepValues and
    // grayRule come through unchanged.
    EXPECT_NE(seen.params.paramList, r.list);
    EXPECT_EQ(seen.params.sepValues[6], 66);
    EXPECT_EQ(seen.params.grayRule, 50);
    EXPECT_EQ(seen.flagRecord.sepFlag, 0xFF);
    EXPECT_EQ(seen.flagRecord.sepFlagWhole, 0x1FFu);
    EXPECT_EQ(seen.flagRecord.resourceModule, &moduleKey);
    EXPECT_EQ(seen.flagRecord.config, &config);
    EXPECT_EQ(NvhtEnd(handle), kOk);
  }
  // The caller's list is left as it was.
  EXPECT_STREQ(static_cast<const char*>(withFlag.items[1].data), "caller's");
  EXPECT_EQ(memory.live, 0);
}

TEST_F(LibraryTest, AModuleWithoutTheFirstResourceGives1AndKeepsNothing) {
  // Only the engine's resource is there, so the separation's chain stops at its first fetch, code
  // 0.
  data.AddRaw(7, {7});
  Install();
  EXPECT_EQ(Init(), kMissingResource);
  EXPECT_EQ(handle, 0u);
  EXPECT_EQ(memory.live, 0);
  // The separation exists before its resource is looked up, so it has to be destroyed when the
  // lookup fails. No stage ran and no engine was created.
  EXPECT_EQ(parts.log, (CallLog{"lut create", "lut destroy"}));

  // A null module is not a bad argument: it passes the checks and ends as a missing resource.
  params.resourceModule = nullptr;
  EXPECT_EQ(Init(), kMissingResource);
  EXPECT_EQ(memory.live, 0);
}

// The sums behind the rows: 65435 + 100 = 65535 still fits in 16 bits, 65436 + 100 = 65536 becomes
// 0, and -99 + 100 = 1. The middle row stores its resource under the very code it asks for and
// still finds none.
TEST_F(LibraryTest, ResourceIdsAreCodeIdPlus100In16Bits) {
  struct Row {
    const char* name;
    int32_t engineFirst;
    int32_t resourceCode;  // where the resource is put
    uint32_t result;
  } rows[] = {
      {"code 65435 names resource 65535", 65435, 65435, kOk},
      {"code 65436 wraps to 0, which names nothing", 65436, 65436, kMissingResource},
      {"code -99 names resource 1", -99, -99, kOk},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Code 0 serves the separation. Nothing is stored under code 7, so a row can succeed only if
    // the engine starts at the firstCodeId set below.
    data.AddRaw(0, {1}).AddRaw(r.resourceCode, {2});
    Install();
    parts.engine1.firstCodeId = r.engineFirst;
    EXPECT_EQ(Init(), r.result);
    if (r.result == kOk) {
      EXPECT_EQ(NvhtEnd(handle), kOk);
    }
  }
  EXPECT_EQ(memory.live, 0);
}

// When a stage fails and a release after it fails as well, the stage's code is the one returned. A
// release that fails after a successful stage does fail the construction, with 260 for a free and
// 259 for an unlock. The handler row that returns 992 also names a next code, 5, which must not be
// followed.
TEST_F(LibraryTest, TheFirstFailureOfConstructionWins) {
  struct Row {
    const char* name;
    std::function<void(dithra_test::FakeParts&, dithra_test::SizedFailMemory&)> arrange;
    uint32_t result;
    bool packed;  // the resources are containers (so an output buffer exists)
  } rows[] = {
      {"separation creator", [](auto& p, auto&) { p.lut.createCode = 257; }, 257, false},
      {"separation handler", [](auto& p, auto&) { p.lut.steps = {{992, 5}}; }, 992, false},
      {"handler fails and the context release fails too",
       [](auto& p, auto& m) {
         p.lut.steps = {{768, -1}};
         m.failFreeOfSize = sizeof(UnpackContext);
       },
       768, false},
      {"handler succeeds and the context free fails",
       [](auto&, auto& m) { m.failFreeOfSize = sizeof(UnpackContext); }, 260, false},
      {"handler succeeds and the context unlock fails",
       [](auto&, auto& m) { m.failUnlockOfSize = sizeof(UnpackContext); }, 259, false},
      {"handler fails and the output buffer's release fails",
       [](auto& p, auto& m) {
         p.lut.steps = {{513, -1}};
         // The resource of code 0 unpacks to three bytes, so size 3 picks out its output buffer.
         m.failUnlockOfSize = 3;
       },
       513, true},
      {"handler succeeds and the output buffer's release fails",
       [](auto&, auto& m) { m.failUnlockOfSize = 3; }, 259, true},
      {"engine creator", [](auto& p, auto&) { p.engine1.createCode = 512; }, 512, false},
      {"engine handler", [](auto& p, auto&) { p.engine1.steps = {{1024, -1}}; }, 1024, false},
      {"engine finish", [](auto& p, auto&) { p.engine1.finishCode = 515; }, 515, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Fresh memory and parts for each row, since a fired fail point or an arranged code would
    // otherwise last into the next one. They are declared before their overrides, which are
    // therefore destroyed first and let go of them in time.
    dithra_test::SizedFailMemory memory;
    dithra_test::FakeParts fakes;
    common::SeamSlot<common::GlobalMemory>::Override m(common::MemorySeam(), memory);
    common::SeamSlot<HalftoneParts>::Override p(PartsSeam(), fakes);
    common::InMemoryResources table;
    fixtures::HalftoneDataBuilder rowData;
    if (r.packed) {
      rowData.AddPacked(0, {1, 2, 3}).AddPacked(7, {4, 5, 6});
    } else {
      rowData.AddRaw(0, {1, 2, 3}).AddRaw(7, {4, 5, 6});
    }
    // Installed under the key that params already names, but in this row's own table.
    rowData.library().InstallInto(table, &moduleKey);
    common::SeamSlot<common::ResourceSource>::Override res(common::ResourceSeam(), table);
    r.arrange(fakes, memory);
    uint64_t out = 0xDEAD;
    EXPECT_EQ(NvhtInit(&out, 1, &params), r.result);
    EXPECT_EQ(out, 0u);
    // failFree is set when the size match fires in Free, so it marks the rows with a refused free.
    // After a failed unlock the block is still freed.
    EXPECT_EQ(memory.live, memory.failFree ? 1 : 0);  // only a refused free leaves a block
  }
}

TEST_F(LibraryTest, ADamagedContainerEndsTheChainBeforeTheHandler) {
  std::vector<uint8_t> packed = fixtures::PackContainer({1, 2, 3, 4}, fixtures::kPackedData);
  packed.resize(packed.size() - 1);  // packed length now past the real size
  // Stored raw so that the shortened container reaches the library as it is.
  data.AddRaw(0, packed);
  Install();
  EXPECT_EQ(Init(), kDamagedContainer);
  // No stage in the log: the container is checked before its content is handed on.
  EXPECT_EQ(parts.log, (CallLog{"lut create", "lut destroy"}));
  EXPECT_EQ(memory.live, 0);
}

// The pair is refused only after both separations have run their chains but before an engine is
// created, so the cleanup has two finished separations to destroy, the first one first.
TEST_F(LibraryTest, AMode7SecondSeparationBehindALookUpTableFirstIsRefused) {
  InstallDefaultResources();
  params.dualFlag = 1;
  sep2.kind = 7;
  EXPECT_EQ(Init(), kBadData);
  EXPECT_EQ(parts.log, (CallLog{"lut create", "lut stage", "mode7 create", "mode7 stage", "lut destroy",
                                "mode7 destroy"}));
  EXPECT_EQ(memory.live, 0);
}

// The kind of the first separation also decides the engine: kind 7 leads to engine2, which is told
// so by isMode7 = 1.
TEST_F(LibraryTest, AMode7FirstSeparationGetsTheSecondEngine) {
  InstallDefaultResources();
  sep1.kind = 7;
  ASSERT_EQ(Init(), kOk);
  EXPECT_EQ(parts.log, (CallLog{"mode7 create", "mode7 stage", "engine2 create", "engine2 stage", "engine2 finish"}));
  ASSERT_EQ(parts.engine2.seenInfo.size(), 2u);
  EXPECT_EQ(parts.engine2.seenInfo[0].isMode7, 1u);
  EXPECT_EQ(NvhtEnd(handle), kOk);
  EXPECT_EQ(memory.live, 0);
}

// Every allocation and lock of a full construction, failed one at a time:
// the right code, the handle 0, and nothing left behind.
TEST_F(LibraryTest, EveryAllocationFailureIsCleanedUp) {
  std::vector<uint8_t> big = dithra_test::RandomBytes(500, 12, 8);
  data.AddPacked(0, big).AddRaw(3, {3}).AddPacked(7, big);
  Install();
  parts.lut.steps = {{0, 3}, {0, -1}};
  // Containers, a two-step chain and a second separation make the failures also hit a half-built
  // instance that has earlier blocks to give back.
  params.dualFlag = 1;
  ASSERT_EQ(Init(), kOk);
  ASSERT_EQ(NvhtEnd(handle), kOk);
  // The successful run sets the range of the loops. The counts include NvhtEnd, yet each k has to
  // make NvhtInit fail, so the test also requires that ending neither allocates nor locks.
  const int allocations = memory.allocations;
  const int locks = memory.locks;
  // Guards against loops that hardly run and so would pass without testing much.
  ASSERT_GT(allocations, 10);

  for (int k = 1; k <= allocations; ++k) {
    SCOPED_TRACE("allocation " + std::to_string(k));
    // Counting starts again with each new memory, so k is the position within this one
    // construction.
    dithra_test::SizedFailMemory m;
    m.failAllocation = k;
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), m);
    uint64_t out = 0xDEAD;
    EXPECT_EQ(NvhtInit(&out, 1, &params), kAllocFailed);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(m.live, 0);
  }
  for (int k = 1; k <= locks; ++k) {
    SCOPED_TRACE("lock " + std::to_string(k));
    dithra_test::SizedFailMemory m;
    m.failLock = k;
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), m);
    uint64_t out = 0xDEAD;
    EXPECT_EQ(NvhtInit(&out, 1, &params), kLockFailed);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(m.live, 0);
  }
}

// Unlocks and frees that fail during construction: whatever the code, a
// failed construction leaves only the block whose free was refused, and a
// successful one ends cleanly.
TEST_F(LibraryTest, EveryReleaseFailureDuringConstructionIsCleanedUp) {
  std::vector<uint8_t> big = dithra_test::RandomBytes(500, 13, 8);
  data.AddPacked(0, big).AddPacked(7, big);
  Install();
  ASSERT_EQ(Init(), kOk);
  ASSERT_EQ(NvhtEnd(handle), kOk);
  // Counted over a whole life, so the higher values of k fall into NvhtEnd: NvhtInit then succeeds
  // and the instance is ended below.
  const int frees = memory.frees;
  for (int k = 1; k <= frees; ++k) {
    for (bool unlock : {false, true}) {
      SCOPED_TRACE((unlock ? "unlock " : "free ") + std::to_string(k));
      dithra_test::SizedFailMemory m;
      (unlock ? m.failUnlock : m.failFree) = k;
      common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), m);
      uint64_t out = 0xDEAD;
      uint32_t code = NvhtInit(&out, 1, &params);
      if (code == kOk) {
        // The result is not compared, since the fail point may fire in this very call.
        NvhtEnd(out);
      } else {
        EXPECT_EQ(out, 0u);
        EXPECT_TRUE(code == kUnlockFailed || code == kFreeFailed || code == kRefused) << code;
      }
      // A refused free loses its one block, whereas a failed unlock must not keep a block from
      // being freed.
      EXPECT_LE(m.live, unlock ? 0 : 1);
    }
  }
}

}  // namespace
}  // namespace dithra
