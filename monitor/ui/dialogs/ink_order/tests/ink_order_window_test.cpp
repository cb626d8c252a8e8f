// The ink-order prompt on the house library's template 140, run on a thread
// of its own and driven by messages: the three answers and their registry
// effects, the enabled answers, templates without the optional controls, a
// row of meters longer than the inks, ink data read from a simulated
// printer, the entry's teardown, the sector graph, the two layouts as the
// user sees them (golden images), the menu without levels in both languages
// (golden images), a note that covers nothing in either, and
// meter labels that hold the longest house texts of both languages, and a
// main message that holds every ink of the largest house model (golden
// images of the 10 % prompt in both languages).
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "monitor/core/cartridge/win32_cartridge_sources.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/ink_order/ink_order_library_resources.h"
#include "monitor/core/status_platform/win32_status_services.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/ink_order/ink_order_dialog.h"
#include "testing/harness/pellark/house_ink_labels.h"
#include "testing/harness/pellark/ink_order_fakes.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/pellark/text_fit.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/png_writer.h"
#include "testing/harness/window/test_host.h"
#include "testing/harness/window/whole_window.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "ui/controls/library/control_classes.h"

namespace pellark {
namespace {

// The data file's ink texts of each colour index, for every printer.
class FixedInkTexts : public ProfileReader {
 public:
  std::wstring ReadString(const std::wstring&, const std::wstring& section, const std::wstring& key,
                          size_t maxChars) const override {
    if (section != L"InkInfo") return std::wstring();
    return (L"T" + key + L"/42").substr(0, maxChars);
  }
};

class AnyDataFile : public DriverDataFileFinder {
 public:
  bool FindDataFile(const std::wstring&, std::wstring& path) const override {
    path = L"C:\\house.dat";
    return true;
  }
};

class RecordingBuyNow : public BuyNowAction {
 public:
  std::vector<HWND> owners;
  void OpenBuyNowURL(HWND owner, const std::wstring& status) override {
    owners.push_back(owner);
    EXPECT_TRUE(status.empty());
  }
};

class SimulatedPrinter : public InkOrderPrinter {
 public:
  int inks = 9;
  bool IsLibraryLoaded() override { return true; }
  std::wstring DeviceId(const std::wstring&) override { return L"MFG:House;MDL:Model 9;"; }
  bool ReadStatus(const std::wstring&, StatusBuff& out) override {
    out = StatusBuff{};
    out.byInkCount = static_cast<uint8_t>(inks);
    const uint16_t codes[9] = {7, 15, 11, 10, 6, 3, 4, 1, 5};
    const uint8_t remain[9] = {90, 45, 10, 0, 70, 100, 30, 55, 80};
    for (int k = 0; k < 9; ++k) {
      out.wInkCode[k] = codes[k];
      out.byInkRemain[k] = remain[k];
    }
    return true;
  }
};

// One prompt over the house library with test stand-ins for the registry,
// the data file, the printer and the ordering page.
class PromptRig {
 public:
  // `fixtureInks`: the inks of the largest house model as the first test
  // printer's driver data file numbers them, for that printer.
  explicit PromptRig(const wchar_t* language = L"house_res_enu.dll", bool fixtureInks = false)
      : library_(::LoadLibraryW((fixtures::ProgramFolder() + language).c_str())),
                bitmaps_(::LoadLibraryW((fixtures::ProgramFolder() + L"house_bmp.dll").c_str())),
                texts_(library_.get()),
                resources_(fixtureInks ? InkInfoSources{&texts_, &fixtureFiles_, &spooler_}
                                       : InkInfoSources{&texts_, &files_, &dataFile_}) {
    controls::RegisterControlClasses(library_.get(), 14);
    settings.enable = true;
    settings.url[L"BorderLine"] = L"20,10,5,0";
    record.printerName = L"House Printer";
    record.driverName = L"House Driver";
    record.portName = L"USB001";
    record.modelId = L"Model 9";
    record.orderType = kOrderTypeAuto20;
    record.inkRemain = L"64500F0032CI3C4613";
    record.orderUrl = L"";
    record.inkTankType = L"";
    record.notifyCode = L"061201080502030104";
    record.inkCode = L"071511100603040105";
    if (fixtureInks) {
      record.printerName = fixtures::kTestPrinterA;
      record.inkRemain = L"6464646464646464";
      record.notifyCode = L"0612010805020301";
      record.inkCode = L"0715111006030401";
    }
  }
  // The eight inks' levels with the first `low` of them used up, the others full.
  static std::wstring EightInks(int low) {
    std::wstring levels;
    for (int k = 0; k < 8; ++k) levels += k < low ? L"00" : L"64";
    return levels;
  }
  ~PromptRig() { controls::UnregisterControlClasses(library_.get()); }

