// The house resource libraries as the status window and its views load them:
// the template with every control of its bands in band order, the
// texts of both languages, each status's title, the guide pages in their
// page form with the caption in the 8-bit code page, the pictures
// in their sizes, the tones, and the language the profile chooses.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/byte_reader.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/bidi/ansi_text.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/install/language.h"
#include "monitor/core/install/res_path.h"
#include "monitor/core/status/status_tables.h"
#include "monitor/resources/resource_ids.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/test_support.h"
#include "ui/controls/library/control_classes.h"

namespace {

using pellark_test::Narrow;
using pellark_test::TempFolder;

// Keeps the final backslash, so that callers append a file name directly: "C:\t\a.exe" gives
// "C:\t\". Without a backslash, npos + 1 wraps to 0 and the result is empty.
std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.rfind(L'\\') + 1);
}

// A library loaded for its resources only.
common::UniqueModule LoadData(const std::wstring& path) {
  return common::UniqueModule(::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
}

std::wstring Text(HMODULE module, int id) {
  const wchar_t* text = nullptr;
  // With a buffer size of 0, LoadStringW copies nothing: it stores a pointer to the text inside
  // the module and returns its length. That text need not end in a null, so the string is built
  // from pointer and length. A missing id has length 0 and gives an empty string, which the tests
  // use as the sign of absence.
  const int length = ::LoadStringW(module, static_cast<UINT>(id), reinterpret_cast<wchar_t*>(&text), 0);
  return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

// The bytes of a resource, bounded by its real size.
std::vector<uint8_t> Bytes(HMODULE module, const wchar_t* type, int id) {
  HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), type);
  // A missing resource gives no bytes instead of a failure here, so callers check the size before
  // they read at fixed offsets.
  if (!found) return {};
  HGLOBAL loaded = ::LoadResource(module, found);
  const auto* data = static_cast<const uint8_t*>(loaded ? ::LockResource(loaded) : nullptr);
  if (!data) return {};
  return std::vector<uint8_t>(data, data + ::SizeofResource(module, found));
}

// Opens the English and German libraries afresh for each test as data files, which is enough to
// find, load and read resources. A failed assertion in SetUp keeps the test body from running, so
// the bodies use both handles unchecked.
struct Languages : ::testing::Test {
  void SetUp() override {
    english = LoadData(ProgramFolder() + L"house_res_enu.dll");
    german = LoadData(ProgramFolder() + L"house_res_deu.dll");
    ASSERT_TRUE(english.get());
    ASSERT_TRUE(german.get());
  }
  common::UniqueModule english;
  common::UniqueModule german;
};

// Every control of the seven views, band by band.
const int kStatusWindowControls[] = {
    IDC_STATUS_HEADER, IDC_STATUS_PICTURE, IDC_STATUS_MESSAGE, IDC_STATUS_TITLE, IDC_STATUS_HELP_ICON,
    IDC_STATUS_HELP, IDC_STATUS_JOB_NAME, IDC_SUPPORT, IDC_INK_VIEW_TOGGLE, IDC_INK_GROUP, IDC_CHIP_BUTTON,
    IDC_CHIP_TEXT, IDC_CHIP_GROUP, 390, 391, 392, 393, 394, 395, 396, 397, 398, 359, 360, 361, 362, 363, 364, 365,
    366, 367, IDOK, IDC_SECOND_BUTTON, IDC_INK_ORDER, IDC_TANK_GROUP, IDC_TANK_PICTURE, IDC_TANK1_LABEL,
    IDC_TANK1_VALUE, IDC_TANK2_LABEL, IDC_TANK2_VALUE, IDC_TANK3_LABEL, IDC_TANK3_VALUE, IDC_MEDIA_GROUP,
    IDC_MEDIA_TYPE, IDC_MEDIA_SIZE_LABEL, IDC_MEDIA_SIZE, IDC_MEDIA_REMAIN_LABEL, IDC_MEDIA_REMAIN,
    IDC_MEDIA_PICTURE, IDC_TIP_LINE, IDC_TIPS_SWITCH, IDC_TIP_TEXT, IDC_TIP_ICON, IDC_TIP_HELP, IDC_JOB_CANCEL,
    IDC_JOB_PAUSE, IDC_JOB_INK_ORDER, IDC_JOB_HEADER, IDC_JOB_DOCUMENT, IDC_JOB_SHEETS, IDC_JOB_TIME_LEFT,
    IDC_JOB_PICTURE, IDC_JOB_BAR, IDC_JOB_PROPERTIES,
    IDC_MARK_SUPPORT, IDC_MARK_INK, IDC_MARK_BUTTONS, IDC_MARK_INK_DETAIL, IDC_MARK_TANK_END, IDC_MARK_TIPS,
    IDC_MARK_PROGRESS,
};

