// The ink meter as a window of vistrel.dll and vistrelb.dll: reading the
// owner's block, clicks, the 12-id build, the keyed-out background, and the
// looks of the kinds that draw differently (golden images).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "common/win32/unique_handle.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/window/test_host.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"
#include "ui/controls/ink_meter/ink_meter_window.h"

namespace {

using controls::InkMeterData;

// Level n of the list lands in values[n], counted from 1, because values[0] is kept for `first`:
// Block(m, {40, 50}, 3) gives values 3, 40, 50. The memset leaves the remaining values, the slot
// and the parameters at 0. The list must fit behind values[0]; its length is not checked.
InkMeterData Block(HMODULE module, std::initializer_list<int32_t> levels, int32_t first = 0) {
  InkMeterData block;
  std::memset(&block, 0, sizeof block);
  block.values[0] = first;
  int i = 1;
  for (int32_t level : levels) block.values[i++] = level;
  block.module = module;
  return block;
}

// The block for the binding kinds: the ink id goes in values[0], the height, alignment and
// notification id in the three parameters.
InkMeterData Bind(HMODULE module, int32_t inkId, int32_t slot, int32_t heightPercent, int32_t bottomAlign,
                  int32_t notifyId) {
  InkMeterData block = Block(module, {}, inkId);
  block.slot = slot;
  block.parameter1 = heightPercent;
  block.parameter2 = bottomAlign;
  block.parameter3 = notifyId;
  return block;
}

// Level kinds carry flags in the same two fields that Bind fills with the alignment and the
// notification id. The block is taken by value, so the caller's copy keeps its own.
InkMeterData WithParameters(InkMeterData block, int32_t p2, int32_t p3) {
  block.parameter2 = p2;
  block.parameter3 = p3;
  return block;
}

// The short form kinds 0, 5 and 9 read: values[0], then the module at the
// next pointer-aligned offset.
struct ShortBlock {
  int32_t first;
  HMODULE module;
};
// In a 64-bit build four bytes of padding follow `first` and the module sits at byte 8; in a
// 32-bit build it sits at byte 4 with no padding.
static_assert(offsetof(ShortBlock, module) == sizeof(void*), "module at the next pointer-aligned offset");

// The block can live on the stack because SendMessage returns only after the meter has handled the
// message.
void SendShort(HWND meter, int kind, int32_t first, HMODULE module) {
  ShortBlock block = {first, module};
  ::SendMessageA(meter, WM_USER, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(&block));
}

// The null default serves kinds sent here without a block, such as 4, 16 and 31.
void Send(HWND meter, int kind, const InkMeterData* block = nullptr) {
  ::SendMessageA(meter, WM_USER, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(block));
}
void Send(HWND meter, int kind, const InkMeterData& block) { Send(meter, kind, &block); }

// A slot meter: bind (kind 13 or 28), then a level kind.
void SlotMeter(HWND meter, HMODULE module, int bindKind, int32_t inkId, int32_t slot, int levelKind, int32_t level,
               int32_t p2 = 0, int32_t p3 = 0, int32_t heightPercent = 100, int32_t bottomAlign = 0) {
  // The notification id -1 is the one a new meter starts with, so these meters report no clicks.
  Send(meter, bindKind, Bind(module, inkId, slot, heightPercent, bottomAlign, -1));
  InkMeterData levels = Block(module, {});
  // The slot is also the index of the level: slot 3 with level 40 sets values[3] = 40 and leaves
  // the others 0. It has to be a valid index of at least 1, since values[0] is not a level.
  levels.values[slot] = level;
  Send(meter, levelKind, WithParameters(levels, p2, p3));
}

// Loading the library registers the window classes under its module, so this has to come before a
// meter is made. As a member, library_ outlives the host windows, which are locals of the test
// bodies.
class InkMeterWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    library_.reset(::LoadLibraryW((fixtures::ProgramFolder() + L"vistrel.dll").c_str()));
    ASSERT_TRUE(library_);
  }
  HMODULE module() const { return library_.get(); }
  // Both builds register the same class name, so the module decides which one's window procedure
  // the meter gets; null means vistrel.dll.
  HWND AddMeter(window::TestHost& host, int id, int x, int y, int width, int height, HMODULE from = nullptr) {
    return host.AddControl("NVInkMeterLIB", id, x, y, width, height, 0, from ? from : module());
  }
  // Painting is done by messages, so they are pumped before the client area is read.
  static void Capture(window::TestHost& host, const char* name) {
    window::PumpMessagesFor(50);
    EXPECT_FALSE(window::SaveCapture(window::CaptureClient(host.hwnd()), name).empty());
  }

  common::UniqueModule library_;
};