  HMODULE library() const { return library_.get(); }
  const InkOrderResources* resources() const { return &resources_; }

  // Builds the prompt and runs it on a thread of its own; the prompt's
  // window, or null.
  HWND Start(UINT templateId = IDD_INK_ORDER, HMODULE templates = nullptr) {
    InkOrderDialogServices services;
    services.settings = &settings;
    services.resources = &resources_;
    services.printer = &printer;
    services.buyNow = &buyNow;
    services.shutOffDefault = shutOffDefault;
    services.modelId = L"Model 9";
    services.bitmaps = bitmaps_.get();
    dialog = std::make_unique<CInkOrderDialog>(library_.get(), services);
    dialog->nTemplateId = templateId;
    if (templates) dialog->hInstance = templates;
    EXPECT_EQ(dialog->Info().ReBuildOrderInfo(&resources_, &record), 1);
    call = std::make_unique<window::ModalCall>([this] { return dialog->DoModal(); });
    return window::WaitUntil([this] { return dialog->hWnd != nullptr && ::IsWindowVisible(dialog->hWnd); })
               ? dialog->hWnd
               : nullptr;
  }
  // Ends the run; its result, or -2 when it did not end.
  INT_PTR Finish() {
    if (!call->Wait(5000)) return -2;
    return call->result();
  }
  void Command(int id) {
    ::SendMessageW(dialog->hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog->hWnd, id)));
  }
  HWND Item(int id) const { return ::GetDlgItem(dialog->hWnd, id); }

  FakeOrderSettings settings;
  SimulatedPrinter printer;
  RecordingBuyNow buyNow;
  int shutOffDefault = 0;
  InkOrderExpInfo record{};
  std::unique_ptr<CInkOrderDialog> dialog;
  std::unique_ptr<window::ModalCall> call;

 private:
  common::UniqueModule library_;
  common::UniqueModule bitmaps_;
  Win32StatusTexts texts_;
  FixedInkTexts files_;
  AnyDataFile dataFile_;
  Win32ProfileReader fixtureFiles_;
  Win32DriverDataFileFinder spooler_;
  InkOrderLibraryResources resources_;
};

bool Checked(HWND box) { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The ids of the visible children of `dialog` other than `control` whose
// rectangles share pixels with its rectangle.
std::vector<int> VisibleOverlaps(HWND dialog, HWND control) {
  RECT own{};
  ::GetWindowRect(control, &own);
  std::vector<int> ids;
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT other{}, common{};
    ::GetWindowRect(child, &other);
    if (child != control && window::IsShown(child) && ::IntersectRect(&common, &own, &other)) {
      ids.push_back(::GetDlgCtrlID(child));
    }
  }
  return ids;
}

