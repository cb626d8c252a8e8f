// The ordering and support-address exports under wine: PrGetLunveyUrl
// through the built library against the machine's keys and the support-URL
// module's stand-in; the ink-order popup with a recording dialog; the
// buy-now action with a recording shell; PrDurvSameDrvs from a program of
// its own, which pellark starts again once per printer.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/context/resource_modules.h"
#include "monitor/core/helpers/export_helpers.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/install/res_path.h"
#include "monitor/core/ordering/buy_now.h"
#include "monitor/core/ordering/ink_order_call.h"
#include "monitor/core/ordering/ordering_shell.h"
#include "monitor/core/ordering/ordering_urls.h"
#include "monitor/core/ordering/support_target.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/target_records.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/fifth_driver.h"
#include "testing/harness/pellark/pellark_dll.h"
#include "testing/harness/pellark/string_library.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

using namespace fixtures;
using pellark_test::Narrow;

// Has to equal the prefix text in the test printers' resource library. The export and the buy-now
// action both put it before the ordering address.
constexpr wchar_t kHousePrefix[] = L"https://order.example.invalid/?to=";

// Serves twice in the popup tests: as the host program written to the driver's data file, and as
// the source of the file name in the popup's mutex name.
std::wstring ThisProgram() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

// A key below software\NAVIR of the machine (the 32-bit view), removed with
// everything below it at the end.
class MachineKey {
 public:
  // Removes the key before creating it, so that values left by an interrupted run cannot change a
  // result. Tests can therefore count on an empty key.
  explicit MachineKey(const std::wstring& name) : name_(name) {
    Remove();
    key_.Open(HKEY_LOCAL_MACHINE, (L"software\\NAVIR\\" + name).c_str(), true, KEY_ALL_ACCESS);
  }
  ~MachineKey() {
    // The handle is closed first because Windows keeps a deleted key alive until its last handle
    // is closed.
    key_.Close();
    Remove();
  }
  void Set(const wchar_t* value, const std::wstring& text) { key_.SetString(value, text.c_str()); }
  // A null `value` creates the subkey and writes nothing, which is how the tests make a language
  // subkey without an address. An existing subkey is opened again, so a second call replaces the
  // value.
  void SetIn(const wchar_t* subkey, const wchar_t* value, const std::wstring& text) {
    CRegistryKey sub(key_.Handle(), subkey, true, KEY_ALL_ACCESS);
    if (value) sub.SetString(value, text.c_str());
  }

 private:
  void Remove() {
    CRegistryKey(HKEY_LOCAL_MACHINE, L"software\\NAVIR", false, KEY_ALL_ACCESS).RecurseDeleteKey(name_.c_str());
  }
  std::wstring name_;
  CRegistryKey key_;
};

// The export is looked up by name in the built library, so the tests go through the same entry as
// a host program. The first address test checks that it was found before using it.
PrGetLunveyUrlFn LunveyExport() { return pellark_test::PellarkExport<PrGetLunveyUrlFn>("PrGetLunveyUrl"); }

// `url` is filled only for result 0; `size` is whatever the export left there, also after a
// failure.
struct UrlAnswer {
  int32_t result;
  int32_t size;
  std::wstring url;
};

// `size` is in bytes: the default of 1024 matches the 512 two-byte characters of `text`. It is
// passed on even when `buffer` is false, which lets a row claim room behind a null buffer.
UrlAnswer AskUrl(int32_t category, const wchar_t* additional = nullptr, int32_t size = 1024, bool buffer = true,
                 const wchar_t* printer = kTestPrinterA) {
  wchar_t text[512];
  std::fill(std::begin(text), std::end(text), L'#');
  UrlAnswer a;
  a.size = size;
  a.result = LunveyExport()(printer, kTestDriver, L"LPT1:", kTestModelW, category, additional, &a.size,
                            buffer ? text : nullptr);
  if (a.result == 0) a.url = text;
  return a;
}

