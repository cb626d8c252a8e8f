// chromel.dll as a caller sees it: loaded by full path, its exports bound by
// ordinal, and the calls that need no parts answered without a crash.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/win32/unique_handle.h"
#include "def_text/chromel.h"
#include "render/backend/dll/chromel_exports.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/caller/record_image.h"
#include "testing/harness/caller/write_recorder.h"
#include "testing/harness/exports/export_table.h"

namespace {

// Loads the DLL anew for each test, as gtest makes a fresh fixture every time. Pointers from Bind
// are valid only while module_ holds the library, so they must not outlive the test.
class ChromelDll : public ::testing::Test {
 protected:
  void SetUp() override {
    // A full path keeps the loader's search order from picking up another chromel.dll.
    const std::wstring path = fixtures::ProgramFolder() + L"chromel.dll";
    module_.reset(::LoadLibraryW(path.c_str()));
    // A fatal failure in SetUp makes gtest skip the test body, so Bind never runs on a null
    // module.
    ASSERT_TRUE(module_) << "LoadLibrary failed with " << ::GetLastError();
  }
  template <typename Proc>
  Proc Bind(uint16_t ordinal) {
    // MAKEINTRESOURCEA packs the ordinal into the low word of a pointer, which GetProcAddress
    // reads as a number and not as a name. An ordinal that is not exported gives null, so the
    // tests check the pointers before calling them.
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(::GetProcAddress(module_.get(), MAKEINTRESOURCEA(ordinal))));
  }

  common::UniqueModule module_;
};

// Checks two links: the loaded module's export table against the definition text, then the
// ExportOrdinal values against that same text. Together they tie the header's numbers to the built
// library.
TEST_F(ChromelDll, OrdinalsTenToSixteenResolveToTheirNames) {
  const std::vector<harness::DefExport> exports = harness::DefExportsOf(def_text::chromel::kText);
  harness::ExpectExportTable(module_.get(), exports);
  // The ordinals callers bind are the ones the library exports.
  const struct {
    int ordinal;
    const char* name;
  } rows[] = {{chromel::kInitJobOrdinal, "InitJob"},       {chromel::kInitPageOrdinal, "InitPage"},
              {chromel::kBandOutOrdinal, "BandOut"},       {chromel::kTerminatePageOrdinal, "TerminatePage"},
              {chromel::kDestroyJobOrdinal, "DestroyJob"}, {chromel::kResetJobOrdinal, "ResetJob"},
              {chromel::kTerminatePageExOrdinal, "TerminatePageEx"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(harness::DefOrdinal(exports, row.name), row.ordinal);
  }
}

// Every call here must fail on its arguments alone, so no job is ever created and nothing needs to
// be destroyed.
TEST_F(ChromelDll, NullHandlesAndVersionZeroRecords) {
  auto initJob = Bind<chromel::InitJobProc>(chromel::kInitJobOrdinal);
  auto initPage = Bind<chromel::InitPageProc>(chromel::kInitPageOrdinal);
  auto bandOut = Bind<chromel::BandOutProc>(chromel::kBandOutOrdinal);
  auto terminatePage = Bind<chromel::TerminatePageProc>(chromel::kTerminatePageOrdinal);
  auto destroyJob = Bind<chromel::DestroyJobProc>(chromel::kDestroyJobOrdinal);
  auto resetJob = Bind<chromel::ResetJobProc>(chromel::kResetJobOrdinal);
  auto terminatePageEx = Bind<chromel::TerminatePageExProc>(chromel::kTerminatePageExOrdinal);
  ASSERT_TRUE(initJob && initPage && bandOut && terminatePage && destroyJob && resetJob && terminatePageEx);

  caller::WriteRecorder recorder;
  const chromel::JobEnv env = recorder.Env();
  const caller::RecordImage desc = caller::JobDescImage(caller::DefaultJobDesc(), 11);
  // Same contents as desc apart from the version, so a different result can only come from the
  // version check.
  const caller::RecordImage descV0 = caller::JobDescImage(caller::DefaultJobDesc(), 0);
  const caller::RecordImage page = caller::PageDescImage(caller::DefaultPageDesc(), 4);
  const caller::RecordImage pageV0 = caller::PageDescImage(caller::DefaultPageDesc(), 0);
  const chromel::BandRect clip{0, 0, 10, 10};
  const chromel::BandBitmap pixels{40, 0, nullptr};
  const chromel::BandOffset offset{0, 0, 0};
  const chromel::PageEndDesc end{1, 0, 0};
  // Any non-null value would do: it lets the check after the first failed start tell a handle that
  // was cleared from one left untouched.
  void* job = &job;
  void* noJob = nullptr;

  EXPECT_EQ(initJob(nullptr, desc.as<chromel::JobDesc>(), &env), -5);
  EXPECT_EQ(initJob(&job, descV0.as<chromel::JobDesc>(), &env), -1);
  EXPECT_EQ(job, nullptr);
  EXPECT_EQ(initJob(&job, nullptr, &env), -1);
  EXPECT_EQ(initJob(&job, desc.as<chromel::JobDesc>(), nullptr), -1);
  EXPECT_EQ(initPage(nullptr, page.as<chromel::PageDesc>()), -5);
  // The handle is null in both calls, yet the version 0 page gives -1 and not -5: the record is
  // judged first.
  EXPECT_EQ(initPage(nullptr, pageV0.as<chromel::PageDesc>()), -1);
  EXPECT_EQ(bandOut(nullptr, &clip, &pixels, nullptr, &clip, &offset), -5);
  EXPECT_EQ(terminatePage(nullptr), -5);
  EXPECT_EQ(terminatePageEx(nullptr, &end), -5);
  EXPECT_EQ(destroyJob(nullptr), -5);
  EXPECT_EQ(resetJob(nullptr, desc.as<chromel::JobDesc>(), &env), -5);
  EXPECT_EQ(resetJob(&noJob, desc.as<chromel::JobDesc>(), &env), -5);
  // Same order as for InitPage: with a null handle, a version 0 record gives -1 while the version
  // 11 record above gives -5.
  EXPECT_EQ(resetJob(&noJob, descV0.as<chromel::JobDesc>(), &env), -1);
  // Rejected calls must not have sent anything to the caller's write callbacks.
  EXPECT_TRUE(recorder.calls().empty());
}

TEST_F(ChromelDll, JobStartWithoutItsLibrariesFailsCleanly) {
  auto initJob = Bind<chromel::InitJobProc>(chromel::kInitJobOrdinal);
  ASSERT_NE(initJob, nullptr);
  caller::WriteRecorder recorder;
  const chromel::JobEnv env = recorder.Env();
  const caller::RecordImage desc = caller::JobDescImage(caller::DefaultJobDesc(), 11);
  void* job = &job;
  // The version 11 record gets past the check that answers -1, so the start goes further and fails
  // with -10.
  EXPECT_EQ(initJob(&job, desc.as<chromel::JobDesc>(), &env), -10);
  // The handle is cleared on this later failure too, so the caller is not left with a stale value
  // that looks like a job.
  EXPECT_EQ(job, nullptr);
  EXPECT_TRUE(recorder.calls().empty());
}

}  // namespace