TEST(InkOrderDialogWindow, NormalLayoutAsTheUserSeesIt) {
  PromptRig rig;
  HWND dialog = rig.Start();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(window::TextOf(rig.Item(IDC_INKORDER_TITLE)), L"Ink is running low");
  const std::wstring message = window::TextOf(rig.Item(IDC_INKORDER_MESSAGE));
  // Inks below 20 % or at 0 (the third and fourth, and the last at 19 %),
  // each on one line with its second text behind it, its lines joined.
  EXPECT_NE(message.find(L"\r\nMatte black TMK/42\r\nLight black TLK/42\r\n"), std::wstring::npos) << message;
  // The ninth ink has no second-line control: its first text alone.
  EXPECT_NE(message.find(L"\r\nYellow\r\n"), std::wstring::npos) << message;
  EXPECT_EQ(message.find(L"Cyan"), std::wstring::npos) << message;
  EXPECT_NE(message.find(L"for House Printer"), std::wstring::npos) << message;
  EXPECT_NE(message.find(L"reminded at 10%"), std::wstring::npos) << message;
  EXPECT_EQ(window::TextOf(rig.Item(IDC_INKORDER_INK_TEXT_FIRST + 2)), L"Matte black");
  EXPECT_EQ(window::TextOf(rig.Item(IDC_INKORDER_INK_LINE2_FIRST + 2)), L"TMK\r\n42");
  EXPECT_TRUE(Checked(rig.Item(IDC_INKORDER_AUTO_OFFER)));
  EXPECT_FALSE(window::IsShown(rig.Item(IDC_INKORDER_LEVEL_BAR)));
  EXPECT_FALSE(window::IsShown(rig.Item(IDC_INKORDER_GAUGE)));
  HWND graph = rig.dialog->Graph().hwnd();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(window::ClassOf(graph), kSectorGraphClass);
  EXPECT_EQ(::GetDlgCtrlID(graph), IDC_INKORDER_GAUGE);
  EXPECT_EQ(::GetFocus(), nullptr);  // the focus lies with the prompt's thread
  for (int id : {IDC_INKORDER_BUY, IDC_INKORDER_REMIND, IDC_INKORDER_CANCEL}) {
    EXPECT_TRUE(window::IsEnabledWindow(rig.Item(id))) << id;
  }
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_FALSE(window::SaveCapture(window::CaptureClient(dialog), "ink_order_normal").empty());
  rig.Command(IDC_INKORDER_CANCEL);
  EXPECT_EQ(rig.Finish(), IDCANCEL);
}

// An eight-ink printer's prompt names its own inks only: the ninth position,
// which the model does not have, lists no ink (no "Yellow" from the default
// codes), and the house texts name the eighth.
TEST(InkOrderDialogWindow, AnEightInkPrinterListsNoNinthInk) {
  PromptRig rig;
  rig.record.inkRemain = L"64500F0032CI3C13";
  rig.record.notifyCode = L"0612010805020301";
  rig.record.inkCode = L"0715111006030401";
  ASSERT_NE(rig.Start(), nullptr);
  const std::wstring message = window::TextOf(rig.Item(IDC_INKORDER_MESSAGE));
  EXPECT_NE(message.find(L"\r\nPhoto black TPK/42\r\n"), std::wstring::npos) << pellark_test::Narrow(message);
  EXPECT_EQ(message.find(L"Yellow"), std::wstring::npos) << pellark_test::Narrow(message);
  EXPECT_EQ(rig.dialog->Info().Ink(8).first, L"");
  rig.Command(IDC_INKORDER_CANCEL);
  EXPECT_EQ(rig.Finish(), IDCANCEL);
}

TEST(InkOrderDialogWindow, ShutOffLayoutAsTheUserSeesIt) {
  PromptRig rig;
  rig.shutOffDefault = 1;
  rig.record.orderType = kOrderTypeAuto00;
  HWND dialog = rig.Start();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(rig.dialog->Info().ShutOff(), 1);
  EXPECT_EQ(window::TextOf(rig.Item(IDC_INKORDER_TITLE)), L"Ink is used up");
  EXPECT_TRUE(window::IsShown(rig.Item(IDC_INKORDER_LEVEL_BAR)));
  for (int id : {IDC_INKORDER_GAUGE, IDC_INKORDER_GAUGE_TEXT1, IDC_INKORDER_GAUGE_TEXT2}) {
    EXPECT_FALSE(window::IsShown(rig.Item(id))) << id;
  }
  EXPECT_EQ(rig.dialog->Graph().hwnd(), nullptr);
  EXPECT_EQ(window::TextOf(rig.Item(IDC_INKORDER_NOTE)),
            L"When an ink runs out the printer stops printing until its cartridge is replaced.");
  EXPECT_EQ(window::TextOf(rig.Item(IDC_INKORDER_CARTRIDGE_TEXT)), L"Light magenta");
  EXPECT_TRUE(window::IsEnabledWindow(rig.Item(IDC_INKORDER_BUY)));
  EXPECT_FALSE(window::IsEnabledWindow(rig.Item(IDC_INKORDER_REMIND)));
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_FALSE(window::SaveCapture(window::CaptureClient(dialog), "ink_order_shut_off").empty());
  rig.Command(IDC_INKORDER_CANCEL);
  EXPECT_EQ(rig.Finish(), IDCANCEL);
}