// TRUE for WM_INITDIALOG lets the dialog manager set the default focus; FALSE for the other
// messages leaves them to its default handling.
INT_PTR CALLBACK QuietDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Gives the top edge in screen coordinates, so only values from the same dialog may be compared. A
// control that does not exist leaves the rectangle at zero and yields 0, which is why the test
// checks that the controls exist before it compares their positions.
int Top(HWND dialog, int id) {
  RECT r = {};
  ::GetWindowRect(::GetDlgItem(dialog, id), &r);
  return r.top;
}

TEST_F(Languages, StatusWindowTemplateHoldsEveryControlInBandOrder) {
  // The fixture's data-file handles serve here only to tell the two languages apart; the dialog is
  // created from a full load of the same library.
  for (HMODULE module : {english.get(), german.get()}) {
    // The meters' class is registered under the library the template comes
    // from, as the status library does before it creates the window.
    common::UniqueModule library(::LoadLibraryW((ProgramFolder() + (module == english.get() ? L"house_res_enu.dll"
                                                                                           : L"house_res_deu.dll"))
                                                    .c_str()));
    ASSERT_TRUE(library.get());
    controls::RegisterControlClasses(library.get(), 12);
    // Creating the dialog fails if its template names a window class that is not registered, so
    // the registration above has to come first.
    HWND dialog = ::CreateDialogParamW(library.get(), MAKEINTRESOURCEW(IDD_STATUS_WINDOW), nullptr, QuietDialog, 0);
    ASSERT_NE(dialog, nullptr) << ::GetLastError();
    for (int id : kStatusWindowControls) {
      SCOPED_TRACE(id);
      EXPECT_NE(::GetDlgItem(dialog, id), nullptr);
    }
    // Each view's anchor lies above its marker.
    EXPECT_LT(Top(dialog, IDC_STATUS_HEADER), Top(dialog, IDC_MARK_SUPPORT));
    // The markers run down the template as support, ink, buttons, tips, progress. Ink detail and
    // tank end are each held only to lie below the buttons marker; their order among themselves
    // and against the tips is left open.
    EXPECT_LT(Top(dialog, IDC_MARK_SUPPORT), Top(dialog, IDC_MARK_INK));
    EXPECT_LT(Top(dialog, IDC_MARK_INK), Top(dialog, IDC_MARK_BUTTONS));
    EXPECT_LT(Top(dialog, IDC_MARK_BUTTONS), Top(dialog, IDC_MARK_INK_DETAIL));
    EXPECT_LT(Top(dialog, IDC_MARK_BUTTONS), Top(dialog, IDC_MARK_TANK_END));
    // The button band begins at the tank band's anchor too: the window lays
    // it out below the tank band.
    EXPECT_LT(Top(dialog, IDC_MARK_BUTTONS), Top(dialog, IDC_MARK_TIPS));
    EXPECT_LT(Top(dialog, IDC_MARK_TIPS), Top(dialog, IDC_MARK_PROGRESS));
    // The job buttons lie in the tip band above the tip text (shown with
    // tips hidden too), the ink order button in the button band.
    EXPECT_LT(Top(dialog, IDC_JOB_PAUSE), Top(dialog, IDC_TIP_TEXT));
    // Together with the line above, this puts the pause button between the tips marker and the tip
    // text.
    EXPECT_GT(Top(dialog, IDC_JOB_PAUSE), Top(dialog, IDC_MARK_TIPS));
    EXPECT_GT(Top(dialog, IDC_INK_ORDER), Top(dialog, IDC_MARK_BUTTONS));
    EXPECT_LT(Top(dialog, IDC_INK_ORDER), Top(dialog, IDC_MARK_TIPS));
    ::DestroyWindow(dialog);
    // Comes after the dialog is destroyed, because a class cannot be unregistered while a window
    // of it exists, and before the library that registered it is released.
    controls::UnregisterControlClasses(library.get());
  }
}

TEST_F(Languages, EachLanguageTagsItsResources) {
  struct Row {
    HMODULE module;
    WORD language;
  } rows[] = {{english.get(), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)},
              {german.get(), MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)}};
  // Asks for each resource under an explicit language tag. Text, by contrast, leaves the choice of
  // language to the system, so on its own it would not show that a resource carries the right tag.
  for (const Row& row : rows) {
    EXPECT_NE(::FindResourceExW(row.module, RT_DIALOG, MAKEINTRESOURCEW(IDD_STATUS_WINDOW), row.language), nullptr);
    // String ids live in blocks of 16: block id / 16 + 1.
    EXPECT_NE(::FindResourceExW(row.module, RT_STRING, MAKEINTRESOURCEW(IDS_STOP / 16 + 1), row.language), nullptr);
  }
  // The same id read from both libraries must give different words, which also shows that the two
  // were not swapped.
  EXPECT_EQ(Text(english.get(), IDS_STOP), L"Stop");
  EXPECT_EQ(Text(german.get(), IDS_STOP), L"Anhalten");
  EXPECT_EQ(Text(german.get(), IDS_CLOSE_ONLY), L"Schlie\u00dfen");  // the code page of the source is kept
}

