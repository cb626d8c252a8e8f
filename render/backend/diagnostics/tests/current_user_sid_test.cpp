/*
 * Runs the identifier look-up against a fake account database and a counting heap. The tests check
 * the bytes returned, the number of look-ups and allocations, and that no block outlives its owner
 * on success, failure or move.
 */
#include "render/backend/diagnostics/current_user_sid.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/platform/global_memory.h"
#include "render/backend/diagnostics/tests/fake_user_accounts.h"

namespace chromel {
namespace {

// The overrides are declared after the doubles they install, so they are destroyed before them.
class CurrentUserSidTest : public ::testing::Test {
 protected:
  FakeUserAccounts accounts;
  common::FailPointMemory memory;
  common::SeamSlot<UserAccounts>::Override accountsOverride{UserAccountsSeam(), accounts};
  common::SeamSlot<common::GlobalMemory>::Override memoryOverride{common::MemorySeam(), memory};
};

TEST_F(CurrentUserSidTest, AsksForTheSizesThenLooksTheNameUp) {
  SidBlock sid = CurrentUserSid();
  ASSERT_NE(sid.get(), nullptr);
  ASSERT_EQ(sid.size(), accounts.sid.size());
  const uint8_t* bytes = static_cast<const uint8_t*>(sid.get());
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sid.size()), accounts.sid);
  // One look-up asks for the sizes, the other fills the blocks.
  EXPECT_EQ(accounts.lookedUp, (std::vector<std::string>{"printer-user", "printer-user"}));
  EXPECT_EQ(memory.allocations, 2);
  EXPECT_EQ(memory.live, 1);  // the domain block is gone already
}

struct Failure {
  const char* name;
  bool refuseName;
  bool refuseLookup;
  // Counts from 1 in the order of allocation: the identifier block, then the domain block. The
  // rows with 0 fail before anything is allocated.
  int failAllocation;
};

// Every failing step leaves nothing allocated and no identifier.
TEST_F(CurrentUserSidTest, EachFailureGivesNone) {
  const Failure rows[] = {
      {"no user name", true, false, 0},
      {"unknown account", false, true, 0},
      {"identifier block refused", false, false, 1},
      {"domain block refused", false, false, 2},
  };
  for (const Failure& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh heap for each row starts its counts again.
    common::FailPointMemory local;
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), local);
    accounts.refuseName = row.refuseName;
    accounts.refuseLookup = row.refuseLookup;
    local.failAllocation = row.failAllocation;
    {
      SidBlock sid = CurrentUserSid();
      EXPECT_EQ(sid.get(), nullptr);
    }
    EXPECT_EQ(local.live, 0);
  }
}

TEST_F(CurrentUserSidTest, BlockIsFreedWithItsOwner) {
  {
    SidBlock sid = CurrentUserSid();
    // The move leaves the first owner null, so the block is freed once, by the second.
    SidBlock moved = std::move(sid);
    EXPECT_EQ(sid.get(), nullptr);
    EXPECT_NE(moved.get(), nullptr);
  }
  EXPECT_EQ(memory.live, 0);
}

}  // namespace
}  // namespace chromel