// The note (31000) stays shown in the normal layout, empty: in both layouts
// and both languages it covers no other shown control (the gauge, its
// lines, the cartridge text, the level bar).
TEST(InkOrderDialogWindow, TheNoteCoversNothingInEitherLayout) {
  for (const wchar_t* language : {L"house_res_enu.dll", L"house_res_deu.dll"}) {
    for (int shutOff : {0, 1}) {
      SCOPED_TRACE(pellark_test::Narrow(language) + (shutOff ? " shut-off" : " normal"));
      PromptRig rig(language);
      rig.shutOffDefault = shutOff;
      ASSERT_NE(rig.Start(), nullptr);
      EXPECT_EQ(rig.dialog->Info().ShutOff(), shutOff);
      HWND note = rig.Item(IDC_INKORDER_NOTE);
      EXPECT_TRUE(window::IsShown(note));
      EXPECT_EQ(VisibleOverlaps(rig.dialog->hWnd, note), std::vector<int>());
      if (shutOff) {
        const std::wstring text = window::TextOf(note);
        EXPECT_FALSE(text.empty());
        EXPECT_TRUE(pellark_test::StaticShowsWhole(note, text)) << pellark_test::DescribeFit(note, text);
      } else {
        EXPECT_TRUE(window::IsShown(rig.dialog->Graph().hwnd()));
      }
      rig.Command(IDC_INKORDER_CANCEL);
      EXPECT_EQ(rig.Finish(), IDCANCEL);
    }
  }
}

// The main message holds every list of low inks whole, with the words
// around it, in both layouts and both languages: every order type with the
// first n inks of the largest house model used up, n = 0 .. 8, each ink
// with its type numbers, for the first test printer.
TEST(InkOrderDialogLayout, MainMessageHoldsEveryInkOfTheLargestModel) {
  const int orderTypes[] = {kOrderTypeMenu, kOrderTypeAuto20, kOrderTypeAuto10, kOrderTypeAuto05, kOrderTypeAuto00};
  for (const wchar_t* language : {L"house_res_enu.dll", L"house_res_deu.dll"}) {
    for (int shutOff : {0, 1}) {
      SCOPED_TRACE(pellark_test::Narrow(language) + (shutOff ? " shut-off" : " normal"));
      PromptRig rig(language, true);
      rig.shutOffDefault = shutOff;
      ASSERT_NE(rig.Start(), nullptr);
      HWND message = rig.Item(IDC_INKORDER_MESSAGE);
      ASSERT_TRUE(window::IsShown(message));
      for (int orderType : orderTypes) {
        for (int low = 0; low <= 8; ++low) {
          InkOrderExpInfo record = rig.record;
          record.orderType = orderType;
          const std::wstring levels = PromptRig::EightInks(low);
          record.inkRemain = levels.c_str();
          CInkOrderInfo info(rig.settings);
          ASSERT_EQ(info.ReBuildOrderInfo(rig.resources(), &record), 1);
          info.SetShutOff(shutOff);
          std::wstring text;
          ASSERT_EQ(info.GetMainMessage(rig.resources(), rig.dialog->SecondLines(), text), 1);
          if (orderType != kOrderTypeMenu || shutOff) {
            size_t numbered = 0;
            for (size_t at = text.find(L" RK-"); at != std::wstring::npos; at = text.find(L" RK-", at + 1)) ++numbered;
            EXPECT_EQ(numbered, static_cast<size_t>(low)) << "each ink with its numbers: " << pellark_test::Narrow(text);
          }
          EXPECT_TRUE(pellark_test::StaticShowsWhole(message, text))
              << "order type " << orderType << ", " << low << " inks: " << pellark_test::DescribeFit(message, text);
        }
      }
      rig.Command(IDC_INKORDER_CANCEL);
      EXPECT_EQ(rig.Finish(), IDCANCEL);
    }
  }
}