// The support target: a problem solver file that exists, from "E" or
// the first subkey that names one; else the support address.
TEST(SupportTarget, AFileThatExistsThenTheAddress) {
  // Each row builds both keys anew and its MachineKey objects remove them again, so no row sees
  // the values of another.
  wchar_t folder[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH, folder);
  const std::wstring present = std::wstring(folder) + pellark_test::UniqueName(L"solver") + L".htm";
  { std::ofstream(pellark_test::Narrow(present)) << "solver"; }
  const std::wstring missing = present + L".missing";
  struct Row {
    const char* name;
    std::wstring inE, inB;
    bool address;
    std::wstring expected;
    bool isAddress;
  } const rows[] = {
      {"file in E", present, L"", true, present, false},
      {"missing file in E, file in B", missing, present, true, present, false},
      {"no file: the address", missing, L"", true, L"https://b.example/", true},
      {"nothing", missing, L"", false, L"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MachineKey solver(std::wstring(kTestDriver) + L" PSolver");
    // Both subkeys get a value in every row, an empty one where the row has no file. In the second
    // row the file named in "E" does not exist, so the search must go on to "B" instead of
    // stopping at the first text it finds.
    solver.SetIn(L"E", L"KeyFile", row.inE);
    solver.SetIn(L"B", L"KeyFile", row.inB);
    MachineKey support(std::wstring(kTestDriver) + L" TS_URL");
    if (row.address) support.SetIn(L"B", L"TSupportURL", L"https://b.example/");
    const SupportTarget target = FindSupportTarget(kTestDriver);
    EXPECT_EQ(target.target, row.expected);
    EXPECT_EQ(target.isAddress, row.isAddress);
  }
  ::DeleteFileW(present.c_str());
}

// Walks the four known categories and one unknown through the export, together with the size
// protocol. The keys are set once for all rows, since the export only reads them.
TEST(SupportUrl, AddressesByCategory) {
  ASSERT_NE(LunveyExport(), nullptr);
  MachineKey ordering(std::wstring(kTestDriver) + L" IO_URL");
  ordering.Set(L"INK_OrderURL", L"https://shop.example/ink");
  ordering.Set(L"INK_SmartURL", L"https://smart.example/");
  ordering.Set(L"INK_IntroURL", L"https://intro.example/");
  MachineKey support(std::wstring(kTestDriver) + L" TS_URL");
  // Sets up the search for the support row: "E" is tried first but its text is empty, "A" has no
  // such value, and "B" gives the address.
  support.SetIn(L"A", nullptr, L"");
  support.SetIn(L"B", L"TSupportURL", L"https://b.example/");
  support.SetIn(L"E", L"TSupportURL", L"");

  const std::wstring buyInk = std::wstring(kHousePrefix) + L"https://shop.example/ink";
  // The prefix has 34 characters and the address 24, so with the terminator this is (58 + 1) * 2 =
  // 118 bytes. The rows below use it as the exact size and, less one, as a size that is too small.
  const int32_t buyInkBytes = static_cast<int32_t>((buyInk.size() + 1) * 2);
  struct Row {
    const char* name;
    int32_t category;
    int32_t size;
    bool buffer;
    int32_t result;
    int32_t sizeAfter;
    std::wstring url;
  } rows[] = {
      {"buy ink with the prefix", XW_CT_BUYINK, 1024, true, 0, buyInkBytes, buyInk},
      {"buy ink, exact size", XW_CT_BUYINK, buyInkBytes, true, 0, buyInkBytes, buyInk},
      {"buy ink, one byte less", XW_CT_BUYINK, buyInkBytes - 1, true, 2, buyInkBytes, L""},
      {"buy ink, no buffer but room claimed", XW_CT_BUYINK, 1024, false, 2, buyInkBytes, L""},
      {"smart", XW_CT_SMART, 1024, true, 0, 46, L"https://smart.example/"},
      {"introduction", XW_CT_SINTRO, 1024, true, 0, 46, L"https://intro.example/"},
      {"support: E empty, first subkey with one", XW_CT_ELINK, 1024, true, 0, 38, L"https://b.example/"},
      {"another category: the module", 5, 1024, true, 0, 0, L"https://support.invalid/RKV T100 Series/5/"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const UrlAnswer a = AskUrl(r.category, nullptr, r.size, r.buffer);
    EXPECT_EQ(a.result, r.result);
    // A 0 in the table means the size is not checked, as in the module's row. The other sizes
    // follow the same sum: 22 characters and a terminator make 46 bytes.
    if (r.sizeAfter) {
      EXPECT_EQ(a.size, r.sizeAfter);
    }
    EXPECT_EQ(a.url, r.url);
  }

  support.SetIn(L"E", L"TSupportURL", L"https://e.example/");
  EXPECT_EQ(AskUrl(XW_CT_ELINK).url, L"https://e.example/") << "the subkey E comes first";

  // A null size is no address, not a crash.
  EXPECT_EQ(LunveyExport()(kTestPrinterA, kTestDriver, L"LPT1:", kTestModelW, XW_CT_BUYINK, nullptr, nullptr,
                           nullptr),
            1);
  // An incomplete description.
  EXPECT_EQ(AskUrl(XW_CT_BUYINK, nullptr, 1024, true, L"").result, -1);
}

// The value equals the module's marker, so the request goes to the module without the prefix that
// an address would get.
TEST(SupportUrl, SupportModuleForTheLunveyValue) {
  MachineKey ordering(std::wstring(kTestDriver) + L" IO_URL");
  ordering.Set(L"INK_OrderURL", L"LUNVEY");
  const UrlAnswer a = AskUrl(XW_CT_BUYINK, L"x=1");
  EXPECT_EQ(a.result, 0);
  // The part before the additional text is the category, 2 here and 5 in the row for the unknown
  // category. "x=1" arrives unchanged, so no status text was put before it.
  EXPECT_EQ(a.url, L"https://support.invalid/RKV T100 Series/2/x=1");
  EXPECT_EQ(a.size, static_cast<int32_t>((a.url.size() + 1) * 2));
}

TEST(SupportUrl, NoAddress) {
  {
    // The ordering key exists but is empty, so these three fail for want of a value and not of a
    // key. The support category below differs: there the key alone decides between failure and an
    // empty address.
    MachineKey ordering(std::wstring(kTestDriver) + L" IO_URL");
    EXPECT_EQ(AskUrl(XW_CT_BUYINK).result, 1) << "no value";
    EXPECT_EQ(AskUrl(XW_CT_SMART).result, 1);
    EXPECT_EQ(AskUrl(XW_CT_SINTRO).result, 1);
  }
  EXPECT_EQ(AskUrl(XW_CT_ELINK).result, 1) << "no support key";
  MachineKey support(std::wstring(kTestDriver) + L" TS_URL");
  // Makes the key with a subkey but no value. The key opens, the search finds nothing, and the
  // export copies an empty address: result 0 and 2 bytes for the terminator.
  support.SetIn(L"E", nullptr, L"");
  const UrlAnswer empty = AskUrl(XW_CT_ELINK);
  EXPECT_EQ(empty.result, 0) << "a key without any address gives the empty one";
  EXPECT_EQ(empty.size, 2);
}

// The ink-order dialog as a test sees it: every call with its record.
class RecordingDialog : public InkOrderDialogPort {
 public:
  // Holds copies of the record's texts, so the checks after the call do not depend on pointers
  // that were handed over for its duration. Of the resource module only its presence is kept,
  // since the handle may no longer be valid by then.
  struct Call {
    bool module;
    std::wstring printer, driver, port, model;
    int orderType;
    std::wstring inkRemain, url, tankType, notifyCode, inkCode;
  };
  std::vector<Call> calls;
  int DoModal(HMODULE resources, const InkOrderExpInfo* r) override {
    calls.push_back({resources != nullptr, r->printerName, r->driverName, r->portName, r->modelId, r->orderType,
                     r->inkRemain, r->orderUrl, r->inkTankType, r->notifyCode, r->inkCode});
    return 1;
  }
};

// Gives each test a printer without a stored record, a driver that names this test program as its
// host, an ink tank type and an ordering address. The popup depends on the host and the address,
// so a test can take one of them away and expect silence.
class InkOrderPopup : public ::testing::Test {
 protected:
  void SetUp() override {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey);
    // The data file names this very program under "DepExe", because a driver without a host
    // program gets no popup. The number ties an entry to its path: REGENTER=2 goes below
    // REGPATH=2.
    dataFile_ = std::make_unique<pellark_test::FifthDriverDataFile>(std::vector<std::string>{
        "REGENTER=1,\"DepExe\",\"" + Narrow(ThisProgram()) + "\"",
        "REGPATH=2,\"HKEY_LOCAL_MACHINE\\Software\\NAVIR\\RKV3\\Driver\\RKV Test Driver 5\\InkOrder\"",
        "REGENTER=2,\"InkTankType\",\"TANK-A\""});
    ASSERT_TRUE(dataFile_->ok());
    ordering_ = std::make_unique<MachineKey>(std::wstring(kTestDriver5) + L" IO_URL");
    ordering_->Set(L"INK_OrderURL", L"https://shop.example/");
  }
  void TearDown() override {
    ordering_.reset();
    dataFile_.reset();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey);
  }
  // The last three texts come back in the dialog's record: "1020" as the remaining ink, the colour
  // code as the notify code and "0703" as the ink code. Each differs from the others so that a
  // mix-up would show.
  static InkOrderCall Call(const wchar_t* mode, const wchar_t* colorCode = L"0102") {
    return InkOrderCall{kTestPrinterG, kTestDriver5, L"LPT1:", kTestModelW, mode, L"1020", colorCode, L"0703"};
  }
  static std::wstring ProgramFile() {
    const std::wstring path = ThisProgram();
    // Keeps what follows the last backslash. Without one, npos + 1 wraps to 0 and the whole text
    // is returned.
    return path.substr(path.rfind(L'\\') + 1);
  }
  std::unique_ptr<pellark_test::FifthDriverDataFile> dataFile_;
  std::unique_ptr<MachineKey> ordering_;
};

