// The owner-drawn controls on a plain test window under wine: the bar's
// colours, pictures from the house bitmap library and a bitmap whose header
// claims more than its resource holds, the picture's timer 20, the two ways
// a control and its object part, the fitted text, and flat buttons as the
// user sees them (golden image).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/win32/gdi.h"
#include "common/win32/unique_handle.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/owner_drawn/bar_meter.h"
#include "monitor/ui/owner_drawn/fitted_text.h"
#include "monitor/ui/owner_drawn/flat_button.h"
#include "monitor/ui/owner_drawn/owner_drawn_paint.h"
#include "monitor/ui/owner_drawn/palette.h"
#include "monitor/ui/owner_drawn/picture_ctrl.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/window/test_host.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

constexpr COLORREF kHostColour = RGB(200, 220, 240);

uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

common::UniqueModule HouseBitmaps() {
  return common::UniqueModule(::LoadLibraryW((fixtures::ProgramFolder() + L"house_bmp.dll").c_str()));
}

TEST(BarMeterWindow, DoneAndRestInTheirColours) {
  window::TestHost host(220, 40);
  HWND control = host.AddControl("STATIC", 305, 10, 10, 200, 12);
  ASSERT_NE(control, nullptr);
  CBarMeter bar;
  ASSERT_TRUE(bar.Attach(control));
  bar.SetBarColor(RGB(0, 0, 255), FALSE);
  bar.SetBackColor(RGB(255, 255, 255), FALSE);
  bar.SetRange(0, 4000000, FALSE);
  bar.SetPos(1000000, TRUE);  // a quarter of a total whose product overflows 32 bits
  window::RgbImage image = window::CaptureClient(host.hwnd());
  EXPECT_EQ(image.Pixel(10 + 10, 15), 0x0000FFu);
  EXPECT_EQ(image.Pixel(10 + 45, 15), 0x0000FFu);
  EXPECT_EQ(image.Pixel(10 + 55, 15), 0xFFFFFFu);
  bar.SetRange(5, 5, TRUE);  // an empty range shows the background only
  image = window::CaptureClient(host.hwnd());
  EXPECT_EQ(image.Pixel(10 + 1, 15), 0xFFFFFFu);
  EXPECT_TRUE(bar.IsEmpty());
}

TEST(PictureWindow, DrawsHouseBitmapsAndSizesTheControlToThem) {
  common::UniqueModule bitmaps = HouseBitmaps();
  ASSERT_TRUE(bitmaps.get());
  window::TestHost host(140, 110);
  HWND control = host.AddControl("STATIC", 210, 5, 5, 20, 20);
  CPictureCtrl picture;
  ASSERT_TRUE(picture.Attach(control, FALSE));
  picture.SetModule(bitmaps.get());
  picture.SetSize(111, 88);
  picture.SetBitmap(IDB_STATUS_READY);
  ::UpdateWindow(control);
  RECT client{};
  ::GetClientRect(control, &client);
  EXPECT_EQ(client.right, 111);
  EXPECT_EQ(client.bottom, 88);
  const window::RgbImage image = window::CaptureClient(host.hwnd());
  EXPECT_EQ(image.Pixel(5 + 2, 5 + 2), 0xFFFFFFu);  // the picture's white ground
  EXPECT_NE(image.Pixel(5 + 50, 5 + 50), Rgb(kHostColour));
}