// Checks only that each text exists in both languages, not its wording. Ids that run in sequence
// are added as inclusive ranges, and the trace names the id that came back empty.
TEST_F(Languages, TextsTheViewsAndTheStatusTablesNeed) {
  std::vector<int> ids = {IDS_PAPER_SIZE_LABEL, IDS_MEDIA_TYPE_LABEL, IDS_CLOSE_ONLY, IDS_STOP, IDS_JOB_PAUSE,
                          IDS_JOB_RESUME, IDS_DISCHARGE_PAPER, IDS_INK_CANCEL, IDS_INK_RETURN, IDS_INK_STOPRESET,
                          IDS_INK_OFFLINE_CANCEL, IDS_PRINT, IDS_INK_VIEW_SHOW, IDS_INK_VIEW_HIDE, IDS_JOB_SHEETS,
                          IDS_JOB_MINUTES_LEFT, IDS_JOB_SECONDS_LEFT, IDS_TIP_COUNT, IDS_CHIP_ALL_FULL,
                          IDS_CHIP_LOWEST, IDS_CHIP_NON_GENUINE, IDS_INK_ORDER, IDS_MEDIA_TYPE_NONE,
                          IDS_MEDIA_TYPE_CODE, IDS_MEDIA_SIZE_NONE, IDS_MEDIA_SIZE_INCHES, IDS_PAPER_REMAIN_NONE,
                          IDS_PAPER_REMAIN_METRES, IDS_PAPER_REMAIN_FEET};
  for (int id = IDS_CHIP_TANK_EMPTY_BASE; id <= IDS_CHIP_TANK_EMPTY_LAST; ++id) ids.push_back(id);
  for (int id = 1940; id <= 1962; ++id) ids.push_back(id);  // media names
  for (int id = IDS_INK_NAME_BASE; id <= IDS_INK_NAME_KEY14; ++id) ids.push_back(id);
  // Messages and sub-messages of every status-table row, a sample across the table.
  for (int id : {3502, 3504, 3528, 3529, 3530, 3582, 3597, 4010, 4033, 2001, 2002, 2101, 2102, 3024, 3051, 3088,
                 3093, 3123}) {
    ids.push_back(id);
  }
  for (HMODULE module : {english.get(), german.get()}) {
    for (int id : ids) {
      SCOPED_TRACE(id);
      EXPECT_FALSE(Text(module, id).empty());
    }
  }
}