TEST_F(InkOrderPopup, OrderTypesAndTheRecord) {
  // The modes take different paths: "MENU" leaves the remaining ink out of the record while the
  // automatic ones pass it on, an empty colour code is reported as "empty", and the unknown
  // "AUTO15" must not reach the dialog at all.
  struct Row {
    const wchar_t* mode;
    const wchar_t* colorCode;
    int type;  // 0: no dialog
    const wchar_t* inkRemain;
    const wchar_t* notify;
  } rows[] = {
      {L"auto05", L"0102", 6, L"1020", L"0102"}, {L"MENU", L"0102", 3, L"", L"0102"},
      {L"Auto20", L"", 4, L"1020", L"empty"},    {L"AUTO15", L"0102", 0, L"", L""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Narrow(r.mode));
    RecordingDialog dialog;
    CallInkOrder2(Call(r.mode, r.colorCode), dialog);
    if (r.type == 0) {
      EXPECT_TRUE(dialog.calls.empty());
      continue;
    }
    // Checked with ASSERT because the next line takes the first element, which would not exist if
    // the dialog had not been called.
    ASSERT_EQ(dialog.calls.size(), 1u);
    const RecordingDialog::Call& c = dialog.calls[0];
    EXPECT_TRUE(c.module);
    EXPECT_EQ(c.orderType, r.type);
    EXPECT_EQ(c.printer, kTestPrinterG);
    EXPECT_EQ(c.driver, kTestDriver5);
    EXPECT_EQ(c.port, L"LPT1:");
    EXPECT_EQ(c.model, kTestModelW);
    EXPECT_EQ(c.inkRemain, r.inkRemain);
    EXPECT_EQ(c.url, L"https://shop.example/");
    EXPECT_EQ(c.tankType, L"TANK-A");
    EXPECT_EQ(c.notifyCode, r.notify);
    EXPECT_EQ(c.inkCode, L"0703");
  }
}