// The 10 % prompt with every ink of the largest house model used up, whole
// as the screen shows it, in both languages (ink_order_every_ink_<lang>).
TEST(InkOrderDialogWindow, EveryInkOfTheLargestModelAsTheUserSeesIt) {
  for (const char* language : {"enu", "deu"}) {
    SCOPED_TRACE(language);
    const std::wstring file = L"house_res_" + std::wstring(language, language + 3) + L".dll";
    PromptRig rig(file.c_str(), true);
    rig.record.orderType = kOrderTypeAuto10;
    const std::wstring levels = PromptRig::EightInks(8);
    rig.record.inkRemain = levels.c_str();
    HWND dialog = rig.Start();
    ASSERT_NE(dialog, nullptr);
    HWND message = rig.Item(IDC_INKORDER_MESSAGE);
    const std::wstring text = window::TextOf(message);
    EXPECT_TRUE(pellark_test::StaticShowsWhole(message, text)) << pellark_test::DescribeFit(message, text);
    EXPECT_FALSE(window::SaveCapture(window::CaptureWholeWindow(dialog), std::string("ink_order_every_ink_") + language)
                     .empty());
    rig.Command(IDC_INKORDER_CANCEL);
    EXPECT_EQ(rig.Finish(), IDCANCEL);
  }
}

INT_PTR CALLBACK PlainDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Each meter's two labels hold the longest texts they can be given, in the
// dialog's font, with two pixels to spare: its first line any
// cartridge's order name of the language, its second line any of the house
// model's type numbers (one to a line).
TEST(InkOrderDialogLayout, MeterLabelsHoldTheLongestHouseTexts) {
  const std::vector<std::wstring> typeNumbers = pellark_test::HouseInkLabels();
  ASSERT_GE(typeNumbers.size(), 10u);
  for (const wchar_t* language : {L"house_res_enu.dll", L"house_res_deu.dll"}) {
    SCOPED_TRACE(pellark_test::Narrow(language));
    common::UniqueModule library(::LoadLibraryW((fixtures::ProgramFolder() + language).c_str()));
    ASSERT_NE(library.get(), nullptr);
    controls::RegisterControlClasses(library.get(), 14);
    HWND dialog = ::CreateDialogParamW(library.get(), MAKEINTRESOURCEW(IDD_INK_ORDER), nullptr, &PlainDialog, 0);
    ASSERT_NE(dialog, nullptr);
    std::vector<std::wstring> names;
    for (int id = IDS_CARTRIDGE_ORDER_NAME_SLOT0; id <= IDS_CARTRIDGE_ORDER_NAME_SLOT8; ++id) {
      std::wstring name;
      ASSERT_TRUE(Win32StatusTexts(library.get()).LoadText(id, name)) << id;
      names.push_back(name);
    }
    const struct {
      int firstId;
      const std::vector<std::wstring>* texts;
    } lines[] = {{IDC_INKORDER_INK_TEXT_FIRST, &names}, {IDC_INKORDER_INK_LINE2_FIRST, &typeNumbers}};
    for (int k = 0; k < kMaxOrderInks; ++k) {
      for (const auto& line : lines) {
        const int id = line.firstId + k;
        const std::vector<std::wstring>* texts = line.texts;
        HWND label = ::GetDlgItem(dialog, id);
        if (!label) continue;
        for (const std::wstring& text : *texts) {
          EXPECT_TRUE(pellark_test::StaticShowsWhole(label, text, 2))
              << id << " \"" << pellark_test::Narrow(text) << "\": " << pellark_test::DescribeFit(label, text, 2);
        }
      }
    }
    ::DestroyWindow(dialog);
    controls::UnregisterControlClasses(library.get());
  }
}