// The title above each status of the status tables, in both languages: a
// word that fits every status that shows it (the maintenance tank's
// statuses are titled by the tank, not by the paper or as a printer error;
// the three a full tank reports say so). Rows by source and
// status number; a status listed twice in the tables takes one title.
struct StatusTitleRow {
  // Source and status form the key only together: status 22 is "The printer does not answer."
  // under source 1 and "The printer cannot be reached." under source 2.
  int source;
  int status;
  const wchar_t* english;
  const wchar_t* german;
};
// Looked up by the test below, which walks StatusInfoTable: a status added there needs a row here
// with both titles, or the test stops at it.
const StatusTitleRow kStatusTitles[] = {
    {1, 1, L"Ready to print.", L"Druckbereit."},
    {1, 2, L"Ink problem", L"Tintenproblem"},
    {1, 5, L"Paper out", L"Kein Papier"},
    {1, 6, L"Cover open", L"Abdeckung offen"},
    {1, 7, L"Service needed", L"Wartung n\u00f6tig"},
    {1, 9, L"Printer error", L"Druckerfehler"},
    {1, 10, L"Working normally", L"Normalbetrieb"},
    {1, 11, L"Working normally", L"Normalbetrieb"},
    {1, 14, L"Printer error", L"Druckerfehler"},
    {1, 16, L"Printer model not supported", L"Druckermodell nicht unterst\u00fctzt"},
    {1, 18, L"Working normally", L"Normalbetrieb"},
    {1, 20, L"Ink low", L"Tinte fast leer"},
    {1, 21, L"The printer does not answer.", L"Der Drucker antwortet nicht."},
    {1, 22, L"The printer does not answer.", L"Der Drucker antwortet nicht."},
    {1, 25, L"Ink problem", L"Tintenproblem"},
    {1, 34, L"Paper jam", L"Papierstau"},
    {1, 35, L"Paper problem", L"Papierproblem"},
    {1, 36, L"Paper problem", L"Papierproblem"},
    {1, 37, L"Paper problem", L"Papierproblem"},
    {1, 38, L"Service needed", L"Wartung n\u00f6tig"},
    {1, 39, L"Printer error", L"Druckerfehler"},
    {1, 40, L"Paper problem", L"Papierproblem"},
    {1, 41, L"Paper problem", L"Papierproblem"},
    {1, 43, L"Maintenance", L"Wartung"},
    {1, 44, L"Ink problem", L"Tintenproblem"},
    {1, 45, L"Working normally", L"Normalbetrieb"},
    {1, 47, L"Working normally", L"Normalbetrieb"},
    {1, 48, L"Maintenance tank", L"Wartungstank"},
    {1, 49, L"Ink problem", L"Tintenproblem"},
    {1, 50, L"Printer error", L"Druckerfehler"},
    {1, 51, L"Ink low", L"Tinte fast leer"},
    {1, 59, L"Printer error", L"Druckerfehler"},
    {1, 60, L"Printer error", L"Druckerfehler"},
    {1, 63, L"Printer error", L"Druckerfehler"},
    {1, 64, L"Maintenance tank", L"Wartungstank"},
    {1, 67, L"Paper problem", L"Papierproblem"},
    {1, 68, L"Maintenance", L"Wartung"},
    {1, 69, L"Printer error", L"Druckerfehler"},
    {1, 70, L"Printer error", L"Druckerfehler"},
    {1, 71, L"Printer error", L"Druckerfehler"},
    {1, 72, L"The printer is offline.", L"Der Drucker ist offline."},
    {1, 76, L"Ink problem", L"Tintenproblem"},
    {1, 77, L"Ink problem", L"Tintenproblem"},
    {1, 79, L"Service call", L"Kundendienst"},
    {1, 81, L"Working normally", L"Normalbetrieb"},
    {1, 82, L"Paper", L"Papier"},
    {1, 83, L"Paper", L"Papier"},
    {1, 84, L"Paper", L"Papier"},
    {1, 85, L"Paper", L"Papier"},
    {1, 86, L"Paper", L"Papier"},
    {1, 87, L"Paper", L"Papier"},
    {1, 88, L"Maintenance tank full", L"Wartungstank voll"},
    {1, 89, L"Maintenance tank", L"Wartungstank"},
    {1, 90, L"Maintenance tank", L"Wartungstank"},
    {1, 91, L"Maintenance tank full", L"Wartungstank voll"},
    {1, 92, L"Maintenance tank full", L"Wartungstank voll"},
    {1, 93, L"Maintenance tank", L"Wartungstank"},
    {1, 94, L"Paper jam", L"Papierstau"},
    {1, 95, L"Maintenance tank", L"Wartungstank"},
    {1, 96, L"Ink problem", L"Tintenproblem"},
    {1, 97, L"Printer error", L"Druckerfehler"},
    {1, 98, L"Printer error", L"Druckerfehler"},
    {1, 99, L"Maintenance tank", L"Wartungstank"},
    {1, 100, L"Maintenance tank", L"Wartungstank"},
    {1, 101, L"Maintenance tank", L"Wartungstank"},
    {1, 102, L"Printer error", L"Druckerfehler"},
    {1, -1, L"The printer cannot be reached.", L"Der Drucker ist nicht erreichbar."},
    {2, 22, L"The printer cannot be reached.", L"Der Drucker ist nicht erreichbar."},
    {2, -1, L"Connection to the printer failed.", L"Die Verbindung ist gescheitert."},
    {0, 1000, L"Looking for the printer...", L"Drucker wird gesucht..."},
    {0, -1, L"The printer does not answer.", L"Der Drucker antwortet nicht."},
};

TEST_F(Languages, EveryStatusTitleFitsItsStatuses) {
  for (const pellark::StatusInfoRow& info : pellark::StatusInfoTable) {
    const std::string name = "source " + std::to_string(info.nSource) + " status " + std::to_string(info.nStatusNo);
    SCOPED_TRACE(name);
    const StatusTitleRow* row = nullptr;
    for (const StatusTitleRow& r : kStatusTitles) {
      if (r.source == info.nSource && r.status == info.nStatusNo) row = &r;
    }
    // Has to be fatal, since the row is dereferenced next.
    ASSERT_NE(row, nullptr) << "a status without a title checked here";
    EXPECT_EQ(Text(english.get(), info.nMessageId), row->english);
    EXPECT_EQ(Text(german.get(), info.nMessageId), row->german);
  }
}