TEST_F(InkOrderPopup, OnePopupPerRecordAndProgram) {
  RecordingDialog dialog;
  // The first call makes the printer's record; the mutex is named after it.
  CallInkOrder2(Call(L"MENU"), dialog);
  ASSERT_EQ(dialog.calls.size(), 1u);
  wchar_t key[260] = {};
  ASSERT_EQ(GetTargetPrinterKey(kTestPrinterG, key, 260), 1);
  // Stands for a popup open in another process. The mutex is created without being owned, so what
  // blocks the second popup is that the name exists, not that somebody holds the lock.
  common::UniqueHandle open(::CreateMutexW(nullptr, FALSE, InkOrderMutexName(key, ProgramFile()).c_str()));
  ASSERT_TRUE(open);
  CallInkOrder2(Call(L"MENU"), dialog);
  EXPECT_EQ(dialog.calls.size(), 1u) << "a popup is already open";
  // Closing the only handle makes the named mutex disappear, after which the same call may open a
  // popup again.
  open.reset();
  CallInkOrder2(Call(L"MENU"), dialog);
  EXPECT_EQ(dialog.calls.size(), 2u);
}

TEST_F(InkOrderPopup, NewRecordsDoNotShareOneMutex) {
  // What a record-less printer's popup would be named after without its key.
  common::UniqueHandle shared(::CreateMutexW(nullptr, FALSE, InkOrderMutexName(L"", ProgramFile()).c_str()));
  ASSERT_TRUE(shared);
  RecordingDialog dialog;
  // SetUp cleared the records, so this is the printer's first call. Were the mutex named before
  // the record is made, its key part would be empty, the name would match the one held above, and
  // no dialog would appear.
  CallInkOrder2(Call(L"MENU"), dialog);
  EXPECT_EQ(dialog.calls.size(), 1u);
}

