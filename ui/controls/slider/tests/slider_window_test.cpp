// The slider as a window of vistrel.dll: its private message, the exact
// WM_HSCROLL its parent receives, the held arrow key's timer, the arrow
// keys forwarded by the message-filter hook inside a dialog, the mouse, a
// slider too narrow for its thumb, and its look.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "common/win32/unique_handle.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/window/dialog_key.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/test_host.h"
#include "testing/harness/window/thread_activation.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"

namespace {

// One private message carries the whole control protocol: wParam picks a sub-command, lParam holds
// its argument, and a getter hands its answer back as the message result. The tests set state this
// way and read it back the same way, chiefly with sub-command 3 for the value and 9 for the
// maximum.
constexpr UINT kSliderMessage = WM_USER;

// Packs both ends into one argument, maximum in the upper word and minimum in the lower:
// Range(1000, 2000) gives 0x07D003E8. The minimum is ORed in unmasked, so it has to lie in
// 0..65535 or it would spill into the maximum.
LPARAM Range(int minimum, int maximum) { return static_cast<LPARAM>((maximum << 16) | minimum); }

class SliderWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window class is looked up with this module's handle, so the library has to be loaded
    // before a slider is created. A fatal failure here makes gtest skip the test body. Being a
    // fixture member, the handle outlives the hosts declared inside the test bodies.
    library_.reset(::LoadLibraryW((fixtures::ProgramFolder() + L"vistrel.dll").c_str()));
    ASSERT_TRUE(library_);
  }
  HINSTANCE module() const { return library_.get(); }
  HWND AddSlider(window::TestHost& host, int id, int x, int y, int width, int height, DWORD style = 0) {
    return host.AddControl("NVTrackBarLIB", id, x, y, width, height, style, module());
  }
  static LRESULT Command(HWND slider, WPARAM sub, LPARAM argument) {
    return ::SendMessageA(slider, kSliderMessage, sub, argument);
  }

  common::UniqueModule library_;
};

TEST_F(SliderWindow, SubCommandsThroughTheWindow) {
  window::TestHost host(300, 60);
  HWND slider = AddSlider(host, 10, 10, 10, 224, 30);
  ASSERT_NE(slider, nullptr);
  struct Row { const char* name; WPARAM sub; LPARAM argument; LRESULT result; LRESULT value; LRESULT maximum; };
  // The rows run in order on one slider and each starts from the state the last one left. "Maximum
  // keeps the offset" expects 1001 because the step before it moved the value from 1000 to 1001;
  // the next row then expects 1, the same distance of 1 from the new minimum 0. Reordering or
  // inserting a row changes the later expectations.
  const Row rows[] = {
      {"range 1000..2000", 0, Range(1000, 2000), 0, 1000, 2000},
      {"value inside", 2, 1500, 0, 1500, 2000},
      {"value outside goes to the minimum", 2, 2500, 0, 1000, 2000},
      {"marked value inside", 5, 1200, 1, 1000, 2000},
      {"marked value outside", 5, 900, 0, 1000, 2000},
      {"step towards the maximum", 7, 1, 0, 1001, 2000},
      {"maximum keeps the offset", 8, 3000, 0, 1001, 3000},
      {"full 16-bit range keeps the relative value", 0, Range(0, 65535), 0, 1, 65535},
      {"value 65535", 2, 65535, 0, 65535, 65535},
      {"equal ends", 0, Range(5, 5), 0, 65535, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Command(slider, r.sub, r.argument), r.result);
    EXPECT_EQ(Command(slider, 3, 0), r.value);
    EXPECT_EQ(Command(slider, 9, 0), r.maximum);
  }
}