// Every string of a library: the string blocks it holds, sixteen ids each.
std::vector<std::pair<int, std::wstring>> AllTexts(HMODULE module) {
  // Collects the block numbers first and reads the texts afterwards. The callback is a lambda
  // without captures, as a plain function pointer is required, so the vector reaches it through
  // the LONG_PTR argument.
  std::vector<int> blocks;
  ::EnumResourceNamesW(
      module, RT_STRING,
      [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
        // String blocks are named by number. A name that is a real string would be a pointer, and
        // casting it to a number would give a meaningless block, so it is passed over.
        if (IS_INTRESOURCE(name)) reinterpret_cast<std::vector<int>*>(found)->push_back(static_cast<int>(
            reinterpret_cast<uintptr_t>(name)));
        // Goes on with the enumeration; FALSE would end it after the first block.
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&blocks));
  std::vector<std::pair<int, std::wstring>> texts;
  for (int block : blocks) {
    // The reverse of id / 16 + 1: block 219 holds the ids from 218 * 16 = 3488 to 3503, and id
    // 3502 leads back to 3502 / 16 + 1 = 219.
    for (int id = (block - 1) * 16; id < block * 16; ++id) {
      std::wstring text = Text(module, id);
      // A block has sixteen places whether they are used or not; the unused ones read as empty and
      // are dropped.
      if (!text.empty()) texts.emplace_back(id, std::move(text));
    }
  }
  return texts;
}

// A number in brackets, as "(11)": a status number or another internal
// number that means nothing to the user.
bool ShowsAnInternalNumber(const std::wstring& text) {
  // The search resumes one character after the last bracket, not after the digits, so that a
  // bracket directly inside another is tried too.
  for (size_t open = text.find(L'('); open != std::wstring::npos; open = text.find(L'(', open + 1)) {
    size_t end = open + 1;
    while (end < text.size() && text[end] >= L'0' && text[end] <= L'9') ++end;
    // Needs at least one digit and a closing bracket right after the digits. For "(11)" with the
    // bracket at 14, end moves from 15 to 17 and finds the ")". "(roll)" and "()" fail for want of
    // a digit, and "(2 rolls)" would fail at the blank.
    if (end > open + 1 && end < text.size() && text[end] == L')') return true;
  }
  return false;
}

TEST_F(Languages, NoTextShowsAnInternalNumber) {
  // The helper is tried on a text that must match and one that must not, as a helper that found
  // nothing would let the loop below pass for every text.
  EXPECT_TRUE(ShowsAnInternalNumber(L"See the panel (11)."));
  EXPECT_FALSE(ShowsAnInternalNumber(L"Paper (roll) and 20% left (()"));
  for (HMODULE module : {english.get(), german.get()}) {
    const std::vector<std::pair<int, std::wstring>> texts = AllTexts(module);
    // Guards against an enumeration that found little or nothing, with which the loop would pass
    // without checking much.
    EXPECT_GT(texts.size(), 300u);
    for (const auto& [id, text] : texts) {
      EXPECT_FALSE(ShowsAnInternalNumber(text)) << id << ": " << Narrow(text);
    }
  }
}

// The cartridge names of every ink slot, in the ink lists and in the
// genuine-cartridge warnings: each is followed directly by the type numbers
// of the driver's data file, so it ends in a blank.
TEST_F(Languages, CartridgeNamesOfEverySlot) {
  for (HMODULE module : {english.get(), german.get()}) {
    // The ids of the slots follow one another from SLOT0 in both groups, so slot 7 of the first
    // group is the IDS_CARTRIDGE_NAME_SLOT7 read below.
    for (int slot = 0; slot < 9; ++slot) {
      for (int id : {IDS_CARTRIDGE_NAME_SLOT0 + slot, IDS_CARTRIDGE_MESSAGE_NAME_SLOT0 + slot}) {
        SCOPED_TRACE(id);
        const std::wstring name = Text(module, id);
        // At least two characters are needed, because the last one and the one before it are both
        // read.
        ASSERT_GT(name.size(), 1u);
        EXPECT_EQ(name.back(), L' ');
        // Exactly one blank: a second would show as a gap between the name and the number joined
        // to it.
        EXPECT_NE(name[name.size() - 2], L' ');
      }
    }
  }
  EXPECT_EQ(Text(english.get(), IDS_CARTRIDGE_NAME_SLOT7), L"Photo black ");
  EXPECT_EQ(Text(german.get(), IDS_CARTRIDGE_MESSAGE_NAME_SLOT7), L"Patrone Fotoschwarz ");
}

TEST_F(Languages, TipsPairUpWithNumericHelpIds) {
  for (HMODULE module : {english.get(), german.get()}) {
    // The count is stored as text in the library. A text that does not begin with a number makes
    // stoi throw, which fails the test.
    const int count = std::stoi(Text(module, IDS_TIP_COUNT));
    ASSERT_EQ(count, 6);  // two conditional tips and four regular ones
    // With a count of 6 this covers the offsets 0 to 3, the regular tips. The two conditional tips
    // have ids of their own and are checked separately below.
    for (int k = 0; k < count - 2; ++k) {
      SCOPED_TRACE(k);
      EXPECT_FALSE(Text(module, IDS_TIP_TEXT_BASE + k).empty());
      EXPECT_FALSE(Text(module, IDS_TIP_HELP_BASE + k).empty());
    }
    for (int id : {IDS_TIP_LOW_INK_TEXT, IDS_TIP_LOW_INK_HELP, IDS_TIP_NON_GENUINE_TEXT, IDS_TIP_NON_GENUINE_HELP}) {
      EXPECT_FALSE(Text(module, id).empty()) << id;
    }
  }
}

