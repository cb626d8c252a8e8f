// The ink-information dialog opened for a test over the simulated printer,
// taught its chip replies: the printer, the model's profile written by the
// test, the dialog's cells and its modal run on a thread of its own.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "monitor/ui/dialogs/ink_info/ink_info_dialog.h"
#include "testing/harness/pellark/duo_test_support.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/status_template.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace ink_info_test {

constexpr DWORD kLongWait = 20000;

// A local printer that offers channel 0x10000005 for commands.
inline sim::Scenario LocalPrinter() {
  sim::Scenario s = test_duo::Printer();
  s.channels = {{0x10000005, 0x0007}};
  return s;
}

inline std::string HexText(const std::string& text) {
  return sim::ToHex(std::vector<uint8_t>(text.begin(), text.end()));
}

// The model's profile with its known cartridges.
inline std::wstring WriteProfile(const pellark_test::TempFolder& folder) {
  const std::wstring path = folder.File(L"model.ini");
  std::ofstream out(pellark_test::Narrow(path), std::ios::binary);
  out << "[CSIC]\r\n"
      << "BLACK00=" << HexText("4096,1,Photo Black 110 ml") << "\r\n"
      << "BLACK01=" << HexText("4097,1,Photo Black 220 ml") << "\r\n"
      << "COLOR00=" << HexText("8192,2,Cyan 110 ml") << "\r\n"
      << "COLOR01=" << HexText("8193,2,Magenta 110 ml") << "\r\n"
      << "COLOR02=" << HexText("8194,2,Yellow 220 ml") << "\r\n";
  return path;
}

inline const uint16_t kInkCodes[kCsicSlots] = {0x0001, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007, 0x0009, 0x000A, 0x0000};

inline std::wstring Cell(HWND dialog, int id) { return window::TextOf(::GetDlgItem(dialog, id)); }

class InkInfoWindow : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(house_.loaded()); }

  // Runs the dialog on a thread of its own; the dialog window once it shows.
  HWND Open(CInkInfoDlg& dialog, uint32_t flagWord = kNoInkFlagWord) {
    modal_ = std::make_unique<window::ModalCall>(
        [&dialog, this, flagWord] { return dialog.DoModal(profile_, L"PrinterA", kInkCodes, flagWord); });
    return window::FindTopWindow(nullptr, L"Ink cartridges", modal_->threadId());
  }

  window::HouseLibrariesInContext house_;
  pellark_test::TempFolder folder_;
  std::wstring profile_ = WriteProfile(folder_);
  std::unique_ptr<window::ModalCall> modal_;
};

}  // namespace ink_info_test
}  // namespace pellark