TEST_F(SliderWindow, ParentReceivesTheExactScrollParameters) {
  window::TestHost host(300, 60);
  HWND slider = AddSlider(host, 10, 10, 10, 224, 30);
  Command(slider, 0, Range(1000, 2000));
  Command(slider, 2, 1500);
  EXPECT_TRUE(host.notifications().empty()) << "setting the value does not notify";
  window::SendKeyDown(slider, VK_RIGHT);
  window::SendKeyUp(slider, VK_RIGHT);
  // One press and release give exactly one notification, so the release adds none of its own.
  ASSERT_EQ(host.notifications().size(), 1u);
  const window::Notification& plain = host.notifications()[0];
  EXPECT_EQ(plain.message, static_cast<UINT>(WM_HSCROLL));
  EXPECT_EQ(plain.wParam, 0u);
  // In the default form lParam holds the low word of the window handle above the new value, here
  // 1500 + 1. The value is built as 32 bits and then sign-extended: a handle ending in 0x8A04
  // gives 0x8A0405DD, which is negative as an LPARAM, so a zero-extended expectation would fail in
  // a 64-bit build.
  uint32_t packed = ((static_cast<uint32_t>(reinterpret_cast<uintptr_t>(slider)) & 0xFFFF) << 16) | 1501;
  EXPECT_EQ(plain.lParam, static_cast<LPARAM>(static_cast<int32_t>(packed)));

  // After sub-command 11 with 0 the parent gets the other form: the value moves to the low word of
  // wParam, with 8 in the high word, and lParam is the whole handle. The left arrow takes 1501
  // back to 1500.
  Command(slider, 11, 0);
  window::SendKeyDown(slider, VK_LEFT);
  window::SendKeyUp(slider, VK_LEFT);
  ASSERT_EQ(host.notifications().size(), 2u);
  EXPECT_EQ(host.notifications()[1].wParam, static_cast<WPARAM>(0x80000 | 1500));
  EXPECT_EQ(host.notifications()[1].lParam, reinterpret_cast<LPARAM>(slider));

  // No notification when the value stays: the left arrow at the minimum.
  Command(slider, 2, 1000);
  window::SendKeyDown(slider, VK_LEFT);
  window::SendKeyUp(slider, VK_LEFT);
  EXPECT_EQ(host.notifications().size(), 2u);
}

TEST_F(SliderWindow, HeldArrowKeyRepeatsOnTimer99) {
  window::TestHost host(300, 60);
  HWND slider = AddSlider(host, 10, 10, 10, 224, 30);
  Command(slider, 0, Range(0, 1000));
  window::SendKeyDown(slider, VK_RIGHT);
  EXPECT_EQ(Command(slider, 3, 0), 1) << "the first step comes at once";
  window::SendKeyDown(slider, VK_RIGHT, true);
  // A step each time the 100 ms timer comes, however late a busy machine
  // lets it come.
  EXPECT_TRUE(window::WaitUntil([&] { return Command(slider, 3, 0) >= 3; })) << "the held key repeats";
  // Read before the release, so that the later comparison shows whether any step came after it.
  LRESULT held = Command(slider, 3, 0);
  window::SendKeyUp(slider, VK_RIGHT);
  // KillTimer returns FALSE when the window has no timer with that id, which makes it a probe for
  // a timer still running.
  EXPECT_FALSE(::KillTimer(slider, 99)) << "releasing the key stops the timer";
  // Long enough for two periods of the 100 ms timer, so a timer that survived would show up as a
  // changed value.
  window::PumpMessagesFor(250);
  EXPECT_EQ(Command(slider, 3, 0), held);

  // Without a first press, a repeated key message is ignored.
  window::SendKeyDown(slider, VK_RIGHT, true);
  EXPECT_EQ(Command(slider, 3, 0), held);
  EXPECT_FALSE(::KillTimer(slider, 99));
}

TEST_F(SliderWindow, NarrowSliderDoesNotHang) {
  window::TestHost host(100, 60);
  // The track is the width less 12 pixels at each end, so 24 leaves a track of zero length and 1
  // and 10 leave a negative one. Converting between value and position has to cope with both, with
  // the widest possible range set.
  for (int width : {1, 10, 24}) {
    SCOPED_TRACE(width);
    HWND slider = AddSlider(host, 20 + width, 5, 5, width, 30);
    ASSERT_NE(slider, nullptr);
    Command(slider, 0, Range(0, 65535));
    Command(slider, 2, 30000);
    // The End key has to reach the maximum even though there is no track to move along.
    window::SendKeyDown(slider, VK_END);
    EXPECT_EQ(Command(slider, 3, 0), 65535);
    window::SendLeftDown(slider, 12, 10);
    window::SendMouseMove(slider, 0, 10);
    window::SendLeftUp(slider, 0, 10);
    EXPECT_EQ(Command(slider, 3, 0), 0);
    ::DestroyWindow(slider);
  }
}

