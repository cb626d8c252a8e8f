// The status window CDetail under wine, started as the window-opening export
// starts it, on the fixture printers, the house libraries and the simulated
// printer (which changes its state mid-test): the first status, the single
// window rule, each window's own watchdog, the registry messages, the
// remembered position, the ink-order levels an opening stores, and what
// opening and closing leaves behind.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "common/win32/resource_string.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/ink_order/ink_order.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/window/detail.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/duo_test_support.h"
#include "testing/harness/pellark/fifth_driver.h"
#include "testing/harness/pellark/status_window_fixture.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/status_template.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

// Bounds steps that follow from a start or a message; kPollMs is longer because what it bounds
// depends on the printer being polled. Both are upper limits, so a wait ends as soon as its
// condition holds.
constexpr DWORD kStartMs = 10000;
constexpr DWORD kPollMs = 20000;
constexpr wchar_t kCommonKey[] = L"Software\\NAVIR\\RKV3\\RKVCommon";

// A status window that notes the requests of a second window.
class RecordingDetail : public CDetail {
 public:
  using CDetail::CDetail;
  // Written while the window handles messages and read by the test body at the same time, hence
  // atomics.
  std::atomic<int> popups{0};
  std::atomic<int> details{0};
  std::atomic<int> copies{0};
  std::atomic<uint32_t> copyBytes{0};
  std::atomic<bool> initialised{false};

  // Counts the message and still passes it on, so the real window's answer to WM_USERPOPUP is
  // under test as well.
  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USERPOPUP) ++popups;
    return CDetail::DlgProc(hwnd, message, wParam, lParam);
  }
  // Set before the base class runs, so a second window that gives up during its initialisation
  // still shows that it got this far.
  BOOL OnInitDialog() override {
    initialised = true;
    return CDetail::OnInitDialog();
  }

 protected:
  // The base class is not called: the request is counted but not acted on, which keeps the first
  // window's type comparable across the rows.
  void OnUserDetail() override { ++details; }
  void OnCopyData(const COPYDATASTRUCT* data) override {
    ++copies;
    copyBytes = data ? data->cbData : 0;
  }
};

sim::Scenario ReadyPrinter() { return pellark_test::FixtureModelPrinter(); }

// Another model: every poll ends in the model check, which never counts
// the watchdog up.
sim::Scenario OtherModel() {
  // Takes test_duo's printer and replaces its device id, so that the MDL field names a model other
  // than the one the window is opened for.
  sim::Scenario s = test_duo::Printer();
  s.deviceId = "MFG:NAVIR;CMD:KOLT,D4;MDL:Other;";
  return s;
}

sim::Scenario NoChannel() {
  sim::Scenario s = ReadyPrinter();
  // The empty channel list is what makes the channel fail to open; the rest stays as for the ready
  // printer.
  s.channels.clear();
  return s;
}

class DetailTest : public pellark_test::StatusWindowFixture {
 protected:
  // Order matters: the base fixture comes first, then the house libraries, and after them the
  // resource module that the control classes are registered with.
  void SetUp() override {
    StatusWindowFixture::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so the failure has to be
    // looked up here before going on.
    if (HasFatalFailure()) return;
    printerKey_ = GetMonitorContext().BaseInfo().CurrentUserKey;
    ASSERT_FALSE(printerKey_.empty());
    libraries_ = std::make_unique<window::HouseLibrariesInContext>();
    texts_ = GetMonitorContext().GetResourceModule();
    ASSERT_NE(texts_, nullptr);
    controls::RegisterControlClasses(texts_, 12);
    // No position stored by an earlier test or run: each test sees the one
    // its own window stores.
    CRegistryKey key(HKEY_CURRENT_USER, printerKey_.c_str(), false, KEY_ALL_ACCESS);
    ASSERT_TRUE(key.IsOpen());
    key.DeleteValue(L"PopupPOSX");
    key.DeleteValue(L"PopupPOSY");
  }
  void TearDown() override {
    // Undone in reverse: the classes go before the libraries are released, and the base fixture
    // goes last.
    controls::UnregisterControlClasses(texts_);
    libraries_.reset();
    StatusWindowFixture::TearDown();
  }

