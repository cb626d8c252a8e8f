// The ink tank view on the house library's status window template in a
// plain test dialog: its two sizes, a status without a record or with
// another ink count, the labels, the cartridge logo text, the chip summary,
// labels that hold the house model's longest type numbers, and the ink band
// with its badges as the user sees it (golden image).
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "monitor/core/status/printer_status.h"
#include "monitor/core/status/status_tables.h"
#include "monitor/ui/views/ink_tank/ink_tank_view.h"
#include "testing/harness/pellark/house_ink_labels.h"
#include "testing/harness/pellark/model_settings.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/pellark/text_fit.h"
#include "testing/harness/window/status_template.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

class Letters : public InkLabelSource {
 public:
  std::wstring VerticalInkLabel(uint16_t code, int slot, uint8_t) const override {
    return slot < 4 ? std::wstring(1, L"KCMY"[slot]) + std::to_wstring(code) : std::wstring();
  }
};

// A status of the ready row around a record of four tanks.
std::unique_ptr<CPrinterStatus> Status(const StatusBuff& record) {
  StatusClassInfo info;
  info.status = &record;
  info.row = &StatusInfoTable[SearchStatusInfo(1, 1)];
  info.displayClass = &FindDisplayClass(1);
  return std::make_unique<CPrinterStatus>(info, StatusServices());
}

StatusBuff FourTanks() {
  StatusBuff r{};
  r.byInkCount = 4;
  const uint16_t codes[] = {7, 15, 11, 10, 6, 3, 4, 1, 5};
  for (int i = 0; i < 9; ++i) r.wInkCode[i] = codes[i];
  const uint8_t remain[] = {80, 15, 0xFD, 0};
  for (int i = 0; i < 4; ++i) r.byInkRemain[i] = remain[i];
  r.qwInkWarningMask = uint64_t{1} << 4;                          // tank 2 low
  r.qwInkStateMask = (uint64_t{1} << 11) | (uint64_t{1} << 12);   // tank 3 0xFD, tank 4 empty
  r.dwLogoFlagWord = 0xFFFFFFFFu;
  return r;
}

