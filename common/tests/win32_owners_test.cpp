// The Win32 owners of common/win32 under wine: the handle owner's move, put()
// and last-error rules, the fail-tolerant critical section, the scoped
// GlobalLock and the library loader's path policy.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/win32/critical_section.h"
#include "common/win32/gdi.h"
#include "common/win32/global_lock.h"
#include "common/win32/library_loader.h"
#include "common/win32/unique_handle.h"

namespace {

// Records what it closes, and fails its close with an error of its own, so a
// test can see whether the owner keeps the caller's last error.
std::vector<int>& Closed() {
  static std::vector<int> closed;
  return closed;
}
struct RecordingTraits {
  static int Invalid() { return -1; }
  static void Close(int value) {
    Closed().push_back(value);
    ::SetLastError(ERROR_INVALID_HANDLE);
  }
};
using UniqueRecorded = common::UniqueAny<int, RecordingTraits>;

class UniqueAnyTest : public ::testing::Test {
 protected:
  void SetUp() override { Closed().clear(); }
};

TEST_F(UniqueAnyTest, MoveHandsOverWithoutClosing) {
  UniqueRecorded a(7);
  UniqueRecorded b(std::move(a));
  EXPECT_FALSE(a);
  EXPECT_EQ(b.get(), 7);
  EXPECT_TRUE(Closed().empty());

  UniqueRecorded c(9);
  c = std::move(b);  // c's old value is closed, 7 moves over
  EXPECT_EQ(Closed(), std::vector<int>{9});
  EXPECT_EQ(c.get(), 7);
  EXPECT_FALSE(b);
}

TEST_F(UniqueAnyTest, PutClosesTheOldValueBeforeHandingOutTheSlot) {
  UniqueRecorded owner(3);
  int* slot = owner.put();
  EXPECT_EQ(Closed(), std::vector<int>{3});
  EXPECT_EQ(*slot, -1);
  *slot = 4;
  EXPECT_EQ(owner.get(), 4);
  EXPECT_EQ(owner.release(), 4);
  EXPECT_FALSE(owner);
  EXPECT_EQ(Closed(), std::vector<int>{3}) << "a released value is not closed";
}

TEST_F(UniqueAnyTest, ClosingKeepsTheLastError) {
  {
    UniqueRecorded owner(5);
    ::SetLastError(ERROR_FILE_NOT_FOUND);
  }
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  UniqueRecorded owner(6);
  ::SetLastError(ERROR_ACCESS_DENIED);
  owner.reset();
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ::SetLastError(ERROR_PATH_NOT_FOUND);
  owner.reset(8);
  owner.put();
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(Closed(), (std::vector<int>{5, 6, 8}));
}

TEST(UniqueHandle, ClosesARealHandle) {
  HANDLE raw = nullptr;
  {
    common::UniqueHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    raw = event.get();
    DWORD flags = 0;
    EXPECT_TRUE(::GetHandleInformation(raw, &flags));
  }
  DWORD flags = 0;
  EXPECT_FALSE(::GetHandleInformation(raw, &flags));
  common::UniqueFile none;
  EXPECT_EQ(none.get(), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(none);
}

// The canvas's bitmap is selected while it lives; afterwards the DC and the
// bitmap are both deleted (the bitmap first put out of the DC, else its
// deletion would fail), and the caller's last error survives.
TEST(Canvas, SelectsItsBitmapAndDeletesBothInOrder) {
  common::UniqueMemoryDc reference(::CreateCompatibleDC(nullptr));
  ASSERT_TRUE(reference);
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  {
    common::Canvas canvas(reference.get(), 0, 3);
    ASSERT_TRUE(canvas.ok());
    dc = canvas.dc();
    bitmap = canvas.bitmap();
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_BITMAP), static_cast<HGDIOBJ>(bitmap));
    BITMAP info = {};
    ASSERT_EQ(::GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 1);  // sizes below 1 become 1
    EXPECT_EQ(info.bmHeight, 3);
    ::SetLastError(12345);
  }
  EXPECT_EQ(::GetLastError(), 12345u);
  EXPECT_EQ(::GetObjectType(dc), 0u);
  EXPECT_EQ(::GetObjectType(bitmap), 0u);
}