  // Runs DoModal in a ModalCall so the test can go on while the window is open. The names, type
  // and job are copied into the lambda, which outlives this function. The detail is captured by
  // reference, so it must be declared before the call and outlive it.
  static std::unique_ptr<window::ModalCall> Start(CDetail& detail, const wchar_t* printer, int type,
                                                 const std::vector<uint8_t>& job = {}) {
    const std::wstring name = printer;
    const std::wstring model = fixtures::kTestModelW;
    return std::make_unique<window::ModalCall>([&detail, name, model, type, job] {
      // An empty job goes in as a null pointer with size 0, which is a start without job data.
      return detail.DoModal(name, L"LPT1:", model, fixtures::kStatusDataFile, nullptr, type,
                            job.empty() ? nullptr : job.data(), job.size());
    });
  }
  static bool Started(CDetail& detail) {
    return window::WaitUntil([&] { return detail.IsStarted(); }, kStartMs);
  }
  // The close is posted, not sent, so the test does not block inside the window's handling, and
  // the wait then sees DoModal return. Without a window handle just the wait remains.
  static void Close(CDetail& detail, window::ModalCall& call) {
    if (detail.hWnd) ::PostMessageW(detail.hWnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(call.Wait(kStartMs));
  }

  std::wstring printerKey_;
  std::unique_ptr<window::HouseLibrariesInContext> libraries_;
  HMODULE texts_ = nullptr;
};

TEST_F(DetailTest, DetailStartShowsSearchingThenThePrinterStatus) {
  UsePrinter(ReadyPrinter());
  CDetail detail(Ports());
  auto call = Start(detail, fixtures::kTestPrinterA, RKV_DLGTYPE_DETAIL);
  ASSERT_TRUE(Started(detail));
  // The searching status stands until polling brings another one, so this check has to come before
  // the wait below.
  EXPECT_EQ(detail.CurrentStatusNo(), kStatusSearching);
  EXPECT_EQ(detail.CurrentType(), RKV_DLGTYPE_DETAIL);
  EXPECT_TRUE(::IsWindowVisible(detail.hWnd));
  const std::wstring caption = window::TextOf(detail.hWnd);
  EXPECT_NE(caption.find(L" : Test Printer A"), std::wstring::npos) << std::string(caption.begin(), caption.end());
  EXPECT_NE(::SendMessageW(detail.hWnd, WM_GETICON, ICON_BIG, 0), 0) << "icon 621 of the bitmap library";
  HMENU menu = ::GetSystemMenu(detail.hWnd, FALSE);
  ASSERT_NE(menu, nullptr);
  // GetMenuState returns -1 for an item that does not exist: the version item must be in the
  // system menu and Maximize must be gone from it.
  EXPECT_NE(::GetMenuState(menu, IDM_VERSION_FIRST, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_EQ(::GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_TRUE(detail.YellowBrushHeld());

  // Any number other than searching ends the wait; the next check then rules out 21, the status of
  // a failed read.
  ASSERT_TRUE(window::WaitUntil([&] { return detail.CurrentStatusNo() != kStatusSearching; }, kPollMs));
  EXPECT_NE(detail.CurrentStatusNo(), 21) << "the reply was read";

  // The printer goes to another model: the model check shows 16.
  printer_->Change(OtherModel());
  // WM_CLOSE makes DoModal return IDCANCEL. The checks below read the CDetail object, which
  // outlives its window.
  Close(detail, *call);
  EXPECT_EQ(call->result(), IDCANCEL);
  EXPECT_TRUE(detail.Opened()) << "a window that showed and was closed";
  EXPECT_FALSE(detail.YellowBrushHeld()) << "the brush is freed at the end";
  EXPECT_TRUE(detail.ProcessEnded());
}

// The first window stays open through the table, while each row starts another one for the same
// printer, which hands its request over and ends.
TEST_F(DetailTest, ASecondWindowReachesTheFirstAndNeverShows) {
  UsePrinter(ReadyPrinter());
  RecordingDetail first(Ports());
  auto call = Start(first, fixtures::kTestPrinterA, RKV_DLGTYPE_DETAIL);
  ASSERT_TRUE(Started(first));
  const int typeBefore = first.CurrentType();

  // A parameter block whose first word says 64 bytes, of which the caller
  // gives only 12: the first window gets 12.
  std::vector<uint8_t> job = {64, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  struct Row {
    const char* name;
    int type;
    std::vector<uint8_t> job;
    // Running totals, since the first window lives through the whole table: the detail request of
    // row two is still counted in row three, whose own start adds a copy and no detail request.
    int popups, details, copies;
    uint32_t bytes;
  } const rows[] = {
      {"popup", RKV_DLGTYPE_POPUP, {}, 1, 0, 0, 0},
      {"detail", RKV_DLGTYPE_DETAIL, {}, 1, 1, 0, 0},
      {"progress with job data", RKV_DLGTYPE_PROGRESS, job, 1, 1, 1, 12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingDetail second(Ports());
    auto secondCall = Start(second, fixtures::kTestPrinterA, row.type, row.job);
    ASSERT_TRUE(secondCall->Wait(kStartMs));
    EXPECT_EQ(secondCall->result(), IDCANCEL);
    EXPECT_TRUE(second.initialised);
    EXPECT_EQ(second.CurrentType(), 0) << "the second window never showed";
    EXPECT_TRUE(second.Opened()) << "its request went to the first window: no failed start";
    // Just the detail row can really wait here, as details already has the expected value in the
    // others. Their popup and copy counts must therefore have arrived by the time the second
    // DoModal returned.
    ASSERT_TRUE(window::WaitUntil([&] { return first.details == row.details; }, kStartMs));
    EXPECT_EQ(first.popups, row.popups);
    EXPECT_EQ(first.copies, row.copies);
    EXPECT_EQ(first.copyBytes, row.bytes);
  }
  EXPECT_EQ(first.CurrentType(), typeBefore) << "WM_USERPOPUP changes nothing";
  EXPECT_TRUE(::IsWindow(first.hWnd));

  // The second window left the first one's slot: a window after the first
  // has gone opens as the printer's window.
  Close(first, *call);
  RecordingDetail again(Ports());
  auto againCall = Start(again, fixtures::kTestPrinterA, RKV_DLGTYPE_DETAIL);
  ASSERT_TRUE(Started(again));
  Close(again, *againCall);
}

// Each watchdog posts to its own window: with two windows in the process,
// only the one whose polling stalls for its period hears its emergency.
TEST_F(DetailTest, EachWatchdogReachesItsOwnWindow) {
  // The context is set to printer B and then back to A, so B's information is given before its
  // window opens and A is the current printer when the windows start.
  ASSERT_GE(GetMonitorContext().SetPrinterInformation(fixtures::kTestPrinterB, fixtures::kTestDriver, L"LPT2:",
                                                      fixtures::kTestModelW, L"", L"", nullptr),
            0);
  GetMonitorContext().SetPrinterInformation(fixtures::kTestPrinterA, fixtures::kTestDriver, L"LPT1:",
                                            fixtures::kTestModelW, L"", L"", nullptr);
  // Polls that end in the model check do not count the watchdog up, so to the watchdog they look
  // like stalled polling and it fires after its period.
  UsePrinter(OtherModel());
  struct Row {
    const char* name;
    // Watchdog periods in seconds. An hour cannot run out within the 20 second wait, so an
    // emergency in the slow window would have to come from the other one's watchdog.
    int32_t secondsA, secondsB;
  } const rows[] = {{"A's watchdog fires", 1, 3600}, {"B's watchdog fires", 3600, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CDetail a(Ports(row.secondsA));
    CDetail b(Ports(row.secondsB));
    auto callA = Start(a, fixtures::kTestPrinterA, RKV_DLGTYPE_DETAIL);
    auto callB = Start(b, fixtures::kTestPrinterB, RKV_DLGTYPE_DETAIL);
    ASSERT_TRUE(Started(a));
    ASSERT_TRUE(Started(b));
    CDetail& fast = row.secondsA == 1 ? a : b;
    CDetail& slow = row.secondsA == 1 ? b : a;
    // Waiting for two emergencies shows that the watchdog goes on firing after the first, and
    // gives a wrongly addressed one time to reach the slow window.
    EXPECT_TRUE(window::WaitUntil([&] { return fast.Emergencies() >= 2; }, kPollMs));
    EXPECT_EQ(slow.Emergencies(), 0);
    Close(a, *callA);
    Close(b, *callB);
  }
}

// Holds three registry values for the length of a test and deletes them in the destructor, even
// when an ASSERT leaves the test early. It has to be declared before the window, so that the
// values are there when the window looks for them.
class CommonValues {
 public:
  CommonValues() : key_(HKEY_LOCAL_MACHINE, kCommonKey, true) {
    // RST_FREPLACE leads to the replaced-files message. With ERR_DUOAPIINUSE at 0 and ERR_OTHERS
    // at 1, the communication message is the one for other causes.
    key_.SetDword(L"RST_FREPLACE", 1);
    key_.SetDword(L"ERR_DUOAPIINUSE", 0);
    key_.SetDword(L"ERR_OTHERS", 1);
  }
  ~CommonValues() {
    for (const wchar_t* name : {L"RST_FREPLACE", L"ERR_DUOAPIINUSE", L"ERR_OTHERS"}) key_.DeleteValue(name);
  }

 private:
  CRegistryKey key_;
};

TEST_F(DetailTest, RegistryMessagesOnceWhenTheChannelCannotOpen) {
  CommonValues values;
  UsePrinter(NoChannel());
  CDetail detail(Ports());
  auto call = Start(detail, fixtures::kTestPrinterA, RKV_DLGTYPE_DETAIL);
  ASSERT_TRUE(Started(detail));
  ASSERT_TRUE(window::WaitUntil([&] { return detail.CurrentStatusNo() != kStatusSearching; }, kPollMs));
  const int32_t shown = detail.CurrentStatusNo();
  // Which number comes up depends on the spooler and the read-error setting, so 21, 22 and 72 are
  // all accepted.
  EXPECT_TRUE(shown == 21 || shown == 22 || shown == 72) << shown;
  window::PumpMessagesFor(3000);  // further failed polls
  Close(detail, *call);
  // Exactly two boxes after further failed polls means the messages were not repeated. The
  // replaced files come first, the communication cause second.
  ASSERT_EQ(box_.texts.size(), 2u);
  EXPECT_EQ(box_.texts[0], common::ResourceString(texts_, IDS_REPLACED_FILES));
  EXPECT_EQ(box_.texts[1], common::ResourceString(texts_, IDS_COMMUNICATION_OTHER));
}

TEST_F(DetailTest, AProgressStartWithoutAStoredPositionGoesBottomRightAndWritesItBack) {
  UsePrinter(ReadyPrinter());
  CDetail detail(Ports());
  auto call = Start(detail, fixtures::kTestPrinterA, RKV_DLGTYPE_PROGRESS);
  ASSERT_TRUE(Started(detail));
  // This progress start, made without job data, comes up as the hidden progress type.
  EXPECT_EQ(detail.CurrentType(), RKV_DLGTYPE_HIDEPROGRESS);
  EXPECT_FALSE(::IsWindowVisible(detail.hWnd)) << "hidden progress stays hidden on SW_SHOW";
  RECT r{};
  ::GetWindowRect(detail.hWnd, &r);
  EXPECT_EQ(r.left, ::GetSystemMetrics(SM_CXFULLSCREEN) - (r.right - r.left));
  // SM_CYFULLSCREEN is the client height of a full-screen window without its caption, so the
  // caption height is added to reach the bottom edge. With 700, a caption of 20 and a window 300
  // high, the top is 420.
  EXPECT_EQ(r.top, ::GetSystemMetrics(SM_CYFULLSCREEN) + ::GetSystemMetrics(SM_CYCAPTION) - (r.bottom - r.top));
  {
    // Read while the window is still open, so the position must be stored at the start and not
    // just on closing. The DWORD is cast back to LONG because a coordinate can be negative.
    CRegistryKey key(HKEY_CURRENT_USER, printerKey_.c_str(), false, KEY_READ);
    EXPECT_EQ(static_cast<LONG>(key.QueryDword(L"PopupPOSX", 0)), r.left);
    EXPECT_EQ(static_cast<LONG>(key.QueryDword(L"PopupPOSY", 0)), r.top);
  }
  Close(detail, *call);
}

// A profile of the model whose only setting is the grace period.
class GraceProfile {
 public:
  // The period in milliseconds is written to the file first, because ReadModelSettings on the next
  // step takes it from there.
  explicit GraceProfile(int ms) : path_(test_duo::TempFile(L"grace-profile")) {
    ::WritePrivateProfileStringW(fixtures::kTestModelW, L"CommErrDisableTime", std::to_wstring(ms).c_str(),
                                 path_.c_str());
    GetMonitorContext().ReadModelSettings(fixtures::kTestModelW, path_);
  }
  ~GraceProfile() {
    GetMonitorContext().ReadModelSettings(L"", L"");
    ::DeleteFileW(path_.c_str());
  }

 private:
  std::wstring path_;
};

// A detail start whose channel cannot open shows 21 at once, but 1000 while
// the grace period after the start runs.
TEST_F(DetailTest, GracePeriodShowsSearchingInsteadOfNoCommunication) {
  UsePrinter(NoChannel());
  {
    SCOPED_TRACE("without a grace period");
    // Declared before the window, so the setting is in force when the window starts and is dropped
    // after the window has closed.
    GraceProfile grace(0);
    CDetail detail(Ports());
    auto call = Start(detail, fixtures::kTestPrinterA, RKV_DLGTYPE_DETAIL);
    ASSERT_TRUE(Started(detail));
    // With a period of 0 nothing holds 21 back, so the failed open shows once polling reports it.
    EXPECT_TRUE(window::WaitUntil([&] { return detail.CurrentStatusNo() == 21; }, kPollMs));
    Close(detail, *call);
  }
  {
    SCOPED_TRACE("within the grace period");
    GraceProfile grace(60000);
    CDetail detail(Ports());
    auto call = Start(detail, fixtures::kTestPrinterA, RKV_DLGTYPE_DETAIL);
    ASSERT_TRUE(Started(detail));
    // Four seconds lie far inside the 60000 ms grace, so a change to 21 in this time would mean
    // that the grace was ignored.
    window::PumpMessagesFor(4000);  // several failed polls
    EXPECT_EQ(detail.CurrentStatusNo(), kStatusSearching);
    EXPECT_EQ(detail.CurrentType(), RKV_DLGTYPE_DETAIL);
    Close(detail, *call);
  }
}

// Opening the window for a printer whose driver offers ink ordering stores
// the driver's first border as every ink-order level not stored yet, keeps
// the stored ones, and clears an offer held back by an earlier prompt.
TEST_F(DetailTest, OpeningStoresTheFirstBorderForTheInkOrderLevelsNotStoredYet) {
  pellark_test::FifthDriverDataFile dataFile(
      {"REGPATH=2,\"HKEY_LOCAL_MACHINE\\Software\\NAVIR\\RKV3\\Driver\\RKV Test Driver 5\\InkOrder\"",
       "REGENTER=2,\"InkTankType\",\"TANK-A\""});
  ASSERT_TRUE(dataFile.ok());
  const std::wstring orderingKey = InkOrderUrlKeyPath(fixtures::kTestDriver5);
  // A local guard: its destructor removes the ordering key even when one of the ASSERTs below
  // returns early.
  struct RemoveOrderingKey {
    ~RemoveOrderingKey() {
      CRegistryKey(HKEY_LOCAL_MACHINE, L"Software\\NAVIR", false, KEY_ALL_ACCESS)
          .RecurseDeleteKey((std::wstring(fixtures::kTestDriver5) + L" IO_URL").c_str());
    }
  } removeOrderingKey;
  // The first entry of this border list, 30, is the value expected later in the levels that were
  // not stored yet.
  ASSERT_TRUE(CRegistryKey(HKEY_LOCAL_MACHINE, orderingKey.c_str(), true, KEY_ALL_ACCESS)
                  .SetString(L"BorderLine", L"30,15,5,0"));
  ASSERT_GE(GetMonitorContext().SetPrinterInformation(fixtures::kTestPrinterG, fixtures::kTestDriver5, L"LPT1:",
                                                      fixtures::kTestModelW, L"", L"", nullptr),
            0);
  // Read after the switch to printer G, so this is G's key and not the printerKey_ that the
  // fixture took in SetUp.
  const std::wstring printerKey = GetMonitorContext().BaseInfo().CurrentUserKey;
  ASSERT_FALSE(printerKey.empty());
  auto level = [](int n) { return L"InkOrderLevel_" + std::to_wstring(n); };
  {
    CRegistryKey record(HKEY_CURRENT_USER, printerKey.c_str(), false, KEY_ALL_ACCESS);
    ASSERT_TRUE(record.IsOpen());
    // The eight levels are removed first, so leftovers cannot pass for newly stored ones. Level 3
    // then gets 5, which differs from 30, so overwriting it would show.
    for (int n = 1; n <= 8; ++n) record.DeleteValue(level(n).c_str());
    record.SetDword(level(3).c_str(), 5);
    record.SetDword(L"InkOrderDisable", 1);
  }
  UsePrinter(ReadyPrinter());
  CDetail detail(Ports());
  // Start is not used here because it passes kStatusDataFile, while this printer's driver goes
  // with kStatusDataFile5.
  window::ModalCall call([&detail] {
    return detail.DoModal(fixtures::kTestPrinterG, L"LPT1:", fixtures::kTestModelW, fixtures::kStatusDataFile5,
                          nullptr, RKV_DLGTYPE_DETAIL, nullptr, 0);
  });
  ASSERT_TRUE(Started(detail));
  {
    CRegistryKey record(HKEY_CURRENT_USER, printerKey.c_str(), false, KEY_READ);
    for (int n = 1; n <= 8; ++n) {
      SCOPED_TRACE(n);
      // The default of 0xFFFFFFFF tells a missing value from a stored one: level 3 must still read
      // 5 and the other seven 30.
      EXPECT_EQ(record.QueryDword(level(n).c_str(), 0xFFFFFFFF), n == 3 ? 5u : 30u);
    }
    // A default of 7 makes a missing value fail too: the flag must be present and 0.
    EXPECT_EQ(record.QueryDword(L"InkOrderDisable", 7), 0u);
  }
  Close(detail, call);
  // Removes the values left in G's record, which the guard for the ordering key does not cover.
  CRegistryKey record(HKEY_CURRENT_USER, printerKey.c_str(), false, KEY_ALL_ACCESS);
  for (int n = 1; n <= 8; ++n) record.DeleteValue(level(n).c_str());
  record.DeleteValue(L"InkOrderDisable");
}

// The end waits for the progress thread, which may still send JOBINIT:
// after the end flag it finds nothing to change.
class EndingDetail : public CDetail {
 public:
  using CDetail::CDetail;
  // An id of the test's own, posted as WM_COMMAND, so that the sequence below runs inside the
  // window's message handling.
  static constexpr int kEndThenJobInit = 40001;
  // Starts true, so the test fails if the command does not reach OnCommand.
  std::atomic<bool> okEnabledAfter{true};

 protected:
  void OnCommand(int id) override {
    if (id != kEndThenJobInit) return CDetail::OnCommand(id);
    // The OK button is the witness: it is disabled by hand, EndProc marks the end, and JOBINIT is
    // sent. If the message were still acted on, the button would be enabled again.
    HWND ok = ::GetDlgItem(hWnd, IDOK);
    ::EnableWindow(ok, FALSE);
    EndProc();
    ::SendMessageW(hWnd, WM_PROGRESSIF_JOBINIT, 0, 0);
    // SendMessage returns after the message has been handled, so the button's state can be read at
    // once.
    okEnabledAfter = ::IsWindowEnabled(ok) != FALSE;
    // Ends the dialog from inside, so DoModal returns without a WM_CLOSE from the test.
    EndLoopDialog(IDCANCEL);
  }
};

TEST_F(DetailTest, JobInitAfterTheEndChangesNothing) {
  UsePrinter(ReadyPrinter());
  EndingDetail detail(Ports());
  auto call = Start(detail, fixtures::kTestPrinterA, RKV_DLGTYPE_DETAIL);
  ASSERT_TRUE(Started(detail));
  ::PostMessageW(detail.hWnd, WM_COMMAND, EndingDetail::kEndThenJobInit, 0);
  ASSERT_TRUE(call->Wait(kStartMs));
  EXPECT_FALSE(detail.okEnabledAfter);
}

// The snapshot lists the threads of the whole system, whatever process id is given, so they are
// filtered by their owner. A failed snapshot counts as 0.
size_t ThreadCount() {
  size_t count = 0;
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  THREADENTRY32 entry{};
  // Thread32First fails unless dwSize holds the size of the structure.
  entry.dwSize = sizeof(entry);
  for (BOOL ok = ::Thread32First(snapshot, &entry); ok; ok = ::Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == ::GetCurrentProcessId()) ++count;
  }
  ::CloseHandle(snapshot);
  return count;
}

TEST_F(DetailTest, OpeningAndClosingOftenLeavesNothingBehind) {
  UsePrinter(ReadyPrinter());
  // One opening that runs for 300 ms and is closed again. An ASSERT inside the lambda leaves just
  // this cycle, not the test.
  auto cycle = [&] {
    CDetail detail(Ports());
    auto call = Start(detail, fixtures::kTestPrinterA, RKV_DLGTYPE_DETAIL);
    ASSERT_TRUE(Started(detail));
    window::PumpMessagesFor(300);
    Close(detail, *call);
    // Close has seen DoModal return, and by then the watchdog thread must have been given up.
    EXPECT_EQ(detail.WatchdogThread(), nullptr);
  };
  cycle();  // the first run loads what stays loaded
  // Gives ending threads time to go before the baseline is taken; the same pause precedes the
  // second count, so the two are comparable.
  window::PumpMessagesFor(500);
  const size_t threads = ThreadCount();
  DWORD handles = 0;
  ::GetProcessHandleCount(::GetCurrentProcess(), &handles);
  for (int i = 0; i < 4; ++i) cycle();
  window::PumpMessagesFor(500);
  DWORD after = 0;
  ::GetProcessHandleCount(::GetCurrentProcess(), &after);
  EXPECT_LE(ThreadCount(), threads);
  EXPECT_LE(after, handles + 4) << "no handle per opening";
}

}  // namespace
}  // namespace pellark