TEST(InkTankViewWindow, StatusesLabelsAndChipTexts) {
  window::StatusTemplate status;
  ASSERT_NE(status.dialog(), nullptr);
  CInkTankView view;
  ASSERT_EQ(view.SlotCount(), 4);  // the monitor context's default model
  Letters letters;
  view.SetInkLabelSource(&letters);
  ASSERT_EQ(view.Initialize(status.dialog(), status.module(), nullptr), 1);
  EXPECT_EQ(window::TextOf(status.Item(359)), L"K7");
  int width = 0, normal = 0, detail = 0;
  view.GetSize(&width, &normal);
  EXPECT_EQ(normal, status.Top(IDC_MARK_BUTTONS) - status.Top(IDC_MARK_INK));
  EXPECT_EQ(view.SetMode(2), 1);
  EXPECT_EQ(view.SetMode(2), 0);
  view.GetSize(&width, &detail);
  EXPECT_EQ(detail, status.Top(IDC_MARK_INK_DETAIL) - status.Top(IDC_MARK_INK));
  view.EnableWindow(1);
  view.ShowWindow(1);
  EXPECT_TRUE(status.Shown(IDC_CHIP_GROUP));
  EXPECT_FALSE(status.Shown(IDC_INK_GROUP));

  view.SetViewStatus(nullptr, nullptr);  // no status: hatched, chip text hidden
  EXPECT_EQ(view.Active(), 0);
  EXPECT_FALSE(status.Shown(IDC_CHIP_TEXT));

  StatusBuff record = FourTanks();
  record.byInkCount = 6;  // another model's record
  view.SetViewStatus(Status(record).get(), nullptr);
  EXPECT_EQ(view.Active(), 0);

  record = FourTanks();
  record.wInkCode[0] = 3;  // an ink exchange renames the label
  record.dwLogoFlagWord = 1u << 17;  // a logo error
  view.SetViewStatus(Status(record).get(), nullptr);
  EXPECT_EQ(view.Active(), 1);
  EXPECT_EQ(window::TextOf(status.Item(359)), L"K3");
  EXPECT_EQ(view.DetailCsicGroup(), 1);
  EXPECT_TRUE(status.Shown(IDC_CHIP_TEXT));
  EXPECT_EQ(window::TextOf(status.Item(IDC_CHIP_TEXT)), L"A cartridge of unknown origin is installed.");
  record.dwLogoFlagWord = 0;
  view.SetViewStatus(Status(record).get(), nullptr);
  EXPECT_EQ(view.DetailCsicGroup(), 0);
  EXPECT_EQ(window::TextOf(status.Item(IDC_CHIP_TEXT)), L"");

  struct Row {
    const char* name;
    int32_t values[4];
    const wchar_t* text;
  } rows[] = {
      {"stops at the empty tank", {50, 0, 20, 100}, L"The chip of tank 2 reports it empty."},
      {"the lowest", {50, 30, 99, 100}, L"The lowest cartridge holds 30% of its ink."},
      {"all full", {100, 100, 120, 100}, L"The cartridge chips report all inks as full."},
      {"a tank without a value", {100, -1, 0, 100}, L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    view.ChangeTankCsicRemainSeparate(row.values);
    EXPECT_EQ(window::TextOf(status.Item(IDC_CHIP_TEXT)), row.text);
  }
  view.ShowWindow(0);  // a hidden view hides the text too
  EXPECT_FALSE(status.Shown(IDC_CHIP_TEXT));
  view.Uninitialize();
}

// The house models (eight inks, four inks) show their own meters only, no
// ninth; they share the labels' row, and each label holds any of the house
// type numbers (one to a line) in the window's font with a pixel to spare,
// so that neighbouring labels never run together.
TEST(InkTankViewWindow, TheModelsMetersShareTheRowAndHoldTheLongestTypeNumbers) {
  const std::vector<std::wstring> typeNumbers = pellark_test::HouseInkLabels();
  ASSERT_GE(typeNumbers.size(), 10u);
  for (int inks : {8, 4}) {
    SCOPED_TRACE(inks);
    pellark_test::ModelSettingsInContext model("INKCOLORNUM=" + std::to_string(inks));
    window::StatusTemplate status;
    ASSERT_NE(status.dialog(), nullptr);
    CInkTankView view;
    ASSERT_EQ(view.SlotCount(), inks);
    ASSERT_EQ(view.Initialize(status.dialog(), status.module(), nullptr), 1);
    view.EnableWindow(1);
    view.ShowWindow(1);
    RECT group{};
    ::GetWindowRect(status.Item(IDC_INK_GROUP), &group);
    RECT previous{};
    for (int i = 0; i < kInkMeters; ++i) {
      HWND label = status.Item(kInkLabelFirstId + i);
      EXPECT_EQ(status.Shown(kInkLabelFirstId + i), i < inks) << i;
      EXPECT_EQ(status.Shown(kInkMeterFirstId + i), i < inks) << i;
      if (i >= inks) continue;
      for (const std::wstring& text : typeNumbers) {
        EXPECT_TRUE(pellark_test::StaticShowsWhole(label, text, 1))
            << i << " \"" << pellark_test::Narrow(text) << "\": " << pellark_test::DescribeFit(label, text, 1);
      }
      RECT r{}, common{};
      ::GetWindowRect(label, &r);
      EXPECT_TRUE(::IntersectRect(&common, &r, &group) && ::EqualRect(&common, &r)) << i << ": inside the group";
      if (i > 0) {
        EXPECT_LE(previous.right, r.left) << i;
      }
      previous = r;
      RECT meter{};
      ::GetWindowRect(status.Item(kInkMeterFirstId + i), &meter);
      EXPECT_LE(std::abs((meter.left + meter.right) - (r.left + r.right)), 1) << i << ": the meter over its label";
    }
    view.Uninitialize();
  }
}

TEST(InkTankViewWindow, InkBandWithBadges) {
  window::StatusTemplate status;
  ASSERT_NE(status.dialog(), nullptr);
  CInkTankView view;
  Letters letters;
  view.SetInkLabelSource(&letters);
  view.Initialize(status.dialog(), status.module(), nullptr);
  view.SetMode(1);
  view.EnableWindow(1);
  view.ShowWindow(1);
  const StatusBuff record = FourTanks();
  view.SetViewStatus(Status(record).get(), nullptr);
  ::UpdateWindow(status.dialog());
  const window::RgbImage whole = window::CaptureClient(status.dialog());
  const int top = window::ClientTop(status.dialog(), status.Item(IDC_MARK_INK));
  const int height = status.Top(IDC_MARK_BUTTONS) - status.Top(IDC_MARK_INK);
  const window::RgbImage band = window::CropRows(whole, top, height);
  EXPECT_FALSE(window::SaveCapture(band, "ink_tank_band_badges").empty());
}

// The commands the template's dialog receives.
std::atomic<int> g_commands{0};
INT_PTR CALLBACK CountCommands(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_COMMAND) ++g_commands;
  return message == WM_INITDIALOG;
}

// In the detail mode the chip button acts only for a status with a channel
// (not 16); the meters the view binds send no command when clicked.
TEST(InkTankViewWindow, TheChipButtonWaitsForAChannelAndTheMetersSendNothing) {
  struct Row {
    const char* name;
    int32_t statusNo;
    bool chipButton;
  } const rows[] = {
      {"status 16: the chip button stays off", 16, false},
      {"status 1: the chip button on", 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    window::StatusTemplate status;
    ASSERT_NE(status.dialog(), nullptr);
    ::SetWindowLongPtrW(status.dialog(), DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&CountCommands));
    CInkTankView view;
    Letters letters;
    view.SetInkLabelSource(&letters);
    ASSERT_EQ(view.Initialize(status.dialog(), status.module(), nullptr), 1);
    view.SetMode(2);
    view.EnableWindow(1);
    view.ShowWindow(1);
    g_commands = 0;
    window::Click(status.Item(kInkMeterFirstId), 5, 5);
    EXPECT_EQ(g_commands, 0) << "a meter clicked";
    ::EnableWindow(status.Item(IDC_CHIP_BUTTON), FALSE);
    const int statusRow = SearchStatusInfo(1, row.statusNo);
    ASSERT_GE(statusRow, 0);
    const StatusBuff record = FourTanks();
    StatusClassInfo info;
    info.status = &record;
    info.row = &StatusInfoTable[statusRow];
    info.displayClass = &FindDisplayClass(1);
    CPrinterStatus printer(info, StatusServices());
    view.SetViewStatus(&printer, nullptr);
    EXPECT_EQ(view.Active(), 1);
    EXPECT_EQ(::IsWindowEnabled(status.Item(IDC_CHIP_BUTTON)) != FALSE, row.chipButton);
    view.Uninitialize();
  }
}

}  // namespace
}  // namespace pellark
