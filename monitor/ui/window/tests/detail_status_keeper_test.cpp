// The status window's status unit under wine: the stored reply read from a
// monitoring record and parsed into the status that stands next, the
// statuses built without a reply, and the progress copy.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/handover/handover_values.h"
#include "monitor/core/status/status_tables.h"
#include "monitor/core/targets/target_records.h"
#include "monitor/ui/window/detail_status_keeper.h"
#include "monitor/ui/window/window_model.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/status_reply_builders.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

// A monitoring record for a fresh printer name, removed afterwards.
struct Record {
  std::wstring name = pellark_test::UniqueName(L"KeeperPrinter");
  std::wstring path;
  Record() { EXPECT_EQ(CreateMonitoringTargetKey(name, kTargetByPrinter, path), 0); }
  ~Record() { ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str()); }
};

class DetailStatusKeeperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resources_.reset(::LoadLibraryW((fixtures::ProgramFolder() + L"house_res_enu.dll").c_str()));
    ASSERT_TRUE(resources_);
    keeper_.Open(resources_.get(), record_.name);
  }
  void Store(const std::string& fields) { StoreBytes(test_replies::TextReply(fields + "\x0c")); }
  void StoreBytes(const std::vector<uint8_t>& reply) {
    ASSERT_EQ(SetStatusToRegistry(record_.name, L"", reply.data(), reply.size(), 0), 0);
  }

  common::UniqueModule resources_;
  Record record_;
  DetailStatusKeeper keeper_;
};

TEST_F(DetailStatusKeeperTest, TheStoredReplyStandsOnlyOnceTaken) {
  struct Row {
    const char* name;
    const char* fields;  // a text reply's fields
    const char* raw;     // or, where given, the reply's bytes as they stand
    bool pathGiven;
    bool stored;
    bool failed;
    int32_t statusNo;  // after TakeParsed; -1 when nothing was taken
  };
  const Row rows[] = {
      {"no record path reads nothing", "ST:04;", nullptr, false, false, false, -1},
      {"a ready reply parses to status 1", "ST:04;", nullptr, true, true, false, 1},
      {"paper out parses to status 5", "ST:00;ER:06;", nullptr, true, true, false, 5},
      // A reply of neither the text nor the binary form: the parse fails and
      // the status taken is the fallback row's (number -1), held all the same.
      {"a reply of no known form fails to parse", nullptr, "NOT A STATUS REPLY", true, true, true, kStatusNoFallback},
  };
  const uint32_t selected = EnumStatusChannel(0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    keeper_.Clear();
    if (row.raw) {
      StoreBytes(std::vector<uint8_t>(row.raw, row.raw + std::strlen(row.raw)));
    } else {
      Store(row.fields);
    }
    EXPECT_EQ(keeper_.ReadStored(row.pathGiven ? record_.path : L"", selected), row.stored);
    if (!row.stored) {
      EXPECT_EQ(keeper_.StatusNo(), -1);
      continue;
    }
    EXPECT_EQ(keeper_.ParseStored(0, 0), row.failed);
    EXPECT_EQ(keeper_.StatusNo(), -1) << "parsed, not yet the status";
    keeper_.TakeParsed();
    EXPECT_EQ(keeper_.StatusNo(), row.statusNo);
    EXPECT_TRUE(keeper_.Holds());
  }
}

TEST_F(DetailStatusKeeperTest, ANullStatusKeepsThePreviousOne) {
  keeper_.Replace(keeper_.Searching());
  EXPECT_EQ(keeper_.StatusNo(), kStatusSearching);
  keeper_.Replace(nullptr);
  EXPECT_EQ(keeper_.StatusNo(), kStatusSearching);
  keeper_.Replace(keeper_.Numbered(EnumStatusChannel(0), 21, 0));
  EXPECT_EQ(keeper_.StatusNo(), 21);
  std::unique_ptr<CProgressInfo> job;
  const std::unique_ptr<CPrinterStatus> copy = keeper_.Copy(&job);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Row().nStatusNo, 21);
  ASSERT_TRUE(job);
  EXPECT_FALSE(job->IsValid());
  keeper_.Clear();
  EXPECT_FALSE(keeper_.Holds());
  EXPECT_FALSE(keeper_.Copy());
}

TEST_F(DetailStatusKeeperTest, TheProgressCopyHoldsTheMetersJob) {
  ProgressJobInfo job{};
  EXPECT_FALSE(keeper_.CopyJob(&job)) << "empty at first";
  EXPECT_EQ(keeper_.ShownJob(), 0u);
  ProgressJobInfo meter{};
  meter.dwJobId = 77;
  keeper_.TakeJob(meter);
  ASSERT_TRUE(keeper_.CopyJob(&job));
  EXPECT_EQ(job.dwJobId, 77u);
  EXPECT_EQ(keeper_.ShownJob(), 77u);
  std::unique_ptr<CProgressInfo> copy;
  keeper_.Copy(&copy);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->GetUpdateFlag()) << "a job taken is an update";
  keeper_.SetUpdated(false);
  keeper_.Copy(&copy);
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->GetUpdateFlag());
}

// The stored reply as the paper-remaining wait's near-end status (the
// number forced whatever the reply says), and a reply of no known form:
// the source-0 status stands for it, in the parse and in the near-end
// status alike.
TEST_F(DetailStatusKeeperTest, NearEndStatusesAndAReplyOfNoKnownForm) {
  struct Row {
    const char* name;
    std::string reply;  // stored as it stands
    int32_t number;
    bool built;
    int32_t statusNo;
  };
  const std::vector<uint8_t> ready = test_replies::TextReply("ST:04;\x0c");
  const std::string readyText(ready.begin(), ready.end());
  const Row rows[] = {
      {"a ready reply as near-end 85", readyText, 85, true, 85},
      {"a ready reply as near-end 86", readyText, 86, true, 86},
      {"a ready reply as near-end 87", readyText, 87, true, 87},
      {"a reply of no known form", "junk", 85, false, kStatusNoFallback},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(SetStatusToRegistry(record_.name, L"", reinterpret_cast<const uint8_t*>(row.reply.data()),
                                  row.reply.size(), 0),
              0);
    ASSERT_TRUE(keeper_.ReadStored(record_.path, EnumStatusChannel(0)));
    keeper_.Replace(keeper_.Numbered(EnumStatusChannel(0), 21, 0));
    EXPECT_EQ(keeper_.ParseStored(0, 0), !row.built);
    keeper_.TakeParsed();
    EXPECT_EQ(keeper_.StatusNo(), row.built ? 1 : kStatusNoFallback) << "the parsed status";
    keeper_.Replace(keeper_.Numbered(EnumStatusChannel(0), 21, 0));
    EXPECT_EQ(keeper_.NearEnd(row.number, 0), row.built);
    EXPECT_EQ(keeper_.StatusNo(), row.statusNo) << "the near-end status";
  }
}

// A copy cleared because the meter holds no job is an update.
TEST_F(DetailStatusKeeperTest, AClearedProgressCopyIsAnUpdate) {
  ProgressJobInfo job{};
  job.dwJobId = 77;
  keeper_.TakeJob(job);
  keeper_.SetUpdated(false);
  DetailState state;
  const ProgressStep step = keeper_.StepCopy(state, ProgressFacts(), ProgressJobInfo());
  EXPECT_EQ(step.copy, CopyStep::kClear);
  EXPECT_FALSE(keeper_.CopyJob(&job));
  std::unique_ptr<CProgressInfo> copy;
  keeper_.Copy(&copy);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->GetUpdateFlag());
}

}  // namespace
}  // namespace pellark
