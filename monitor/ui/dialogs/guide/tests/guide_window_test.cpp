// The guide dialog under wine with the house library: a house guide walked
// page by page (golden image of its first page), Esc closing it, guides that
// are missing or malformed (nothing shown, IDOK), guides whose flags would
// lead out of the pages, and pages with one picture or three.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/platform/resources.h"
#include "common/win32/resource_string.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/guide/guide_dialog.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/window/dialog_key.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

common::UniqueModule Load(const wchar_t* name) {
  return common::UniqueModule(::LoadLibraryW((fixtures::ProgramFolder() + name).c_str()));
}

void Word(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

std::vector<uint8_t> GuideBytes(const std::vector<GuidePage>& pages, const char* caption) {
  std::vector<uint8_t> out;
  Word(out, static_cast<uint16_t>(pages.size()));
  for (const GuidePage& p : pages) {
    Word(out, p.textId);
    Word(out, p.pictureCount);
    Word(out, p.firstPicture);
    Word(out, p.flags);
  }
  out.insert(out.end(), caption, caption + std::strlen(caption) + 1);
  return out;
}

struct GuideWindow : ::testing::Test {
  void SetUp() override {
    resources = Load(L"house_res_enu.dll");
    bitmaps = Load(L"house_bmp.dll");
    ASSERT_TRUE(resources.get());
    ASSERT_TRUE(bitmaps.get());
    GetMonitorContext().SetBitmapModule(bitmaps.get());
  }
  void TearDown() override { GetMonitorContext().SetBitmapModule(nullptr); }

  std::wstring Text(int id) { return common::ResourceString(resources.get(), id); }
  static void Command(HWND dialog, int id) { ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  static std::wstring PageText(HWND dialog) { return window::TextOf(::GetDlgItem(dialog, IDC_GUIDE_TEXT)); }

  common::UniqueModule resources;
  common::UniqueModule bitmaps;
};

TEST_F(GuideWindow, HouseGuideWalksItsPages) {
  window::ModalCall call([&] { return ShowGuide(nullptr, resources.get(), IDR_TROUBLE_PAGE_1); });
  HWND dialog = window::FindTopWindow(L"#32770", nullptr, call.threadId());
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(window::WaitUntil([&] { return window::IsShown(dialog) && PageText(dialog) == Text(11103); }));
  HWND close = ::GetDlgItem(dialog, IDC_GUIDE_CLOSE), back = ::GetDlgItem(dialog, IDC_GUIDE_BACK),
       next = ::GetDlgItem(dialog, IDC_GUIDE_NEXT), ok = ::GetDlgItem(dialog, IDOK);
  EXPECT_EQ(window::TextOf(dialog), L"Replacing a cartridge");
  EXPECT_TRUE(window::IsShown(close));
  EXPECT_FALSE(window::IsEnabledWindow(back));
  EXPECT_TRUE(window::IsShown(next) && window::IsEnabledWindow(next));
  EXPECT_FALSE(window::IsShown(ok));
  EXPECT_FALSE(window::IsShown(::GetDlgItem(dialog, IDC_GUIDE_PICTURE)));
  EXPECT_EQ(LOWORD(::SendMessageW(dialog, DM_GETDEFID, 0, 0)), IDC_GUIDE_NEXT);
  // The first page gives Next the focus, and the dialog manager leaves it there.
  GUITHREADINFO gui{};
  gui.cbSize = sizeof(gui);
  EXPECT_TRUE(window::WaitUntil([&] { return ::GetGUIThreadInfo(call.threadId(), &gui) && gui.hwndFocus == next; }))
      << "the focus is on " << ::GetDlgCtrlID(gui.hwndFocus);
  window::SaveCapture(window::CaptureClient(dialog), "guide_103_first_page");

  Command(dialog, IDC_GUIDE_NEXT);
  EXPECT_EQ(PageText(dialog), Text(11104));
  EXPECT_TRUE(window::IsEnabledWindow(back));
  Command(dialog, IDC_GUIDE_NEXT);
  EXPECT_EQ(PageText(dialog), Text(11105));
  EXPECT_FALSE(window::IsShown(next));
  EXPECT_FALSE(window::IsShown(close));
  EXPECT_TRUE(window::IsShown(ok) && window::IsEnabledWindow(ok));
  EXPECT_EQ(LOWORD(::SendMessageW(dialog, DM_GETDEFID, 0, 0)), IDOK);
  Command(dialog, IDC_GUIDE_BACK);
  EXPECT_EQ(PageText(dialog), Text(11104));
  ::PostMessageW(dialog, WM_CLOSE, 0, 0);
  ASSERT_TRUE(call.Wait(window::kDefaultTimeoutMs));
  EXPECT_EQ(call.result(), IDOK);
}

// Esc ends the guide as its close box does (IDOK), on the first page, where
// Close shows, and on the last, where OK has taken its place.
TEST_F(GuideWindow, EscClosesTheGuide) {
  for (int pagesOn : {0, 2}) {
    SCOPED_TRACE(testing::Message() << "page " << pagesOn + 1);
    window::ModalCall call([&] { return ShowGuide(nullptr, resources.get(), IDR_TROUBLE_PAGE_1); });
    HWND dialog = window::FindTopWindow(L"#32770", nullptr, call.threadId());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(window::WaitUntil([&] { return window::IsShown(dialog) && PageText(dialog) == Text(11103); }));
    for (int i = 0; i < pagesOn; ++i) Command(dialog, IDC_GUIDE_NEXT);
    const int focus = pagesOn == 0 ? IDC_GUIDE_NEXT : IDOK;
    EXPECT_TRUE(window::PressKeyInDialog(dialog, ::GetDlgItem(dialog, focus), VK_ESCAPE));
    if (call.Wait(window::kDefaultTimeoutMs)) {
      EXPECT_EQ(call.result(), IDOK);
    } else {
      ADD_FAILURE() << "Esc left the guide open";
      ::PostMessageW(dialog, WM_CLOSE, 0, 0);
      ASSERT_TRUE(call.Wait(window::kDefaultTimeoutMs));
    }
  }
}

// Missing or malformed guides end the dialog at once with IDOK.
TEST_F(GuideWindow, MissingOrEmptyGuideEndsAtOnce) {
  common::InMemoryResources pages;
  pages.Add(resources.get(), 10, 41, {0, 0});        // no pages
  pages.Add(resources.get(), 10, 42, {5});           // not even a count
  pages.Add(resources.get(), 10, 43, {3, 0, 0x5C});  // three pages claimed, none present
  common::SeamSlot<common::ResourceSource>::Override use(common::ResourceSeam(), pages);
  for (UINT id : {41u, 42u, 43u, 44u}) {
    SCOPED_TRACE(id);
    window::ModalCall call([&] { return ShowGuide(nullptr, resources.get(), id); });
    ASSERT_TRUE(call.Wait(window::kDefaultTimeoutMs));
    EXPECT_EQ(call.result(), IDOK);
  }
}

// Flags that would lead before the first page or after the last one: the
// buttons that would leave are disabled and the commands stop at the ends.
TEST_F(GuideWindow, FlagsThatWouldLeaveThePagesStopAtTheEnds) {
  common::InMemoryResources pages;
  pages.Add(resources.get(), 10, 50, GuideBytes({{11100, 0, 0, 2 | 4}, {11101, 0, 0, 2 | 4}}, "Loop"));
  common::SeamSlot<common::ResourceSource>::Override use(common::ResourceSeam(), pages);
  window::ModalCall call([&] { return ShowGuide(nullptr, resources.get(), 50); });
  HWND dialog = window::FindTopWindow(L"#32770", L"Loop", call.threadId());
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(window::IsEnabledWindow(::GetDlgItem(dialog, IDC_GUIDE_BACK)));
  Command(dialog, IDC_GUIDE_BACK);
  EXPECT_EQ(PageText(dialog), Text(11100));
  Command(dialog, IDC_GUIDE_NEXT);
  Command(dialog, IDC_GUIDE_NEXT);
  EXPECT_EQ(PageText(dialog), Text(11101));
  EXPECT_FALSE(window::IsEnabledWindow(::GetDlgItem(dialog, IDC_GUIDE_NEXT)));
  Command(dialog, IDC_GUIDE_CLOSE);
  ASSERT_TRUE(call.Wait(window::kDefaultTimeoutMs));
  EXPECT_EQ(call.result(), IDOK);
}

// One picture is still; three cycle on the picture's timer.
TEST_F(GuideWindow, OneOrThreePictures) {
  common::InMemoryResources pages;
  pages.Add(resources.get(), 10, 60,
            GuideBytes({{11100, 1, IDB_STATUS_READY, 2}, {11101, 3, IDB_JOB_FRAME_FIRST, 1 | 4}}, "Pictures"));
  common::SeamSlot<common::ResourceSource>::Override use(common::ResourceSeam(), pages);
  CGuideDlg guide(nullptr);
  guide.hInstance = resources.get();
  window::ModalCall call([&] { return guide.DoModal(60); });
  HWND dialog = window::FindTopWindow(L"#32770", L"Pictures", call.threadId());
  ASSERT_NE(dialog, nullptr);
  HWND picture = ::GetDlgItem(dialog, IDC_GUIDE_PICTURE);
  ASSERT_TRUE(window::WaitUntil([&] { return window::IsShown(picture); }));
  EXPECT_EQ(guide.Picture().State().bitmapId, IDB_STATUS_READY);
  EXPECT_TRUE(guide.Picture().State().frames.empty());
  EXPECT_FALSE(guide.Picture().TimerRunning());
  Command(dialog, IDC_GUIDE_NEXT);
  EXPECT_EQ(guide.Picture().State().frames.size(), 3u);
  EXPECT_TRUE(guide.Picture().TimerRunning());
  const size_t before = guide.Picture().State().frameIndex;
  EXPECT_TRUE(window::WaitUntil([&] { return guide.Picture().State().frameIndex != before; }));
  Command(dialog, IDOK);
  ASSERT_TRUE(call.Wait(window::kDefaultTimeoutMs));
}

}  // namespace
}  // namespace pellark
