// The icon settings a new agent reads, in-process: a printer whose new
// record holds no tray values, so that its model's profile decides.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "monitor/tray/frame/tests/test_frame.h"
#include "testing/harness/pellark/held_target_record.h"

namespace quillon {
namespace {

using quillon_test::MenuTestPrinter;

// The printer's monitoring-target record, which LoadRegSet makes, removed
// at the end.
class OwnRecord {
 public:
  explicit OwnRecord(const std::wstring& printer) : printer_(printer) {}
  ~OwnRecord() { pellark_test::DropTargetRecord(printer_); }

 private:
  std::wstring printer_;
};

TEST(TraySettings, IconIndexFromTheProfileElseTheFirst) {
  struct Row {
    const char* what;
    std::wstring profile;
    int32_t selected;
  } rows[] = {
      {"the profile's index", L"TrayIconEnable=1\r\nTrayIconSelected=2\r\n", 2},
      {"neither record nor profile holds one", L"TrayIconEnable=1\r\n", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    MenuTestPrinter printer(quillon_test::Values{}, {}, row.profile);
    ASSERT_TRUE(printer.Ready());
    OwnRecord record(printer.Printer());
    auto frame = quillon_test::MakeFrame(printer);
    EXPECT_EQ(frame->LoadRegSet(), 1);
    EXPECT_EQ(frame->TrayIconSelected, row.selected);
    frame->DestroyWindow();
  }
}

}  // namespace
}  // namespace quillon