TEST_F(SliderWindow, MouseClicksPageAndTheThumbDrags) {
  window::TestHost host(300, 60);
  HWND slider = AddSlider(host, 10, 10, 10, 124, 30);  // 100-pixel track
  Command(slider, 0, Range(0, 10));
  // Sub-command 1 sets the page, the distance a click beside the thumb moves the value: 5 + 3 = 8
  // for the click on the right, then 8 - 3 = 5 for the one on the left.
  Command(slider, 1, 3);
  Command(slider, 2, 5);  // thumb at x 62
  window::Click(slider, 100, 10);
  EXPECT_EQ(Command(slider, 3, 0), 8);
  window::Click(slider, 20, 10);
  EXPECT_EQ(Command(slider, 3, 0), 5);
  // The two clicks have brought the value back to 5, so the thumb is again at 12 + 5 * 100 / 10 =
  // 62 and this press grabs it rather than paging. Dragging to 85 gives (85 - 12) / 10 = 7.3,
  // which becomes 7.
  window::SendLeftDown(slider, 62, 10);
  EXPECT_EQ(::GetCapture(), slider);
  window::SendMouseMove(slider, 85, 10);
  EXPECT_EQ(Command(slider, 3, 0), 7);
  window::SendLeftUp(slider, 85, 10);
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(::GetFocus(), slider);
}

// A dialog template in memory with two sliders (ids 100 and 101) and a button.
std::vector<WORD> SliderDialog() {
  std::vector<WORD> t;
  // Copies whole words, so the size has to be even; both template structures are 18 bytes, or 9
  // words.
  auto put = [&t](const void* data, size_t bytes) {
    const WORD* words = static_cast<const WORD*>(data);
    t.insert(t.end(), words, words + bytes / 2);
  };
  // The do loop copies the terminating zero as well, so even an empty string adds one word.
  auto text = [&t](const wchar_t* s) {
    do t.push_back(static_cast<WORD>(*s)); while (*s++);
  };
  // Windows expects each item template on a DWORD boundary. The header part takes 9 + 1 + 1 + 7 =
  // 18 words, so the first item needs no padding; that item takes 25, ending at 43, and one word
  // is added before the second.
  auto align = [&t] { if (t.size() % 2) t.push_back(0); };
  // The item count of 3 has to match the items array below. Without DS_SETFONT no font data may
  // follow the title.
  DLGTEMPLATE dialog = {WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 3, 0, 0, 160, 80};
  put(&dialog, sizeof dialog);
  t.push_back(0);  // no menu
  // A zero word selects the standard dialog class, which is the #32770 the test searches for.
  t.push_back(0);  // dialog class
  text(L"slider");
  struct Item { DWORD style; short x, y, cx, cy; WORD id; const wchar_t* className; };
  const Item items[] = {{WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 120, 20, 100, L"NVTrackBarLIB"},
                        {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 30, 120, 20, 101, L"NVTrackBarLIB"},
                        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 5, 55, 40, 14, IDOK, L"BUTTON"}};
  for (const Item& item : items) {
    align();
    DLGITEMTEMPLATE entry = {item.style, 0, item.x, item.y, item.cx, item.cy, item.id};
    put(&entry, sizeof entry);
    text(item.className);
    text(L"");
    t.push_back(0);  // no creation data
  }
  return t;
}

// A global because the dialog procedure is a plain function with nowhere to capture state. It
// outlives a single run, so the test clears it first, and it reads the entries after the modal
// call has ended.
std::vector<window::Notification> g_dialogScrolls;

INT_PTR CALLBACK RecordScrolls(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      ::SendDlgItemMessageA(dialog, 100, kSliderMessage, 0, Range(0, 50));
      ::SetFocus(::GetDlgItem(dialog, 100));
      // FALSE tells the dialog manager that the focus has been set here and is to be left alone.
      return FALSE;
    case WM_HSCROLL:
      g_dialogScrolls.push_back({message, wParam, lParam});
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) ::EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