TEST(InkMeterBlock, ReadsOnlyWhatTheKindUses) {
  // values becomes 3, 40, 50. The module fills all eight bytes, so a reader that cut it to 32 bits
  // would fail the comparison below.
  InkMeterData full = Block(reinterpret_cast<HMODULE>(0x1122334455667788), {40, 50}, 3);
  full.slot = 2;
  full.parameter1 = 7;
  full.parameter3 = 9;
  controls::InkMeterBlock block;
  ASSERT_TRUE(controls::ReadInkMeterBlock(14, &full, block));
  EXPECT_EQ(block.values[2], 50);
  EXPECT_EQ(block.module, 0x1122334455667788u);
  EXPECT_EQ(block.slot, 2);
  EXPECT_EQ(block.parameter3, 9);

  // The short form: values[0], then the module at byte 8.
  struct { int32_t first; int32_t pad; void* module; } shortForm = {5, -1, reinterpret_cast<void*>(0x99)};
  controls::InkMeterBlock fromShort;
  ASSERT_TRUE(controls::ReadInkMeterBlock(9, &shortForm, fromShort));
  EXPECT_EQ(fromShort.values[0], 5);
  EXPECT_EQ(fromShort.module, 0x99u);
  // The pad holds -1, so a reader that took the word after `first` for values[1] would give -1
  // here.
  EXPECT_EQ(fromShort.values[1], 0);

  // Only a single int32_t lies behind the pointer: for kind 26 the reader must stop after
  // values[0].
  int32_t colour = 0x00FFFFFF;
  controls::InkMeterBlock fromColour;
  ASSERT_TRUE(controls::ReadInkMeterBlock(26, &colour, fromColour));
  EXPECT_EQ(fromColour.values[0], 0x00FFFFFF);

  EXPECT_FALSE(controls::ReadInkMeterBlock(14, nullptr, block));
}

TEST_F(InkMeterWindow, ClickReportsTheLow16BitsOfTheNotificationId) {
  window::TestHost host(200, 120);
  HWND meter = AddMeter(host, 5, 10, 10, 40, 100);
  ASSERT_NE(meter, nullptr);
  window::Click(meter, 10, 10);
  EXPECT_TRUE(host.notifications().empty()) << "id -1 after creation: nothing";
  Send(meter, 13, Bind(module(), 2, 3, 100, 0, 0x12345));
  window::Click(meter, 10, 10);
  ASSERT_EQ(host.notifications().size(), 1u);
  EXPECT_EQ(host.notifications()[0].message, static_cast<UINT>(WM_COMMAND));
  // 0x12345 loses its upper half and leaves 0x2345; the high word of wParam, where a notification
  // code would go, is 0.
  EXPECT_EQ(host.notifications()[0].wParam, 0x2345u);
  EXPECT_EQ(host.notifications()[0].lParam, reinterpret_cast<LPARAM>(meter));
}