TEST_F(InkOrderPopup, SilentWhenALookupFails) {
  RecordingDialog dialog;
  // Shows first that the setup does open a popup. Without it, the unchanged count of 1 at the end
  // would also hold if nothing worked at all.
  CallInkOrder2(Call(L"MENU"), dialog);
  ASSERT_EQ(dialog.calls.size(), 1u);
  InkOrderCall noPort = Call(L"MENU");
  noPort.port.clear();
  CallInkOrder2(noPort, dialog);
  InkOrderCall notHost = Call(L"MENU");
  notHost.printer = kTestPrinterA;  // its driver names no host program
  CallInkOrder2(notHost, dialog);
  // The last of three separate causes, after an empty port and a driver without a host program:
  // the ordering value exists but is empty.
  ordering_->Set(L"INK_OrderURL", L"");
  CallInkOrder2(Call(L"MENU"), dialog);
  EXPECT_EQ(dialog.calls.size(), 1u);
}

// The desktop as a test sees it: the question's answer, the addresses opened.
class RecordingShell : public OrderingShell {
 public:
  // Set by a test before the action runs. The default confirms the question, so a test that does
  // not care gets as far as opening the page.
  int answer = IDOK;
  std::vector<std::wstring> asked;
  std::vector<UINT> styles;
  std::vector<std::wstring> opened;
  int Ask(const std::wstring& text, const std::wstring& caption, UINT style) override {
    // Caption and text are joined with a bar, so one comparison covers both and would also notice
    // them swapped.
    asked.push_back(caption + L"|" + text);
    styles.push_back(style);
    return answer;
  }
  bool Open(const std::wstring& url) override {
    opened.push_back(url);
    return true;
  }
};

// A copy of the first model's profile with "BuyInkMsgDlg" set, or without it.
class ProfileCopy {
 public:
  // A null argument copies the profile unchanged, which tests the behaviour without the entry.
  // Otherwise the entry goes directly below the model's section header, ahead of the section's
  // other lines.
  explicit ProfileCopy(const char* buyInkMsgDlg) {
    std::wstring source;
    GetProfilePath(source, kTestDriver, kTestModelW, kTestPrinterA);
    std::ifstream in(Narrow(source), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (buyInkMsgDlg) {
      // The offset is the length of the header with its line end: "[RKV-T100]" has 10 characters,
      // plus 2 for CR LF or 1 for LF. The file is read in binary so that both forms stay visible
      // here.
      const size_t at = text.find("[RKV-T100]\r\n") != std::string::npos ? text.find("[RKV-T100]\r\n") + 12
                                                                          : text.find("[RKV-T100]\n") + 11;
      text.insert(at, std::string("BuyInkMsgDlg=") + buyInkMsgDlg + "\r\n");
    }
    // The unnamed stream is closed at the end of this statement, so the copy is complete on disk
    // before path() is handed to the context.
    std::ofstream(Narrow(folder_.File(L"profile.ini")), std::ios::binary) << text;
  }
  std::wstring path() const { return folder_.File(L"profile.ini"); }

 private:
  pellark_test::TempFolder folder_;
};

// The first test driver's ordering page, and its model's resource library
// loaded as the library's text source.
class BuyNow : public ::testing::Test {
 protected:
  // The library is loaded here because the question and the prefix are texts from it. The bitmap
  // library is left empty and optional, as no test here needs one.
  void SetUp() override {
    ordering_.Set(L"INK_OrderURL", L"https://shop.example/");
    ASSERT_EQ(GetResPath(resource, kTestDriver, kTestModelW, kTestPrinterA), 1);
    ASSERT_TRUE(modules_.Load(resource, L"", BitmapLibrary::kOptional));
  }
  std::wstring resource;