TEST_F(SliderWindow, DialogArrowKeysReachTheSliderThroughTheHook) {
  g_dialogScrolls.clear();
  // Declared before the modal call, which captures it by reference, so it is destroyed after the
  // call object even when an assertion leaves the test early.
  std::vector<WORD> dialogTemplate = SliderDialog();
  window::ModalCall call([&] {
    return ::DialogBoxIndirectParamW(module(), reinterpret_cast<DLGTEMPLATE*>(dialogTemplate.data()), nullptr,
                                     RecordScrolls, 0);
  });
  HWND dialog = window::FindTopWindow(L"#32770", L"slider", call.threadId());
  ASSERT_NE(dialog, nullptr);
  HWND slider = window::FindControl(dialog, 100);
  ASSERT_NE(slider, nullptr);
  ASSERT_TRUE(window::WaitUntil([dialog] { return window::IsShown(dialog); }));  // shown once its loop runs
  // The focus as the dialog has it while active: another program may hold
  // the foreground, and the dialog then keeps its focus control aside.
  EXPECT_EQ(window::FocusWhileActive(dialog), slider);
  // Each slider's hook forwards the key; the slider steps once all the same.
  ASSERT_TRUE(window::PressKeyInDialog(dialog, slider, VK_RIGHT));
  EXPECT_EQ(::SendMessageA(slider, kSliderMessage, 3, 0), 1);
  // The second slider shares the dialog but lacks the focus, so its value has to stay put.
  EXPECT_EQ(::SendMessageA(window::FindControl(dialog, 101), kSliderMessage, 3, 0), 0);
  ASSERT_TRUE(window::PressKeyInDialog(dialog, slider, VK_RIGHT));
  EXPECT_EQ(::SendMessageA(slider, kSliderMessage, 3, 0), 2);
  // The dialog's own navigation saw the keys too, and the slider kept the focus.
  EXPECT_EQ(window::FocusWhileActive(dialog), slider);
  ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  // The dialog has to be closed before the recorded scrolls are read. Two presses must have left
  // two entries, the last with value 2 in the low word of lParam.
  ASSERT_TRUE(call.Wait(window::kDefaultTimeoutMs));
  ASSERT_EQ(g_dialogScrolls.size(), 2u);
  EXPECT_EQ(g_dialogScrolls[1].lParam & 0xFFFF, 2);
}

TEST_F(SliderWindow, TickFrequencyOfZeroDrawsOnlyTheEnds) {
  window::TestHost host(260, 40);
  // Neither zero nor a negative number can serve as a distance between marks, so both have to
  // leave the inner marks out.
  for (LPARAM frequency : {0, -3}) {
    SCOPED_TRACE(frequency);
    HWND slider = AddSlider(host, 1, 5, 5, 224, 30);
    Command(slider, 0, Range(0, 10));
    Command(slider, 4, 1);
    Command(slider, 6, frequency);
    window::RgbImage image = window::CaptureClient(slider);
    ASSERT_EQ(image.width, 224);
    const int tickY = 10 + 15;
    EXPECT_EQ(image.Pixel(12, tickY), 0u) << "the minimum's mark";
    // The track is 224 - 24 = 200 pixels for 10 values, so the mark for value 1 would stand 20
    // pixels after the one at 12.
    EXPECT_NE(image.Pixel(12 + 20, tickY), 0u) << "no mark at value 1";
    ::DestroyWindow(slider);
  }
}

// Puts three states side by side: marks with a marked value, a small slider at its maximum, and a
// disabled one. The check is that a picture was saved; no pixels are compared, so judging the look
// is left to a person.
TEST_F(SliderWindow, Looks) {
  window::TestHost host(260, 70);
  HWND ticks = AddSlider(host, 1, 5, 5, 224, 30);
  Command(ticks, 0, Range(0, 10));
  Command(ticks, 4, 1);
  Command(ticks, 5, 5);
  Command(ticks, 2, 3);
  HWND small = AddSlider(host, 2, 5, 40, 120, 20);
  Command(small, 0, Range(0, 4));
  Command(small, 2, 4);
  HWND disabled = AddSlider(host, 3, 130, 40, 120, 20);
  ::EnableWindow(disabled, FALSE);
  // Gives the controls time to paint before the host is captured.
  window::PumpMessagesFor(50);
  EXPECT_FALSE(window::SaveCapture(window::CaptureClient(host.hwnd()), "slider_looks").empty());
}

}  // namespace