TEST(CriticalSection, IsSetUpByItsConstructorAndDoesNothingOnceDeleted) {
  common::CriticalSection cs;
  EXPECT_TRUE(cs.IsInitialized());
  EXPECT_TRUE(cs.Initialize()) << "a second set-up answers success";
  { common::ScopedLock lock(cs); }
  cs.Delete();
  EXPECT_FALSE(cs.IsInitialized());
  cs.Enter();  // no section: nothing to enter or leave, and no crash
  cs.Leave();
  cs.Delete();
  EXPECT_TRUE(cs.Initialize());
  common::ScopedLock lock(cs);
}

struct LockerArgs {
  common::CriticalSection* cs;
  HANDLE entered;
};

DWORD WINAPI EnterAndSignal(void* p) {
  auto* args = static_cast<LockerArgs*>(p);
  common::ScopedLock lock(*args->cs);
  ::SetEvent(args->entered);
  return 0;
}

TEST(CriticalSection, ExcludesAnotherThread) {
  common::CriticalSection cs;
  LockerArgs shared{&cs, ::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  common::UniqueHandle entered(shared.entered);
  cs.Enter();
  common::UniqueHandle thread(::CreateThread(nullptr, 0, EnterAndSignal, &shared, 0, nullptr));
  ASSERT_TRUE(thread);
  EXPECT_EQ(::WaitForSingleObject(entered.get(), 200), static_cast<DWORD>(WAIT_TIMEOUT));
  cs.Leave();
  EXPECT_EQ(::WaitForSingleObject(entered.get(), 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(::WaitForSingleObject(thread.get(), 10000), static_cast<DWORD>(WAIT_OBJECT_0));
}

TEST(ScopedGlobalLock, LocksForTheScopeAndKeepsTheLastError) {
  common::UniqueGlobal block(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16));
  ASSERT_TRUE(block);
  {
    common::ScopedGlobalLock<uint8_t> lock(block.get());
    ASSERT_TRUE(lock);
    lock.get()[0] = 0x5A;
    EXPECT_EQ(::GlobalFlags(block.get()) & GMEM_LOCKCOUNT, 1u);
    ::SetLastError(ERROR_FILE_NOT_FOUND);
  }
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(::GlobalFlags(block.get()) & GMEM_LOCKCOUNT, 0u);
  common::ScopedGlobalLock<uint8_t> again(block.get());
  ASSERT_TRUE(again);
  EXPECT_EQ(again.get()[0], 0x5A);

  common::ScopedGlobalLock<> none(nullptr);
  EXPECT_FALSE(none);
}

TEST(LoadOutsideLibrary, BareNamesComeFromTheSystemFolderOnly) {
  const std::wstring system = common::SystemFolderW();
  ASSERT_FALSE(system.empty());
  EXPECT_EQ(common::ResolveOutsideLibraryPath(L"kernel32.dll"), system + L"\\kernel32.dll");
  common::UniqueModule kernel = common::LoadOutsideModule(L"kernel32.dll");
  EXPECT_TRUE(kernel);

  // This test program sits in the current folder, but a bare name never
  // looks there.
  wchar_t self[MAX_PATH + 1] = {};
  DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  ASSERT_GT(length, 0u);
  std::wstring full(self, length);
  std::wstring file = full.substr(full.find_last_of(L"\\/") + 1);
  EXPECT_FALSE(common::LoadOutsideModule(file));
  // The same file by its full path loads.
  EXPECT_TRUE(common::LoadOutsideModule(full));
  EXPECT_FALSE(common::LoadOutsideModule(L""));
}

}  // namespace