 private:
  MachineKey ordering_{std::wstring(kTestDriver) + L" IO_URL"};
  ResourceModules modules_;
};

TEST_F(BuyNow, AskThenOpenTheOrderingPage) {
  // Without the entry the question is asked, as with "1". The last row answers with cancel and
  // still opens the page, which shows that "0" skips the question instead of asking and ignoring
  // the answer. The appended text goes behind the address as it is.
  struct Row {
    const char* name;
    const char* buyInkMsgDlg;
    int answer;
    const wchar_t* append;
    bool asked;
    std::vector<std::wstring> opened;
  } rows[] = {
      {"asked, OK", nullptr, IDOK, L"&x=1", true, {std::wstring(kHousePrefix) + L"https://shop.example/&x=1"}},
      {"asked, cancelled", "1", IDCANCEL, nullptr, true, {}},
      {"not asked", "0", IDCANCEL, nullptr, false, {std::wstring(kHousePrefix) + L"https://shop.example/"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ProfileCopy profile(r.buyInkMsgDlg);
    // OpenBuyNowURL takes no printer, so the profile, the resource library and the driver reach it
    // through the shared context, which has to be filled anew for each row.
    GetMonitorContext().SetPrinterInformation(kTestPrinterA, kTestDriver, L"LPT1:", kTestModelW, profile.path(),
                                              resource, nullptr);
    RecordingShell shell;
    shell.answer = r.answer;
    // Declared after `shell` and so destroyed before it: the slot gives up the recording shell
    // while that object still exists.
    common::SeamSlot<OrderingShell>::Override use(OrderingShellSeam(), shell);
    OpenBuyNowURL(nullptr, r.append);
    EXPECT_EQ(shell.asked.size(), r.asked ? 1u : 0u);
    if (r.asked) {
      EXPECT_EQ(shell.asked[0], L"Order ink|The ordering page opens in your web browser. Continue?");
      EXPECT_EQ(shell.styles[0], static_cast<UINT>(MB_ICONINFORMATION | MB_OKCANCEL));
    }
    EXPECT_EQ(shell.opened, r.opened);
  }
}

// The status window's buy button: the page opens only for a printer with
// ink ordering (an ink tank type), asked first as the model says.
TEST_F(BuyNow, StatusWindowButtonOnlyWithInkOrdering) {
  ProfileCopy profile(nullptr);
  GetMonitorContext().SetPrinterInformation(kTestPrinterA, kTestDriver, L"LPT1:", kTestModelW, profile.path(),
                                            resource, nullptr);
  const CBaseInfo info = GetMonitorContext().BaseInfo();
  struct Row {
    const char* name;
    const wchar_t* inkTankType;
    int result;
    size_t asked;
    std::vector<std::wstring> opened;
  } const rows[] = {
      {"ink ordering", L"TANK-A", 1, 1, {std::wstring(kHousePrefix) + L"https://shop.example/"}},
      {"no ink tank type: no ink ordering", L"", 0, 0, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    RecordingShell shell;
    common::SeamSlot<OrderingShell>::Override use(OrderingShellSeam(), shell);
    // The tank type is the only difference between the rows. With an empty one the button must
    // return 0 before the question, so both the asked and the opened lists stay empty.
    const CInkOrder order(info, L"", r.inkTankType);
    StatusBuff status{};
    EXPECT_EQ(OpenBuyNow(order, status), r.result);
    EXPECT_EQ(shell.asked.size(), r.asked);
    EXPECT_EQ(shell.opened, r.opened);
  }
}

TEST(BuyNowAddresses, OnlyWebAddressesOpen) {
  MachineKey ordering(std::wstring(kTestDriver) + L" IO_URL");
  ordering.Set(L"INK_OrderURL", L"C:\\Windows\\notepad.exe");
  // A library with the question but without a prefix: the value stands alone.
  pellark_test::StringLibrary strings({{31080, L"Go?"}});
  ASSERT_TRUE(strings.ok()) << strings.error();
  // Turns the question off, so an unanswered dialog cannot be the reason why nothing opens; only
  // the check of the address is left to stop the file path.
  ProfileCopy profile("0");
  GetMonitorContext().SetPrinterInformation(kTestPrinterA, kTestDriver, L"LPT1:", kTestModelW, profile.path(),
                                            strings.path(), nullptr);
  GetMonitorContext().SetResourceModule(strings.get());
  RecordingShell shell;
  common::SeamSlot<OrderingShell>::Override use(OrderingShellSeam(), shell);
  OpenBuyNowURL(nullptr, nullptr);
  // The context is shared by all tests and outlives `strings`, so it must let go of the module
  // before the library is unloaded.
  GetMonitorContext().SetResourceModule(nullptr);
  EXPECT_TRUE(shell.opened.empty());
}

// Logs of the caller program's starts, one file per started process; waits
// up to a minute for `expected` of them, as each is a wine process's start.
std::vector<std::wstring> CallerStarts(const std::wstring& folder, size_t expected) {
  std::vector<std::wstring> lines;
  const ULONGLONG until = ::GetTickCount64() + 60000;
  for (;;) {
    // Each pass reads the whole folder again, so the lines of the pass before have to go or every
    // start would be counted more than once.
    lines.clear();
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((folder + L"\\start.*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name.find(L".partial") != std::wstring::npos) continue;
        const std::vector<uint8_t> bytes = pellark_test::ReadFileBytes(folder + L"\\" + name);
        // The log is raw wide text without a terminator, so its length is taken from the byte
        // count.
        lines.emplace_back(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
      } while (::FindNextFileW(find, &found));
      ::FindClose(find);
    }
    // With `expected` 0 this ends after the first pass, whatever is found. A test for the absence
    // of starts therefore has to wait on its own before calling.
    if (lines.size() >= expected || ::GetTickCount64() >= until) break;
    ::Sleep(100);
  }
  // The processes finish in no fixed order. Sorting makes the lines comparable by index, as they
  // share everything up to the printer name.
  std::sort(lines.begin(), lines.end());
  return lines;
}

DWORD RunCaller(const std::wstring& arguments) {
  std::wstring line = L"\"" + ProgramFolder() + L"standin_pellark_caller.exe\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
  // constant. The null environment lets the child inherit CALLER_LOG from this process.
  if (!::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    // Also the value `code` starts with; it cannot be taken for the 1 that the tests expect from a
    // run that worked.
    return 0xFFFF;
  }
  common::UniqueHandle child(process.hProcess);
  common::UniqueHandle thread(process.hThread);
  ::WaitForSingleObject(child.get(), 30000);
  DWORD code = 0xFFFF;
  ::GetExitCodeProcess(child.get(), &code);
  return code;
}

TEST(SameDrivers, ThreePrintersGiveThreeStarts) {
  pellark_test::TempFolder folder;
  ::SetEnvironmentVariableW(L"CALLER_LOG", folder.File(L"start").c_str());
  EXPECT_EQ(RunCaller(L"same-drivers \"RKV Test Driver\" RKV-T100 MENU"), 1u);
  const std::vector<std::wstring> starts = CallerStarts(folder.path(), 3);
  ASSERT_EQ(starts.size(), 3u);
  const std::wstring program = L"\"" + ProgramFolder() + L"standin_pellark_caller.exe\"";
  const wchar_t* printers[] = {kTestPrinterA, kTestPrinterB, kTestPrinterC};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The head stops at the opening quote of the port and the tail begins at its closing quote, so
    // the port itself is left open while all other arguments are compared exactly.
    const std::wstring head = program + L" /A /T \"MENU\" /P \"" + printers[i] + L"\" /O\"";
    EXPECT_EQ(starts[i].substr(0, head.size()), head) << Narrow(starts[i]);
    const std::wstring tail = L"\" /D \"RKV Test Driver\" /M \"RKV-T100\"";
    ASSERT_GE(starts[i].size(), tail.size());
    EXPECT_EQ(starts[i].substr(starts[i].size() - tail.size()), tail) << Narrow(starts[i]);
  }
  // Only "MENU" itself starts anything.
  pellark_test::TempFolder other;
  ::SetEnvironmentVariableW(L"CALLER_LOG", other.File(L"start").c_str());
  // Lower case counts as a menu order elsewhere, but here it must start nothing. The exit code is
  // 1 all the same, so only the empty log folder shows the difference.
  EXPECT_EQ(RunCaller(L"same-drivers \"RKV Test Driver\" RKV-T100 menu"), 1u);
  ::Sleep(500);
  EXPECT_TRUE(CallerStarts(other.path(), 0).empty());
  ::SetEnvironmentVariableW(L"CALLER_LOG", nullptr);
}

}  // namespace
}  // namespace pellark