// A guide page resource: a count, 8-byte records, a terminated caption.
TEST_F(Languages, GuidePagesKeepTheirFormWithinTheirSize) {
  for (HMODULE module : {english.get(), german.get()}) {
    for (int id : {IDR_TROUBLE_PAGE_1, IDR_TROUBLE_PAGE_2}) {
      SCOPED_TRACE(id);
      // The reader is bound to the resource's real size, so a count larger than the records
      // present ends in a failed read instead of a read past the end.
      const std::vector<uint8_t> bytes = Bytes(module, RT_RCDATA, id);
      common::ByteReader reader(bytes.data(), bytes.size());
      uint16_t count = 0;
      ASSERT_TRUE(reader.U16LE(count));
      // A guide without pages would skip the loop and leave its flags unchecked.
      ASSERT_GT(count, 0);
      for (uint16_t page = 0; page < count; ++page) {
        uint16_t text = 0, pictures = 0, first = 0, flags = 0;
        // One record is four 16-bit little-endian values. The reads depend on their order, and &&
        // keeps that order and stops at the first that fails.
        ASSERT_TRUE(reader.U16LE(text) && reader.U16LE(pictures) && reader.U16LE(first) && reader.U16LE(flags));
        EXPECT_FALSE(Text(module, text).empty()) << text;
        EXPECT_EQ(pictures, 0);
        // For three pages the low three bits must be 2 (Next), then 6 (Next and Back), then 5 (OK
        // and Back). A single page would have only OK, which is 1.
        EXPECT_EQ((flags & 2) != 0, page + 1 < count);  // Next on every page but the last
        EXPECT_EQ((flags & 1) != 0, page + 1 == count);  // OK on the last
        EXPECT_EQ((flags & 4) != 0, page > 0);           // Back after the first
      }
      const char* caption = reinterpret_cast<const char*>(reader.current());
      // The caption begins where the last record ended. Its terminating null must be found within
      // the remaining bytes before strlen may run, as strlen knows no limit.
      ASSERT_NE(std::memchr(caption, 0, reader.remaining()), nullptr);
      EXPECT_GT(std::strlen(caption), 0u);
    }
  }
  // The caption as the guide reads it, in the system's 8-bit code page.
  const std::vector<uint8_t> bytes = Bytes(german.get(), RT_RCDATA, IDR_TROUBLE_PAGE_2);
  // Page resource 2 is taken to have three records, so its caption starts at 2 + 3 * 8 = 26, and
  // there must be at least one byte from there on.
  ASSERT_GT(bytes.size(), 2u + 3u * 8u);
  const char* caption = reinterpret_cast<const char*>(bytes.data() + 2 + 3 * 8);
  EXPECT_EQ(pellark::FromAnsiText(caption, std::strlen(caption)), L"Drucker pr\u00fcfen");
}

TEST_F(Languages, BadgesOfTheInkMetersInBothLanguages) {
  for (HMODULE module : {english.get(), german.get()}) {
    for (int id = IDB_BADGE_FIRST; id <= IDB_BADGE_LAST; ++id) {
      EXPECT_NE(::FindResourceW(module, MAKEINTRESOURCEW(id), RT_BITMAP), nullptr) << id;
    }
  }
}