TEST(InkOrderDialogWindow, RemindWritesTheNextBorderAndTheCheckBox) {
  PromptRig rig;
  ASSERT_NE(rig.Start(), nullptr);
  ::SendMessageW(rig.Item(IDC_INKORDER_AUTO_OFFER), BM_SETCHECK, BST_UNCHECKED, 0);
  rig.Command(IDC_INKORDER_REMIND);
  EXPECT_EQ(rig.Finish(), IDCANCEL);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(rig.settings.record[L"InkOrderLevel_" + std::to_wstring(i)], 10u) << i;
  EXPECT_EQ(rig.settings.record[L"IoEnablePopup"], 0u);
  EXPECT_EQ(rig.settings.record.count(L"InkOrderDisable"), 0u);
}

TEST(InkOrderDialogWindow, CancelAndClosingDisableTheOffers) {
  struct Row {
    const char* name;
    UINT message;
    WPARAM wParam;
  } rows[] = {
      {"cancel button", WM_COMMAND, IDC_INKORDER_CANCEL},
      {"closing the window", WM_CLOSE, 0},
      {"escape", WM_COMMAND, IDCANCEL},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PromptRig rig;
    ASSERT_NE(rig.Start(), nullptr);
    ::SendMessageW(rig.dialog->hWnd, row.message, row.wParam, 0);
    EXPECT_EQ(rig.Finish(), IDCANCEL);
    EXPECT_EQ(rig.settings.record[L"InkOrderDisable"], 1u);
    EXPECT_EQ(rig.settings.record[L"IoEnablePopup"], 1u);  // the box as it was: checked
    EXPECT_EQ(rig.settings.record.count(L"InkOrderLevel_1"), 0u);
  }
}

TEST(InkOrderDialogWindow, BuyNowKeepsThePromptOpen) {
  PromptRig rig;
  HWND dialog = rig.Start();
  ASSERT_NE(dialog, nullptr);
  rig.Command(IDC_INKORDER_BUY);
  rig.Command(IDC_INKORDER_BUY);
  EXPECT_FALSE(rig.call->Wait(200));
  EXPECT_TRUE(::IsWindowVisible(dialog));
  ASSERT_EQ(rig.buyNow.owners.size(), 2u);
  EXPECT_EQ(rig.buyNow.owners[0], dialog);
  EXPECT_TRUE(rig.settings.record.empty());  // buying writes nothing
  rig.Command(IDC_INKORDER_CANCEL);
  EXPECT_EQ(rig.Finish(), IDCANCEL);
}

TEST(InkOrderDialogWindow, TemplateWithoutMessageGaugeOrMeters) {
  PromptRig rig;
  ASSERT_NE(rig.Start(1401, ::GetModuleHandleW(nullptr)), nullptr);
  EXPECT_EQ(rig.dialog->Graph().hwnd(), nullptr);
  for (int k = 0; k < kMaxOrderInks; ++k) EXPECT_EQ(rig.dialog->SecondLines()[static_cast<size_t>(k)], 0);
  EXPECT_TRUE(window::IsEnabledWindow(rig.Item(IDC_INKORDER_REMIND)));
  rig.Command(IDC_INKORDER_REMIND);
  EXPECT_EQ(rig.Finish(), IDCANCEL);
  EXPECT_EQ(rig.settings.record[L"InkOrderLevel_8"], 10u);
}

