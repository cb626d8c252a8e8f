#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "render/halftone/library/instance.h"
#include "render/halftone/support/result_codes.h"
#include "render/halftone/library/tests/library_fixture.h"

namespace dithra {
namespace {

using dithra_test::CallLog;
using dithra_test::LibraryTest;

// Ending goes separation 1, separation 2, engine, and a failure does not stop it: the log is the
// same in every row and only the returned code changes. The order also ranks the codes, so 5 from
// separation 2 hides 6 from the engine, and the engine's 6 hides the refused free of its wrapper.
TEST_F(LibraryTest, EndDestroysInOrderAndTheFirstFailureWins) {
  struct Row {
    const char* name;
    std::function<void(dithra_test::FakeParts&, dithra_test::SizedFailMemory&)> arrange;
    uint32_t result;
  } rows[] = {
      {"all succeed", [](auto&, auto&) {}, kOk},
      {"separation 1 fails, the rest are still destroyed",
       [](auto& p, auto&) { p.lut.destroyCode = 0xFFFFFFFFu; }, kRefused},
      {"separation 2 fails", [](auto& p, auto&) { p.mode7.destroyCode = 5; }, 5},
      {"engine fails", [](auto& p, auto&) { p.engine1.destroyCode = 6; }, 6},
      {"separation 2 before the engine",
       [](auto& p, auto&) {
         p.mode7.destroyCode = 5;
         p.engine1.destroyCode = 6;
       },
       5},
      {"a holder's free refused", [](auto&, auto& m) { m.failFreeOfSize = sizeof(SepHolder); }, kRefused},
      {"the engine wrapper's unlock", [](auto&, auto& m) { m.failUnlockOfSize = sizeof(HtEngine); }, kUnlockFailed},
      {"the engine wrapper's free", [](auto&, auto& m) { m.failFreeOfSize = sizeof(HtEngine); }, kFreeFailed},
      {"the engine's code wins over its wrapper's",
       [](auto& p, auto& m) {
         p.engine1.destroyCode = 6;
         m.failFreeOfSize = sizeof(HtEngine);
       },
       6},
  };
  InstallDefaultResources();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    dithra_test::SizedFailMemory m;
    dithra_test::FakeParts fakes;
    // In place before Init, because the memory learns a block's size when it is allocated, and the
    // rows choose their block by size.
    common::SeamSlot<common::GlobalMemory>::Override useMemory(common::MemorySeam(), m);
    common::SeamSlot<HalftoneParts>::Override useParts(PartsSeam(), fakes);
    // A look-up-table first separation with a mode-7 second one is refused
    // at engine creation, so the second separation here is a second
    // look-up-table one whose destroy is steered through the mode-7 stand-in.
    params.dualFlag = 1;
    sep2.kind = 0;
    ASSERT_EQ(Init(), kOk);
    HtInstance* instance = reinterpret_cast<HtInstance*>(handle);
    // Two look-up-table separations would share the one destroyCode in p.lut. Moving the object to
    // the mode-7 pointer gives the second a code of its own, and clearing lut leaves a single
    // pointer to it.
    instance->sep2->isMode7 = 1;
    instance->sep2->mode7 = dithra_test::StandInObject<Mode7Separation>(instance->sep2->lut);
    instance->sep2->lut = nullptr;
    // Arranged after Init so that codes and fail points apply to the ending alone. A size match is
    // spent at its first hit, which has to come in NvhtEnd.
    r.arrange(fakes, m);
    fakes.log.clear();
    EXPECT_EQ(NvhtEnd(handle), r.result);
    EXPECT_EQ(fakes.log, (CallLog{"lut destroy", "mode7 destroy", "engine1 destroy"}));
    EXPECT_EQ(m.live, m.failFree ? 1 : 0);
  }
}

// Ending nothing is no error, so a caller may pass on the 0 that a failed NvhtInit leaves in the
// handle.
TEST_F(LibraryTest, EndOfANullHandleIsSuccess) { EXPECT_EQ(NvhtEnd(0), kOk); }

// The engine's share is added once and a separation's share once for each separation. With 1000
// and 100 reported, one separation gives 32 + 302304 + 1796 = 304132 and two give 32 + 302304 +
// 3592 = 305928.
TEST_F(LibraryTest, WorkSizeAddsTheFrameToWhatThePartsReport) {
  InstallDefaultResources();
  EXPECT_EQ(NvhtWorkSize(0), 0u);
  parts.lut.workSize = 100;
  parts.engine1.workSize = 1000;
  ASSERT_EQ(Init(), kOk);
  EXPECT_EQ(NvhtWorkSize(handle), 32u + (1000 + 301304) + (100 + 32 + 1664));
  EXPECT_EQ(NvhtEnd(handle), kOk);
  params.dualFlag = 1;
  ASSERT_EQ(Init(), kOk);
  EXPECT_EQ(NvhtWorkSize(handle), 32u + (1000 + 301304) + 2 * (100 + 32 + 1664));
  EXPECT_EQ(NvhtEnd(handle), kOk);
}

TEST_F(LibraryTest, BandsAndPageEndsGoToTheEngineUnchanged) {
  InstallDefaultResources();
  // Without an instance a band is a bad argument and a page end answers 512.
  EXPECT_EQ(Halftone(0, nullptr, nullptr, 0, 0, 0, 0, 1, 0, 0, 0), kBadArgument);
  EXPECT_EQ(HalftonePageEnd(0), 512);
  ASSERT_EQ(Init(), kOk);
  uint8_t* in[2] = {nullptr, nullptr};
  uint8_t* out[2] = {nullptr, nullptr};
  parts.engine1.bandCode = 768;
  // The numbers differ from one another, so two swapped arguments would show, and the last needs
  // more than 32 bits, so narrowing would show too. The engine's 768 comes back as kBadData.
  EXPECT_EQ(Halftone(handle, in, out, 100, 3, 640, 8, 2, 77, 9, 0x123456789ull), kBadData);
  ASSERT_EQ(parts.engine1.bands.size(), 1u);
  const BandArgs& b = parts.engine1.bands[0];
  // The line arrays are compared by address; their entries are null and play no part here.
  EXPECT_EQ(b.inLines, in);
  EXPECT_EQ(b.outLines, out);
  EXPECT_EQ(b.planeStride, 100u);
  EXPECT_EQ(b.bitOffset, 3u);
  EXPECT_EQ(b.width, 640u);
  EXPECT_EQ(b.xStart, 8u);
  EXPECT_EQ(b.lineCount, 2u);
  EXPECT_EQ(b.y, 77u);
  EXPECT_EQ(b.reserved1, 9u);
  EXPECT_EQ(b.reserved2, 0x123456789ull);
  parts.engine1.pageEndCode = 0;
  EXPECT_EQ(HalftonePageEnd(handle), 0);

  // An engine of unknown type answers 1.
  HtInstance* instance = reinterpret_cast<HtInstance*>(handle);
  instance->engine->engineType = 3;
  EXPECT_EQ(Halftone(handle, in, out, 0, 0, 0, 0, 1, 0, 0, 0), kMissingResource);
  EXPECT_EQ(HalftonePageEnd(handle), 1);
  uint32_t size = 99;
  // An instance exists here, so the size is set to 0, unlike with handle 0, where it stays as it
  // was.
  EXPECT_EQ(GetHtData(handle, &size), nullptr);
  EXPECT_EQ(size, 0u);
  // A known type goes back in before NvhtEnd, which has to succeed.
  instance->engine->engineType = 1;
  EXPECT_EQ(NvhtEnd(handle), kOk);
}

TEST_F(LibraryTest, TablesComeFromTheEngine) {
  InstallDefaultResources();
  uint32_t size = 99;
  EXPECT_EQ(GetHtData(0, &size), nullptr);
  EXPECT_EQ(size, 99u);  // untouched: nothing to answer for
  ASSERT_EQ(Init(), kOk);
  // Without a place for the size no tables are given, even though the instance has them.
  EXPECT_EQ(GetHtData(handle, nullptr), nullptr);
  const uint8_t* tables = GetHtData(handle, &size);
  // The caller gets the engine's own pointer and not a copy, so it must not outlive the owner of
  // the tables.
  EXPECT_EQ(tables, parts.engine1.tables.data());
  EXPECT_EQ(size, 5u);
  parts.engine1.exportFails = true;
  // Preset again, so that the 0 below shows that a failed export writes the size.
  size = 99;
  EXPECT_EQ(GetHtData(handle, &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(NvhtEnd(handle), kOk);
}

// There are two kinds of refusal: 512 for a wrong version or a null pointer, and -1 for an unknown
// ink set or an output too short for the whole list. Success returns the number of codes.
TEST(OutColorQueries, OrderAndCountOfEachInkSet) {
  HtConfig config{};
  InitParams params{};
  params.config = &config;
  struct Row {
    const char* name;
    int32_t inkSet, capacity, version;
    bool nullParams, nullConfig, nullOut;
    int32_t result;
    std::vector<uint8_t> codes;
  } rows[] = {
      {"eight inks", 9, 8, 1, false, false, false, 8, {1, 2, 3, 0, 4, 5, 7, 11}},
      {"ink set 10", 10, 16, 1, false, false, false, 8, {1, 2, 3, 12, 8, 9, 10, 13}},
      {"one ink", 0, 1, 1, false, false, false, 1, {0}},
      {"capacity 7 for 8 inks", 9, 7, 1, false, false, false, -1, {}},
      {"ink set -1", -1, 16, 1, false, false, false, -1, {}},
      {"ink set 12", 12, 16, 1, false, false, false, -1, {}},
      {"version 0", 9, 8, 0, false, false, false, 512, {}},
      {"version 2", 9, 8, 2, false, false, false, 512, {}},
      {"null params", 9, 8, 1, true, false, false, 512, {}},
      {"null config", 9, 8, 1, false, true, false, 512, {}},
      {"null output", 9, 8, 1, false, false, true, 512, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    config.inkSet = static_cast<uint32_t>(r.inkSet);
    params.config = r.nullConfig ? nullptr : &config;
    // The longest list has 8 codes, so there is a marked byte behind each list to show a write
    // past its end. In the refused rows codes is empty, and out[0] itself must still be 0xEE.
    std::vector<uint8_t> out(17, 0xEE);
    int32_t got = HalftoneOutColorOrder(r.nullOut ? nullptr : out.data(), r.capacity, r.version,
                                        r.nullParams ? nullptr : &params);
    EXPECT_EQ(got, r.result);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + r.codes.size()), r.codes);
    EXPECT_EQ(out[r.codes.size()], 0xEE);
  }
  // The count query has no error code: ink sets it does not know, such as 12 and 0xFFFFFFFF, give
  // 0.
  struct Count {
    uint32_t inkSet, count;
  } counts[] = {{0, 1}, {1, 4}, {2, 3}, {3, 6}, {4, 7}, {5, 4}, {6, 7}, {7, 7}, {8, 6}, {9, 8},
                {10, 8}, {11, 6}, {12, 0}, {0xFFFFFFFFu, 0}};
  for (const Count& c : counts) {
    SCOPED_TRACE(c.inkSet);
    EXPECT_EQ(HalftoneOutColorNum(c.inkSet), c.count);
  }
}

}  // namespace
}  // namespace dithra