TEST(HouseBitmaps, PicturesInTheirSizesAndIcons) {
  common::UniqueModule library(::LoadLibraryW((ProgramFolder() + L"house_bmp.dll").c_str()));
  ASSERT_TRUE(library.get());
  struct Row {
    int id;
    int width;
    int height;
  } rows[] = {{IDB_HEADER, 120, 42}, {IDB_STATUS_ATTENTION, 111, 88}, {IDB_STATUS_READY, 111, 88},
              {IDB_STATUS_ERROR, 111, 88}, {589, 111, 88}, {590, 111, 88}, {591, 111, 88}, {IDB_TANK, 73, 42},
              {IDB_MEDIA_NONE, 32, 32}, {IDB_MEDIA_KIND3, 32, 32}, {IDB_MEDIA_KIND2, 32, 32}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    // Width and height 0 without LR_DEFAULTSIZE keep the size stored in the resource, so the
    // numbers compared below are the picture's own and not the result of scaling.
    HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageW(library.get(), MAKEINTRESOURCEW(row.id), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info = {};
    ::GetObjectW(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, row.width);
    EXPECT_EQ(info.bmHeight, row.height);
    ::DeleteObject(bitmap);
  }
  for (int id : {IDI_HELP, IDI_JOB_PAUSED, IDI_OVERLAY_INK, IDI_OVERLAY_ERROR, IDI_OVERLAY_ATTENTION,
                 IDI_OVERLAY_SERVICE, IDI_TANK_NEAR_FULL, IDI_TANK_ERROR}) {
    SCOPED_TRACE(id);
    // LoadImageW stretches an icon to the size asked for, so this shows that each icon loads, not
    // that it holds a 32 x 32 image.
    common::UniqueIcon icon(
        static_cast<HICON>(::LoadImageW(library.get(), MAKEINTRESOURCEW(id), IMAGE_ICON, 32, 32, 0)));
    EXPECT_TRUE(icon.get());
  }
}

// The 24-bit pixels of a bitmap, top-down rows of (b, g, r).
std::vector<uint8_t> Pixels(HBITMAP bitmap, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height asks for the top row first; a positive one would give the rows from the
  // bottom up.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  // Each row of a DIB is padded to a multiple of four bytes: 64 pixels take 192 bytes and need no
  // padding, while 111 pixels take 333 and are padded to 336.
  std::vector<uint8_t> pixels(static_cast<size_t>((width * 3 + 3) / 4 * 4) * static_cast<size_t>(height));
  HDC screen = ::GetDC(nullptr);
  ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  return pixels;
}

// The preferences' tray previews 501..503 show the tray agent's icons
// 700..702 that the picture selector offers, in their tray slot: drawing
// the icon there changes no pixel, while the empty preview (500) does
// change. The slot's corner in the 64 x 24 picture is (33, 4).
TEST(HouseBitmaps, TrayPreviewsShowTheTrayIcons) {
  common::UniqueModule library(::LoadLibraryW((ProgramFolder() + L"house_bmp.dll").c_str()));
  ASSERT_TRUE(library.get());
  // Returns the preview's pixels after the icon is drawn at (33, 4) and puts those from before
  // into the argument. The 16 x 16 icon covers the columns 33 to 48 and the rows 4 to 19, which
  // lie inside the 64 x 24 picture.
  auto withIcon = [&](int previewId, int iconId, std::vector<uint8_t>& before) {
    // A DIB section keeps the colours as the resource stores them, where a plain load would
    // convert them to the display's format and could blur the comparison.
    HBITMAP bitmap = static_cast<HBITMAP>(
        ::LoadImageW(library.get(), MAKEINTRESOURCEW(previewId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    common::UniqueIcon icon(
        static_cast<HICON>(::LoadImageW(library.get(), MAKEINTRESOURCEW(iconId), IMAGE_ICON, 16, 16, 0)));
    EXPECT_TRUE(bitmap && icon.get());
    // Nothing has been written to the caller's vector yet, so after a failure both results are
    // empty and would compare as equal.
    if (!bitmap || !icon.get()) return std::vector<uint8_t>();
    before = Pixels(bitmap, 64, 24);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::DrawIconEx(dc, 33, 4, icon.get(), 16, 16, 0, nullptr, DI_NORMAL);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // Read only after the old object is selected back, since GetDIBits requires that the bitmap is
    // not selected into a device context.
    std::vector<uint8_t> after = Pixels(bitmap, 64, 24);
    ::DeleteObject(bitmap);
    return after;
  };
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    std::vector<uint8_t> before;
    const std::vector<uint8_t> after = withIcon(IDB_TRAY_PREVIEW_0 + k, IDI_TRAY_ICON_0 + k, before);
    // Rules out the failed load, for which the comparison below would hold with two empty results.
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(before, after);
  }
  std::vector<uint8_t> empty;
  // The second argument is bound by reference and compared only after the call has filled it, so
  // the order in which the arguments are evaluated does not matter. A failed load leaves both
  // empty and fails the check.
  EXPECT_NE(withIcon(IDB_TRAY_PREVIEW_HIDDEN, IDI_TRAY_ICON_0, empty), empty);
}

TEST(HouseSounds, EveryToneIsAWaveFile) {
  common::UniqueModule library = LoadData(ProgramFolder() + L"house_snd.dll");
  ASSERT_TRUE(library.get());
  for (int id = IDW_SOUND_FIRST; id <= IDW_SOUND_LAST; ++id) {
    SCOPED_TRACE(id);
    const std::vector<uint8_t> bytes = Bytes(library.get(), L"WAVE", id);
    // Fatal, because the tags at the offsets 0 and 8 are compared next without a further check of
    // the length.
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVE", 4), 0);
    common::ByteReader reader(bytes.data(), bytes.size());
    uint32_t riffSize = 0;
    ASSERT_TRUE(reader.Skip(4) && reader.U32LE(riffSize));
    // The RIFF size does not count the tag and the size field themselves, which are 8 bytes: a
    // file of 1000 bytes stores 992. A file cut short or with bytes left over fails here.
    EXPECT_EQ(riffSize + 8, bytes.size());
  }
}

// The profile's language decides which library the texts come from.
TEST(HouseLanguageChoice, TheProfileMapsTheUserLanguageToItsLibrary) {
  TempFolder folder;
  const std::wstring profile = folder.File(L"PROFILE.INI");
  // The stream is a temporary and closes at the end of this statement, so the profile is complete
  // before it is read.
  std::ofstream(Narrow(profile)) << "[Language]\nENU=9,1\nDEU=7,1\n[ENU]\nResDll=RES_E.DLL\n[DEU]\nResDll=RES_D.DLL\n";
  // The copies take the names that the profile's ResDll values give, so the text found in the end
  // shows which section was chosen.
  ASSERT_TRUE(::CopyFileW((ProgramFolder() + L"house_res_enu.dll").c_str(), folder.File(L"RES_E.DLL").c_str(), FALSE));
  ASSERT_TRUE(::CopyFileW((ProgramFolder() + L"house_res_deu.dll").c_str(), folder.File(L"RES_D.DLL").c_str(), FALSE));
  struct Row {
    const char* name;
    uint16_t langId;
    const wchar_t* stop;
  } rows[] = {{"German (Austria)", 0x0C07, L"Anhalten"},
              {"English (UK)", 0x0809, L"Stop"},
              {"Japanese, not in the profile: US English", 0x0411, L"Stop"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    pellark::FixedUserLanguage language(row.langId);
    // Lives for one row: it is declared after the language it refers to, so it is gone before that
    // object is.
    common::SeamSlot<pellark::UserLanguageSource>::Override use(pellark::UserLanguageSeam(), language);
    std::wstring library;
    // Success is 0 here, unlike the 1 that GetResPath, GetProfilePath and GetInstallPath return in
    // the next test.
    ASSERT_EQ(pellark::GetLanguageString(L"ResDll", library, profile), 0);
    common::UniqueModule module = LoadData(folder.File(library.c_str()));
    ASSERT_TRUE(module.get());
    EXPECT_EQ(Text(module.get(), IDS_STOP), row.stop);
  }
}

// The printers fixture installs the house libraries for the first model.
TEST(HouseLanguageChoice, FirstTestModelUsesTheHouseLibraries) {
  using namespace fixtures;
  pellark::FixedUserLanguage english(0x0409);
  common::SeamSlot<pellark::UserLanguageSource>::Override use(pellark::UserLanguageSeam(), english);
  std::wstring resources;
  // Walks the whole chain from driver, model and printer names to a library file, where the test
  // above supplied the profile itself.
  ASSERT_EQ(pellark::GetResPath(resources, kTestDriver, kTestModelW, kTestPrinterA, pellark::ResPathLookup::kProfileOnly),
            1);
  common::UniqueModule module = LoadData(resources);
  ASSERT_TRUE(module.get()) << Narrow(resources);
  EXPECT_NE(::FindResourceW(module.get(), MAKEINTRESOURCEW(IDD_STATUS_WINDOW), RT_DIALOG), nullptr);
  EXPECT_EQ(Text(module.get(), IDS_STOP), L"Stop");

  std::wstring bitmaps;
  ASSERT_EQ(pellark::GetBmpDllPath(bitmaps, kTestDriver, kTestModelW, kTestPrinterA), 1);
  common::UniqueModule bitmapModule = LoadData(bitmaps);
  ASSERT_TRUE(bitmapModule.get());
  EXPECT_NE(::FindResourceW(bitmapModule.get(), MAKEINTRESOURCEW(IDB_HEADER), RT_BITMAP), nullptr);

  std::wstring profile;
  std::wstring sounds;
  std::wstring install;
  ASSERT_EQ(pellark::GetProfilePath(profile, kTestDriver, kTestModelW, kTestPrinterA), 1);
  ASSERT_EQ(pellark::GetInstallPath(install, kTestDriver, kTestModelW, kTestPrinterA), 1);
  ASSERT_EQ(pellark::GetLanguageString(L"WAVRES", sounds, profile), 0);
  // Joined without a separator, as the sound player does it, so the install path has to bring its
  // own final backslash.
  common::UniqueModule soundModule = LoadData(install + sounds);
  ASSERT_TRUE(soundModule.get());
  // WAVE is a resource type given by name, not one of the numbered RT_ types, and it is the type
  // PlaySoundW looks for with SND_RESOURCE.
  EXPECT_NE(::FindResourceW(soundModule.get(), MAKEINTRESOURCEW(IDW_SOUND_FIRST), L"WAVE"), nullptr);
}

}  // namespace