TEST(InkOrderDialogWindow, MetersBeyondTheNinthInkAreLeftAlone) {
  PromptRig rig;
  HMODULE own = ::GetModuleHandleW(nullptr);  // the template's meters are of this module's class
  controls::RegisterControlClasses(own, 14);
  ASSERT_NE(rig.Start(1402, ::GetModuleHandleW(nullptr)), nullptr);
  EXPECT_EQ(window::TextOf(rig.Item(31459)), L"untouched");
  rig.Command(IDC_INKORDER_CANCEL);
  EXPECT_EQ(rig.Finish(), IDCANCEL);
  controls::UnregisterControlClasses(own);
}

TEST(InkOrderDialogWindow, MenuReadsTheInksFromThePrinter) {
  struct Row {
    int inks;
    int valid;
    const wchar_t* listed;     // in the main message
    const wchar_t* notListed;
  } rows[] = {
      // Nine inks: every ink below 100 % is listed, the full cyan is not.
      {9, 1, L"Matte black", L"\r\nCyan"},
      // Eight: no levels, so every ink is listed.
      {8, 0, L"\r\nCyan", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.inks);
    PromptRig rig;
    rig.shutOffDefault = 1;  // the shut-off menu message lists the inks
    rig.printer.inks = row.inks;
    rig.record.orderType = kOrderTypeMenu;
    rig.record.inkRemain = L"";
    rig.record.notifyCode = L"";
    rig.record.inkCode = L"";
    ASSERT_NE(rig.Start(), nullptr);
    EXPECT_EQ(rig.dialog->InkDataValid(), row.valid);
    EXPECT_EQ(window::TextOf(rig.Item(IDC_INKORDER_TITLE)), L"");
    const std::wstring message = window::TextOf(rig.Item(IDC_INKORDER_MESSAGE));
    EXPECT_NE(message.find(row.listed), std::wstring::npos) << message;
    if (row.notListed) {
      EXPECT_EQ(message.find(row.notListed), std::wstring::npos) << message;
    }
    EXPECT_FALSE(window::IsEnabledWindow(rig.Item(IDC_INKORDER_REMIND)));
    rig.Command(IDC_INKORDER_CANCEL);
    EXPECT_EQ(rig.Finish(), IDCANCEL);
  }
}

// The menu form where the printer gives no levels: every ink drawn as a
// level not known (grey, hatched to the top), none as an empty tank, in
// both languages as the user sees it (golden images).
TEST(InkOrderDialogWindow, MenuWithoutLevelsShowsThemUnknown) {
  for (const wchar_t* language : {L"house_res_enu.dll", L"house_res_deu.dll"}) {
    SCOPED_TRACE(pellark_test::Narrow(language));
    PromptRig rig(language);
    rig.printer.inks = 8;  // a status without nine inks gives no levels
    rig.record.orderType = kOrderTypeMenu;
    rig.record.inkRemain = L"";
    rig.record.notifyCode = L"";
    rig.record.inkCode = L"";
    HWND dialog = rig.Start();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(rig.dialog->InkDataValid(), 0);
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const std::string capture = std::string("ink_order_menu_levels_unknown_") +
                                (std::wstring(language).find(L"deu") != std::wstring::npos ? "deu" : "enu");
    EXPECT_FALSE(window::SaveCapture(window::CaptureClient(dialog), capture).empty());
    rig.Command(IDC_INKORDER_CANCEL);
    EXPECT_EQ(rig.Finish(), IDCANCEL);
  }
}

TEST(InkOrderEntry, MissingArgumentsShowNothing) {
  InkOrderExpInfo record{};
  EXPECT_EQ(ExpInkOrderDoModal(nullptr, &record), IDCANCEL);
  common::UniqueModule library(::LoadLibraryW((fixtures::ProgramFolder() + L"house_res_enu.dll").c_str()));
  EXPECT_EQ(ExpInkOrderDoModal(library.get(), nullptr), IDCANCEL);
}

// Closes the prompt of the entry once it shows.
DWORD WINAPI CloseWhenShown(void*) {
  HWND prompt = window::FindTopWindow(nullptr, L"Ink order", 0, 10000);
  if (prompt) ::PostMessageW(prompt, WM_CLOSE, 0, 0);
  return 0;
}