// A bitmap resource whose header claims more rows than the resource holds:
// nothing is drawn, nothing outside the resource is read.
TEST(PictureWindow, BitmapLongerThanItsResourceDrawsNothing) {
  std::vector<uint8_t> dib(40 + 64 + 4 * 8, 0);
  const uint32_t header[] = {40, 8, 8, 0x00040001u};  // size, width, height, planes 1 and 4 bits
  std::memcpy(dib.data(), header, sizeof header);
  for (size_t i = 40 + 64; i < dib.size(); ++i) dib[i] = 0x11;
  std::vector<uint8_t> shortDib(dib.begin(), dib.end() - 4);  // one row missing
  fixtures::ResourceLibraryBuilder builder;
  builder.Add(2, 7, dib);        // RT_BITMAP
  builder.Add(2, 8, shortDib);
  const std::wstring path = fixtures::TempFilePath(L".dll");
  ASSERT_TRUE(builder.WriteDll(path));
  {
    common::UniqueModule module(::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(module.get());
    HDC screen = ::GetDC(nullptr);
    common::Canvas canvas(screen, 8, 8);
    ::ReleaseDC(nullptr, screen);
    PictureDrawing drawing;
    drawing.module = module.get();
    drawing.width = 8;
    drawing.height = 8;
    drawing.bitmapId = 7;
    EXPECT_TRUE(PaintPicture(canvas.dc(), drawing));
    drawing.bitmapId = 8;
    EXPECT_FALSE(PaintPicture(canvas.dc(), drawing));
    drawing.bitmapId = 9;  // missing
    EXPECT_FALSE(PaintPicture(canvas.dc(), drawing));
  }
  ::DeleteFileW(path.c_str());
}

BOOL WINAPI RefusedMaskBlt(HDC, int, int, int, int, HDC, int, int, HBITMAP, int, int, DWORD) { return FALSE; }

// A transparent picture keeps the ground where it is magenta, whether the
// device takes MaskBlt or the AND/OR blits stand in for it.
TEST(PictureWindow, MagentaKeepsTheGroundWithOrWithoutMaskBlt) {
  struct Row {
    const char* name;
    MaskBltCall maskBlt;
  } rows[] = {{"MaskBlt", ::MaskBlt}, {"MaskBlt refused", RefusedMaskBlt}};
  HDC screen = ::GetDC(nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    common::Canvas source(screen, 4, 2);
    common::Canvas target(screen, 4, 2);
    ASSERT_TRUE(source.ok() && target.ok());
    for (int x = 0; x < 4; ++x) {
      ::SetPixel(source.dc(), x, 0, x < 2 ? kKeyColour : RGB(0, 0, 255));
      ::SetPixel(source.dc(), x, 1, x < 2 ? RGB(255, 255, 255) : kKeyColour);
      ::SetPixel(target.dc(), x, 0, RGB(0, 128, 0));
      ::SetPixel(target.dc(), x, 1, RGB(0, 128, 0));
    }
    EXPECT_TRUE(DrawKeyed(target.dc(), source.dc(), SIZE{4, 2}, 4, 2, row.maskBlt));
    const COLORREF expected[2][4] = {{RGB(0, 128, 0), RGB(0, 128, 0), RGB(0, 0, 255), RGB(0, 0, 255)},
                                     {RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 128, 0), RGB(0, 128, 0)}};
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) EXPECT_EQ(::GetPixel(target.dc(), x, y), expected[y][x]) << x << "," << y;
    }
    // The picture itself is left as it was.
    EXPECT_EQ(::GetPixel(source.dc(), 0, 0), kKeyColour);
    EXPECT_EQ(::GetPixel(source.dc(), 2, 0), RGB(0, 0, 255));
  }
  ::ReleaseDC(nullptr, screen);
}

TEST(PictureWindow, TimerTwentyRunsOnlyWhileSomethingMoves) {
  common::UniqueModule bitmaps = HouseBitmaps();
  window::TestHost host(140, 110);
  CPictureCtrl picture;
  ASSERT_TRUE(picture.Attach(host.AddControl("STATIC", 304, 5, 5, 111, 88), FALSE));
  picture.SetModule(bitmaps.get());
  picture.SetSize(111, 88);
  const int32_t one[] = {589};
  EXPECT_EQ(picture.SetFrames(1, one), 1);
  EXPECT_FALSE(picture.TimerRunning());  // a single frame is a still picture
  EXPECT_EQ(picture.SetFrames(0, one), 0);
  const int32_t frames[] = {589, 590, 591};
  picture.SetPeriod(50);
  ASSERT_EQ(picture.SetFrames(3, frames), 1);
  EXPECT_TRUE(picture.TimerRunning());
  ASSERT_TRUE(window::WaitUntil([&] { return picture.State().bitmapId == 591; }));
  picture.Stop();
  EXPECT_FALSE(picture.TimerRunning());

  // A still badge needs no timer; a blinking one starts it.
  const PictureBadge still{IDI_JOB_PAUSED, 32, 0, 32, 32, 0};
  picture.SetBadge(&still);
  EXPECT_FALSE(picture.TimerRunning());
  EXPECT_TRUE(picture.State().badgeVisible);
  const PictureBadge blinking{IDI_JOB_PAUSED, 32, 0, 32, 32, 1};
  picture.SetBadge(&blinking);
  EXPECT_TRUE(picture.TimerRunning());
  picture.SetBadge(nullptr);
  EXPECT_FALSE(picture.TimerRunning());
  EXPECT_FALSE(picture.State().badgeVisible);

  // The overlay: a new id starts blinking, the same id without restart changes nothing.
  EXPECT_EQ(picture.SetOverlayIcon(IDI_OVERLAY_INK, FALSE), 1);
  EXPECT_TRUE(picture.TimerRunning());
  ASSERT_TRUE(window::WaitUntil([&] { return !picture.State().overlayVisible; }));
  picture.SetOverlayIcon(IDI_OVERLAY_INK, FALSE);
  EXPECT_FALSE(picture.State().overlayVisible);
  picture.SetOverlayIcon(IDI_OVERLAY_INK, TRUE);  // restart: visible again
  EXPECT_TRUE(picture.State().overlayVisible);
  picture.SetOverlayIcon(0, FALSE);
  EXPECT_FALSE(picture.TimerRunning());
}