// The click is the probe: a bind that is accepted stores id 7 and the click sends one WM_COMMAND,
// while an ignored bind leaves the id at -1 and the click stays silent.
TEST_F(InkMeterWindow, TwelveIdBuildIgnoresSlot13) {
  common::UniqueModule twelve(::LoadLibraryW((fixtures::ProgramFolder() + L"vistrelb.dll").c_str()));
  ASSERT_TRUE(twelve);
  struct Row { const char* name; HMODULE from; int32_t slot; size_t commands; };
  const Row rows[] = {{"14-id build, slot 13", module(), 13, 1},
                      {"12-id build, slot 13", twelve.get(), 13, 0},
                      {"12-id build, slot 12", twelve.get(), 12, 1},
                      {"14-id build, slot 15", module(), 15, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new host for each row starts with an empty notification list, so the count belongs to that
    // row alone.
    window::TestHost host(100, 120);
    HWND meter = AddMeter(host, 5, 10, 10, 40, 100, r.from);
    ASSERT_NE(meter, nullptr);
    Send(meter, 13, Bind(r.from, 1, r.slot, 100, 0, 7));
    window::Click(meter, 5, 5);
    EXPECT_EQ(host.notifications().size(), r.commands);
  }
}

TEST_F(InkMeterWindow, BackgroundIsKeyedOutUnlessSet) {
  window::TestHost host(120, 120, RGB(200, 220, 240));
  HWND seeThrough = AddMeter(host, 1, 0, 0, 40, 100);
  HWND opaque = AddMeter(host, 2, 50, 0, 40, 100);
  Send(seeThrough, 4);
  int32_t white = RGB(255, 255, 255);
  InkMeterData colour = Block(module(), {}, white);
  Send(opaque, 26, colour);
  Send(opaque, 4);
  window::PumpMessagesFor(50);
  window::RgbImage image = window::CaptureClient(host.hwnd());
  // RGB(200, 220, 240) is C8, DC, F0 in hex. Pixel() has red in the top byte, the reverse of a
  // COLORREF.
  EXPECT_EQ(image.Pixel(20, 50), 0xC8DCF0u) << "the parent shows through";
  EXPECT_EQ(image.Pixel(70, 50), 0xFFFFFFu) << "kind 26 paints the background";
}

TEST_F(InkMeterWindow, DisablingClearsTheLevel) {
  window::TestHost host(120, 120);
  HWND meter = AddMeter(host, 1, 0, 0, 60, 100);
  SlotMeter(meter, module(), 13, 2, 2, 14, 100);
  window::PumpMessagesFor(30);
  // Taken before the window is disabled, to prove that there was ink to lose; without it a meter
  // that never drew would pass.
  window::RgbImage before = window::CaptureClient(host.hwnd());
  ::EnableWindow(meter, FALSE);
  ::EnableWindow(meter, TRUE);
  Send(meter, 4);
  Send(meter, 14, Block(module(), {}));  // a level kind again: level 2 stays 0
  window::PumpMessagesFor(30);
  window::RgbImage after = window::CaptureClient(host.hwnd());
  // Low in the tank: cyan ink before, white after.
  EXPECT_EQ(before.Pixel(25, 90), 0x00FFFFu);
  EXPECT_EQ(after.Pixel(25, 90), 0xFFFFFFu);
}

TEST_F(InkMeterWindow, TanksLook) {
  window::TestHost host(380, 110);
  HWND m[8];
  // Eight meters 44 wide at a pitch of 46: the last starts at 5 + 7 * 46 = 327 and ends at 371,
  // inside the host's 380.
  for (int i = 0; i < 8; ++i) m[i] = AddMeter(host, 10 + i, 5 + i * 46, 5, 44, 100);
  SendShort(m[0], 0, 1, module());
  Send(m[0], 1, Block(module(), {60}));
  SendShort(m[1], 9, 2, module());
  Send(m[1], 10, Block(module(), {0, 70}));
  SendShort(m[2], 9, 11, module());
  // Ten zeros come first, so that the 80 lands in values[11], matching the 11 sent with kind 9.
  Send(m[2], 10, Block(module(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 80}));
  SlotMeter(m[3], module(), 13, 3, 3, 18, 40, 1, 0);
  SendShort(m[4], 0, 1, module());
  Send(m[4], 19, WithParameters(Block(module(), {30}), 1, 1));
  // Bound at 60 percent height with bottom alignment, unlike the other slot meters here, which
  // take the full height.
  SlotMeter(m[5], module(), 13, 4, 4, 14, 50, 0, 0, 60, 1);
  SlotMeter(m[6], module(), 13, 9, 9, 14, 50);
  ::EnableWindow(m[6], FALSE);
  SendShort(m[7], 9, 7, module());
  Send(m[7], 11, Block(module(), {0, 0, 0, 0, 0, 0, 10}));
  Capture(host, "ink_meter_tanks");
}

TEST_F(InkMeterWindow, ChambersLook) {
  window::TestHost host(380, 110);
  // The type serves as control id, as position and as the value sent with kind 5, so the meters
  // run from type 2 at x = 5 to type 8 at x = 281, and the alert follows at 327.
  for (int type = 2; type <= 8; ++type) {
    HWND meter = AddMeter(host, type, 5 + (type - 2) * 46, 5, 44, 100);
    SendShort(meter, 5, type, module());
    // Each type gets the same levels, values[2] = 80 to values[7] = 85, so differences in the
    // picture come from the type.
    Send(meter, 6, Block(module(), {0, 80, 70, 60, 90, 75, 85}));
  }
  HWND alert = AddMeter(host, 9, 5 + 7 * 46, 5, 44, 100);
  SendShort(alert, 5, 6, module());
  Send(alert, 20, WithParameters(Block(module(), {0, 50, 40, 60, 70, 80}), 1, 0));
  Capture(host, "ink_meter_chambers");
}

TEST_F(InkMeterWindow, GaugesLook) {
  window::TestHost host(200, 100);
  HWND m[6];
  for (int i = 0; i < 6; ++i) m[i] = AddMeter(host, 10 + i, 5 + i * 32, 5, 30, 90);
  SlotMeter(m[0], module(), 28, 4, 4, 29, 50);
  // Bound but given no level, to show the gauge as the bind alone leaves it.
  Send(m[1], 28, Bind(module(), 2, 2, 100, 0, -1));
  SlotMeter(m[2], module(), 28, 3, 3, 30, 8, 1, 0);
  Send(m[3], 28, Bind(module(), 1, 1, 100, 0, -1));
  Send(m[3], 31);
  SlotMeter(m[4], module(), 28, 2, 2, 32, 60, 1, 0);
  SlotMeter(m[5], module(), 28, 5, 5, 33, 40, 1, 1);
  Capture(host, "ink_meter_gauges");
}

TEST_F(InkMeterWindow, BadgesAtThreeSizes) {
  window::TestHost host(300, 160);
  // Paired by index: 24 by 50, 44 by 100 and 70 by 150, with a warning and an error meter at each
  // size.
  const int widths[3] = {24, 44, 70}, heights[3] = {50, 100, 150};
  int x = 5;
  for (int i = 0; i < 3; ++i) {
    HWND warning = AddMeter(host, 10 + i, x, 5, widths[i], heights[i]);
    SlotMeter(warning, module(), 13, 6, 6, 15, 12, 1);
    x += widths[i] + 4;
    HWND error = AddMeter(host, 20 + i, x, 5, widths[i], heights[i]);
    SlotMeter(error, module(), 13, 2, 2, 14, 0);
    // Kind 16 brings no block, so the ink and slot have to be set by the messages before it.
    Send(error, 16);
    x += widths[i] + 8;
  }
  Capture(host, "ink_meter_badges");
}

// A gauge is narrowed to leave a margin only when it is wider than 7
// pixels: at 7 its bar fills the whole width.
TEST_F(InkMeterWindow, AGaugeSevenPixelsWideKeepsItsWidth) {
  window::TestHost host(40, 100);
  HWND meter = AddMeter(host, 1, 10, 0, 7, 90);
  SlotMeter(meter, module(), 28, 2, 2, 29, 100);
  window::PumpMessagesFor(50);
  window::RgbImage image = window::CaptureClient(host.hwnd());
  // The meter covers x = 10 to 16, so 10 + 3 is its middle column, and 45 is half of its height of
  // 90.
  EXPECT_EQ(image.Pixel(10 + 3, 45), 0x00FFFFu) << "cyan across the middle of the bar";
}

}  // namespace