TEST(InkOrderEntry, GivesTheContextItsModulesBackAndUnregistersTheClasses) {
  common::UniqueModule library(::LoadLibraryW((fixtures::ProgramFolder() + L"house_res_enu.dll").c_str()));
  ASSERT_NE(library.get(), nullptr);
  CMonitorContext& context = GetMonitorContext();
  HMODULE own = ::GetModuleHandleW(nullptr);
  context.SetResourceModule(own);
  InkOrderExpInfo record{};
  record.printerName = L"No Such Printer";
  record.driverName = L"No Such Driver";
  record.portName = L"USB001";
  record.modelId = L"Model 9";
  record.orderType = kOrderTypeAuto20;
  record.inkRemain = L"6464";
  record.notifyCode = L"0612";
  record.inkCode = L"0715";
  common::UniqueHandle closer(::CreateThread(nullptr, 0, &CloseWhenShown, nullptr, 0, nullptr));
  EXPECT_EQ(ExpInkOrderDoModal(library.get(), &record), IDCANCEL);
  ::WaitForSingleObject(closer.get(), 10000);
  EXPECT_EQ(context.GetResourceModule(), own);
  EXPECT_EQ(context.GetBitmapModule(), own);  // no bitmap module set: the resource module
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  EXPECT_FALSE(::GetClassInfoExW(library.get(), L"NVInkMeterLIB", &wc));
  context.SetResourceModule(nullptr);
}

// Two graphs at once: each window paints its own half-disc and hub.
TEST(SectorGraph, EachWindowPaintsItsOwnGraph) {
  window::TestHost small(200, 120);
  window::TestHost large(300, 200);
  ASSERT_NE(small.AddControl("Static", IDC_INKORDER_GAUGE, 10, 10, 100, 80), nullptr);
  ASSERT_NE(large.AddControl("Static", IDC_INKORDER_GAUGE, 20, 20, 240, 160), nullptr);
  auto first = std::make_unique<CSectorGraph>();
  CSectorGraph second;
  first->SetModule(::GetModuleHandleW(nullptr));
  second.SetModule(::GetModuleHandleW(nullptr));
  ASSERT_TRUE(first->Create(small.hwnd(), IDC_INKORDER_GAUGE, 0));
  ASSERT_TRUE(second.Create(large.hwnd(), IDC_INKORDER_GAUGE, 0));  // the class exists already
  EXPECT_FALSE(window::IsShown(::GetDlgItem(small.hwnd(), IDC_INKORDER_GAUGE)) &&
               ::GetDlgItem(small.hwnd(), IDC_INKORDER_GAUGE) != first->hwnd());
  RECT r{};
  ::GetWindowRect(second.hwnd(), &r);
  ::MapWindowPoints(nullptr, large.hwnd(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 20);
  auto check = [](const CSectorGraph& graph) {
    const SectorGeometry g = graph.Geometry();
    const window::RgbImage image = window::CaptureClient(graph.hwnd());
    EXPECT_EQ(image.Pixel(g.centreX, g.centreY - 3), 0x000000u);                    // hub
    EXPECT_EQ(image.Pixel(g.centreX + g.radiusX / 2, g.centreY - g.radiusY / 3), 0x999999u);  // disc
    EXPECT_EQ(image.Pixel(g.centreX - g.radiusX / 2, g.centreY), 0x000000u);         // needle
    EXPECT_EQ(image.Pixel(1, 1), 0xFFFFFFu);                                          // ground
  };
  check(*first);
  check(second);
  first.reset();  // its class stays for the other graph
  check(second);
}

TEST(SectorGraph, NoPlaceholderNoGraph) {
  window::TestHost host(100, 100);
  CSectorGraph graph;
  graph.SetModule(::GetModuleHandleW(nullptr));
  EXPECT_FALSE(graph.Create(host.hwnd(), IDC_INKORDER_GAUGE, 0));
  EXPECT_EQ(graph.hwnd(), nullptr);
}

}  // namespace
}  // namespace pellark
