// Creation rules, the work size and the release of the separation object.
#include <gtest/gtest.h>

#include <vector>

#include "common/platform/global_memory.h"
#include "render/halftone/separation/lut_separation_object.h"
#include "render/halftone/separation/tests/recording_readers.h"
#include "render/halftone/separation/tests/separation_test_support.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// Each row gives the job's mode, colour type, kind and separation mode, then the mode, kind and
// document type that creation must leave. Separation mode 4 and colour type 0 both reset the kind
// and the document type to 0, while separation mode 1 keeps kind 5 but changes its document type
// from 5 to 4.
TEST(LutSeparationObject, CreationRules) {
  struct Row {
    const char* name;
    uint32_t mode, colourType;
    int32_t kind, sepMode;
    uint32_t modeAfter;
    int32_t kindAfter;
    int16_t docType;
  } rows[] = {
      {"kind 5", 1, 1, 5, 0, 1, 5, 5},
      {"kind 2 reads 4", 1, 1, 2, 0, 1, 2, 4},
      {"mode 0 becomes 3 with kind 2", 0, 1, 5, 0, 3, 2, 4},
      {"separation mode 1", 1, 1, 5, 1, 1, 5, 4},
      {"separation mode 4", 1, 1, 5, 4, 1, 0, 0},
      {"colour type 0", 1, 0, 5, 0, 1, 0, 0},
  };
  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  dithra_test::RecordingReaders fakes;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SepParams sep{};
    sep.kind = row.kind;
    sep.sepMode = row.sepMode;
    HtConfig config = dithra_test::DefaultConfig();
    config.mode = row.mode;
    config.colourType = row.colourType;
    // Starts at a value other than 0, so the check below proves that creation writes it.
    int32_t first = 9;
    LutSeparation* s = nullptr;
    ASSERT_EQ(CreateLutSeparation(sep, config, &first, &s), kOk);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(s->stage, 1);
    EXPECT_EQ(s->config.mode, row.modeAfter);
    EXPECT_EQ(s->sep.kind, row.kindAfter);
    EXPECT_EQ(s->docTypeCode, row.docType);
    EXPECT_EQ(s->icc.iptg[2], 1u);
    const HtParamRecord* r = GetLutParamRecord(s);
    ASSERT_NE(r, nullptr);
    // Entries 0 and 2 start as kNoCodeId while entry 3 starts at 0, so the ids are not all preset
    // alike.
    EXPECT_EQ(r->dotTableIds[0], kNoCodeId);
    EXPECT_EQ(r->dotTableIds[2], kNoCodeId);
    EXPECT_EQ(r->dotTableIds[3], 0u);
    EXPECT_NE(r->extraGray, nullptr);
    EXPECT_NE(r->calibrationTable, nullptr);
    // 1664 + two auxiliary blocks + the record + an empty extra-gray table + the calibration block.
    EXPECT_EQ(LutSeparationSize(s), 1664u + 2 * 808 + 150312 + 296 + 12344);
    EXPECT_EQ(DestroyLutSeparation(s, fakes), kOk);
  }
  // Checked once after all the rows, so a block left by any of them shows here.
  EXPECT_EQ(memory.live, 0);
  EXPECT_EQ(GetLutParamRecord(nullptr), nullptr);
  EXPECT_EQ(LutSeparationSize(nullptr), 0u);
}

TEST(LutSeparationObject, EveryCreationFailureLeavesNothing) {
  // Blocks in order: object, record, calibration block, two auxiliary blocks, extra-gray table.
  for (int n = 1; n <= 6; ++n) {
    for (bool lock : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (lock ? "lock " : "allocation ") << n);
      // A new memory object per round starts its counters afresh, so n counts the calls of this
      // creation alone.
      common::FailPointMemory memory;
      common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
      (lock ? memory.failLock : memory.failAllocation) = n;
      SepParams sep{};
      HtConfig config = dithra_test::DefaultConfig();
      int32_t first = 9;
      // A non-null start value, never dereferenced, proves that a failed creation writes null to
      // the caller's pointer.
      LutSeparation* s = reinterpret_cast<LutSeparation*>(&first);
      EXPECT_EQ(CreateLutSeparation(sep, config, &first, &s), lock ? kLockFailed : kAllocFailed);
      EXPECT_EQ(s, nullptr);
      // When lock n fails, block n is already allocated, so it must be freed along with the blocks
      // before it.
      EXPECT_EQ(memory.live, 0);
    }
  }
}

TEST(LutSeparationObject, ReleaseFailuresStillReleaseEverything) {
  struct Row {
    const char* name;
    // The number of the call that fails, counted from 1; 0 lets them all succeed.
    int failUnlock, failFree;
    uint32_t code;
    int live;  // a refused free leaves its block
  } rows[] = {
      {"first unlock", 1, 0, kUnlockFailed, 0},
      {"fourth free", 0, 4, kFreeFailed, 1},
      {"the object's own block", 0, 6, kFreeFailed, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    common::FailPointMemory memory;
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
    dithra_test::RecordingReaders fakes;
    SepParams sep{};
    HtConfig config = dithra_test::DefaultConfig();
    int32_t first = 0;
    LutSeparation* s = nullptr;
    ASSERT_EQ(CreateLutSeparation(sep, config, &first, &s), kOk);
    // Set after creation, so only the release runs into the fail points.
    memory.failUnlock = row.failUnlock;
    memory.failFree = row.failFree;
    // The failure is reported, but the release goes on: after a failed first unlock no block is
    // left, and after a refused fourth free only that one block is.
    EXPECT_EQ(DestroyLutSeparation(s, fakes), row.code);
    EXPECT_EQ(memory.live, row.live);
  }
}

}  // namespace
}  // namespace dithra