TEST(SubclassedControlWindow, WhicheverGoesFirstUnlinks) {
  window::TestHost host(100, 40);
  HWND first = host.AddControl("STATIC", 1, 0, 0, 50, 10);
  const LONG_PTR ownProcedure = ::GetWindowLongPtrW(first, GWLP_WNDPROC);
  {
    CBarMeter bar;
    ASSERT_TRUE(bar.Attach(first));
    EXPECT_NE(::GetWindowLongPtrW(first, GWLP_WNDPROC), ownProcedure);
    CBarMeter second;
    EXPECT_FALSE(second.Attach(first));  // one object per control
  }
  // The object went first: the control has its own procedure back.
  EXPECT_EQ(::GetWindowLongPtrW(first, GWLP_WNDPROC), ownProcedure);
  EXPECT_EQ(::GetWindowLongPtrW(first, GWLP_USERDATA), 0);
  ::SetWindowTextW(first, L"still works");
  EXPECT_EQ(window::TextOf(first), L"still works");

  CPictureCtrl picture;
  HWND second = host.AddControl("STATIC", 2, 0, 20, 50, 10);
  ASSERT_TRUE(picture.Attach(second, FALSE));
  const PictureBadge blinking{IDI_JOB_PAUSED, 0, 0, 32, 32, 1};
  picture.SetBadge(&blinking);
  ::DestroyWindow(second);  // the control went first
  EXPECT_EQ(picture.hwnd(), nullptr);
  EXPECT_FALSE(picture.TimerRunning());
  picture.SetBitmap(IDB_HEADER);  // no window: stored only, nothing called
  EXPECT_EQ(picture.State().bitmapId, IDB_HEADER);
}

TEST(FittedTextWindow, ShortensToTheControlWidth) {
  window::TestHost host(200, 40);
  HWND control = host.AddControl("STATIC", 307, 0, 0, 80, 16);
  SetFittedText(control, L"A very long document name.pdf");
  const std::wstring shown = window::TextOf(control);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), L"...");
  EXPECT_LT(shown.size(), std::wstring(L"A very long document name.pdf").size());
  SetFittedText(control, L"short");
  EXPECT_EQ(window::TextOf(control), L"short");
  SetFittedText(control, L"");
  EXPECT_EQ(window::TextOf(control), L"");
}

TEST(FlatButtonWindow, NormalFocusedAndPressedAsTheUserSeesThem) {
  window::TestHost host(300, 40, RGB(240, 240, 240));
  const int ids[] = {388, 389, 390};
  CFlatButton buttons[3];
  for (int i = 0; i < 3; ++i) {
    HWND control = host.AddControl("BUTTON", ids[i], 8 + i * 96, 8, 88, 24, BS_OWNERDRAW);
    ASSERT_TRUE(buttons[i].Attach(control));
    buttons[i].SetBackColor(kInkOrderYellow);
    buttons[i].SetBackColor(RGB(0, 0, 0));  // the first colour stays
    buttons[i].SetText(L"Order ink");
    buttons[i].SetFontWeight(700);
    buttons[i].ApplyFont(nullptr);
  }
  HDC screen = ::GetDC(nullptr);
  common::Canvas canvas(screen, 300, 40);
  ::ReleaseDC(nullptr, screen);
  RECT all{0, 0, 300, 40};
  common::UniqueGdiObject ground(::CreateSolidBrush(RGB(240, 240, 240)));
  ::FillRect(canvas.dc(), &all, static_cast<HBRUSH>(ground.get()));
  const UINT states[] = {0, ODS_FOCUS, ODS_SELECTED};
  for (int i = 0; i < 3; ++i) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = states[i];
    item.hwndItem = buttons[i].hwnd();
    item.hDC = canvas.dc();
    item.rcItem = RECT{8 + i * 96, 8, 8 + i * 96 + 88, 32};
    ::SetViewportOrgEx(canvas.dc(), 0, 0, nullptr);
    buttons[i].DrawItem(item);
  }
  EXPECT_EQ(::GetPixel(canvas.dc(), 8 + 5, 8 + 5), kInkOrderYellow);
  window::RgbImage image;
  image.width = 300;
  image.height = 40;
  image.rgb.resize(300 * 40 * 3);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 300; ++x) {
      const COLORREF c = ::GetPixel(canvas.dc(), x, y);
      uint8_t* p = &image.rgb[(static_cast<size_t>(y) * 300 + x) * 3];
      p[0] = GetRValue(c);
      p[1] = GetGValue(c);
      p[2] = GetBValue(c);
    }
  }
  EXPECT_FALSE(window::SaveCapture(image, "owner_drawn_flat_buttons").empty());
}

}  // namespace
}  // namespace pellark
