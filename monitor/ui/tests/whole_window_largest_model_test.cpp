// The largest house model's inks in the house status window, in both house
// languages: named as the status window names them through the first test
// printer's driver data file and the model's installed profile, the status
// message holds every ink list up to all of its inks, each ink with its type
// numbers, in both message places, and the detail window with every ink
// low is captured whole (whole_largest_model_every_ink_low_<lang>).
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/win32/resource_string.h"
#include "monitor/core/cartridge/prn_ink_info.h"
#include "monitor/core/cartridge/win32_cartridge_sources.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/status/text_template.h"
#include "monitor/core/status_platform/win32_status_services.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/tests/house_status_window.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/pellark/text_fit.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

using whole_window_test::HouseLibrary;
using whole_window_test::kLanguages;
using whole_window_test::kStatusLayouts;
using whole_window_test::StatusLayout;
using whole_window_test::StatusWindow;

// The largest house model: the first test printer's eight inks, named by the
// cartridge texts of the window's library and the type numbers of the
// printer's driver data file, as the status window names them.
constexpr int kLargestModelInks = 8;

class LargestModelInks {
 public:
  explicit LargestModelInks(HMODULE library)
      : texts_(library),
        info_(fixtures::kTestPrinterA, InkInfoSources{&texts_, &files_, &spooler_}),
        names_(info_) {}
  const InkNameLookup& names() const { return names_; }

  // A ready printer that warns of its first `low` inks running low (status
  // 20): the eight ink codes of the ink table's slots, each half full.
  static test_replies::Bytes LowInkReply(int low) {
    const uint8_t codes[kLargestModelInks] = {7, 15, 11, 10, 6, 3, 4, 1};
    test_replies::Bytes inks = {3};
    test_replies::Bytes warnings;
    for (int slot = 0; slot < kLargestModelInks; ++slot) {
      inks.insert(inks.end(), {codes[slot], 0, 50});
      if (slot < low) warnings.push_back(static_cast<uint8_t>(0x10 + slot));
    }
    std::vector<test_replies::Field> fields = {{0x01, {0x04}}, {0x0F, inks}};
    if (!warnings.empty()) fields.push_back({0x04, warnings});
    return test_replies::BinaryReply(fields);
  }

 private:
  Win32StatusTexts texts_;
  Win32ProfileReader files_;
  Win32DriverDataFileFinder spooler_;
  mutable CPrnInkInfoEx info_;
  CartridgeInkNames names_;
};

// Every ink list the status message can be given holds in the message's
// place, whole, in both places the view puts it (under the job name in the
// popup and progress windows, raised to the picture's top in the detail
// window) and both languages: each ink-list template with the first n inks
// of the largest house model, n = 0 .. 8, each ink on its line with its
// type numbers.
TEST(StatusWindowLayouts, EveryLowInkListShowsWhole) {
  // The ink-list templates the status tables name (no row names the state-123 one).
  const int listTemplates[] = {IDS_INKLIST_STATE012_A, IDS_INKLIST_STATE012_B, IDS_INKLIST_STATE012_C,
                               IDS_INKLIST_STATE012_D, IDS_INKLIST_WARNING0,   IDS_INKLIST_WARNING1,
                               IDS_INKLIST_STATE3};
  const StatusLayout places[] = {kStatusLayouts[0], kStatusLayouts[1]};  // popup (under the job name), detail
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    HouseLibrary library(language);
    ASSERT_NE(library.get(), nullptr);
    LargestModelInks inks(library.get());
    const StatusBuff status = [] {
      StatusBuff s{};
      const uint16_t codes[kLargestModelInks] = {7, 15, 11, 10, 6, 3, 4, 1};
      for (int slot = 0; slot < kLargestModelInks; ++slot) s.wInkCode[slot] = codes[slot];
      return s;
    }();
    std::vector<std::wstring> names;
    for (int slot = 0; slot < kLargestModelInks; ++slot) {
      names.push_back(inks.names().InkName(status, slot));
      EXPECT_NE(names.back().find(L"RK-"), std::wstring::npos) << "slot " << slot << " is named with its numbers";
    }
    StatusWindow window(library);
    ASSERT_TRUE(window.ok());
    for (const StatusLayout& place : places) {
      SCOPED_TRACE(place.name);
      window.Show(place);
      HWND message = ::GetDlgItem(window.hwnd(), IDC_STATUS_MESSAGE);
      ASSERT_TRUE(::IsWindowVisible(message));
      for (int id : listTemplates) {
        const std::wstring text = common::ResourceString(library.get(), id);
        ASSERT_FALSE(text.empty()) << id;
        std::wstring list;
        for (int n = 0; n <= kLargestModelInks; ++n) {
          if (n > 0) list += names[static_cast<size_t>(n - 1)] + L"\r\n";
          const std::wstring shown = FormatTextTemplate(text, list);
          EXPECT_TRUE(pellark_test::StaticShowsWhole(message, shown))
              << "template " << id << ", " << n << " inks: " << pellark_test::DescribeFit(message, shown);
        }
      }
    }
  }
}

// The largest house model's settings (its ink count) in the monitor context
// while a window is laid out for it; the defaults again afterwards.
class LargestModelSettings {
 public:
  LargestModelSettings() {
    std::wstring profile;
    if (GetProfilePath(profile, fixtures::kTestDriver, fixtures::kTestModelW, fixtures::kTestPrinterA) == 1) {
      GetMonitorContext().ReadModelSettings(fixtures::kTestModelW, profile);
    }
  }
  ~LargestModelSettings() { GetMonitorContext().ReadModelSettings(L"", L""); }
  LargestModelSettings(const LargestModelSettings&) = delete;
  LargestModelSettings& operator=(const LargestModelSettings&) = delete;
};

// Every ink of the largest house model running low, in the detail window as
// the user opens it, in both languages: the message names all eight, each
// with its type numbers, whole (whole_largest_model_every_ink_low_<lang>).
TEST(StatusWindowLayouts, EveryInkLowAsShown) {
  const StatusLayout everyInkLow{"every_ink_low", RKV_DLGTYPE_DETAIL, 0, 0, false};
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    HouseLibrary library(language);
    ASSERT_NE(library.get(), nullptr);
    LargestModelInks inks(library.get());
    LargestModelSettings model;
    ASSERT_EQ(GetMonitorContext().Settings().INKCOLORNUM, kLargestModelInks);
    StatusWindow window(library, kLargestModelInks, &inks.names());
    ASSERT_TRUE(window.ok());
    auto status = window.Statuses().Make(0, LargestModelInks::LowInkReply(kLargestModelInks));
    ASSERT_TRUE(status);
    window.Show(everyInkLow, std::move(status));
    HWND message = ::GetDlgItem(window.hwnd(), IDC_STATUS_MESSAGE);
    const std::wstring text = window::TextOf(message);
    size_t lines = 0;
    for (size_t at = text.find(L"RK-"); at != std::wstring::npos; at = text.find(L"RK-", at + 1)) {
      if (at == 0 || text[at - 1] != L'/') ++lines;
    }
    EXPECT_EQ(lines, static_cast<size_t>(kLargestModelInks)) << pellark_test::Narrow(text);
    EXPECT_TRUE(pellark_test::StaticShowsWhole(message, text)) << pellark_test::DescribeFit(message, text);
    EXPECT_TRUE(window.SaveWhole(everyInkLow.name, language, "whole_largest_model_"));
  }
}

}  // namespace
}  // namespace pellark
