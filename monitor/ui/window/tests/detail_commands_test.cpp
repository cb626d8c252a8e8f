// The status window's commands, requests and wait dialogs under wine, on
// the fixture printers, the house libraries, the simulated printer and the
// progress stand-in's job queue: another instance's job request, the job
// buttons reaching the meter, the close button by button set, the extra
// button's printer commands and spooler cancel, a second double-sided wait
// while the prompt is open, the system menu's version dialog, the tips
// switch, the tip's help only with a help file, the trouble-shooting aid's utilities, and the rules the runner
// carries out (the job reset as decided, the reset channel's order, the
// popup start's printing flag, the progress timer, a new job's buttons, the
// wait asked again, a failed near-end status).
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/win32/resource_string.h"
#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/handover/handover_values.h"
#include "monitor/core/progress/tests/progress_world.h"
#include "monitor/core/protocol/snmp_message.h"
#include "monitor/core/protocol/tests/ber_builder.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/target_records.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/core/install/language.h"
#include "monitor/ui/dialogs/preferences/preferences_platform.h"
#include "monitor/ui/window/detail.h"
#include "monitor/ui/window/detail_dialogs.h"
#include "testing/fixtures/launch/job_data_block.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/cartridge_replies.h"
#include "testing/harness/pellark/duo_test_support.h"
#include "testing/harness/pellark/status_reply_builders.h"
#include "testing/harness/pellark/status_window_fixture.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/dialog_key.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/status_template.h"
#include "testing/harness/window/thread_activation.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

constexpr DWORD kStartMs = 10000;
constexpr DWORD kJobMs = 20000;
constexpr uint32_t kWinJob = 4711;
constexpr UINT kRunOnWindow = WM_APP + 42;
constexpr char kPauseCommand[] = "id=201 size=4 value=1 ";
constexpr char kDeleteCommand[] = "id=201 size=4 value=3 ";

// A status window whose steps a test runs on the window's own thread, and
// which notes its wait handler's nesting and the wait prompts it is told of.
class DrivenDetail : public CDetail {
 public:
  using CDetail::CDetail;
  std::atomic<int> waitEntries{0};
  std::atomic<int> waitDepth{0};
  std::atomic<int> maxWaitDepth{0};
  std::atomic<int> promptsOpened{0};
  std::atomic<HWND> prompt{nullptr};

  void OnWindow(const std::function<void(DrivenDetail&)>& step) {
    ::SendMessageW(hWnd, kRunOnWindow, 0, reinterpret_cast<LPARAM>(&step));
  }
  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kRunOnWindow) {
      (*reinterpret_cast<const std::function<void(DrivenDetail&)>*>(lParam))(*this);
      return 1;
    }
    if (message == WM_WAITDLG_OPEN && lParam != 0) {
      ++promptsOpened;
      prompt = reinterpret_cast<HWND>(lParam);
    }
    return CDetail::DlgProc(hwnd, message, wParam, lParam);
  }
  // A forced status of `number` shown in `type`, as the status update would.
  void Force(int32_t number, int type) {
    Run({{DetailAction::kForcedStatus, number, 0}});
    view_.ChangeDialogType(type);
    Run({{DetailAction::kShowToViews}});
  }
  // The same for a printer on its own port, where no job reset is offered.
  void ForceLocal(int32_t number, int type) {
    status_.Replace(status_.Numbered(kChannelLocal5, number, 0));
    view_.ChangeDialogType(type);
    Run({{DetailAction::kShowToViews}});
  }
  void Ok() { OnOK(); }
  void End() { Run({{DetailAction::kEndWindow, IDCANCEL}}); }
  void Extra(int32_t extra) { Run({{DetailAction::kExtraButton, extra}}); }
  void Utility(const std::wstring& library, int type, uint16_t ink) { RunUtility(hWnd, printer_, library, type, ink); }
  // A step's request asked, effects run or carried as the runner would.
  DetailEffects AskStep(const DetailEffect& effect) { return Ask(effect); }
  DetailEffects CarryEffect(const DetailEffect& effect) { return Carry(effect); }
  void RunEffects(const DetailEffects& effects) { Run(effects); }
  DetailState& State() { return state_; }
  DetailStatusKeeper& Keeper() { return status_; }
  bool PrintingFlag() const { return statusChannel_ && statusChannel_->PrintingFlag(); }
  bool ResetChannelOpen() const { return commands_.ResetChannelOpen(); }
  uint32_t ResetChannel() const { return commands_.ResetChannel(); }
  bool ResetToPrintServer() const { return commands_.ResetGoesToPrintServer(); }
  size_t ResetPendingSends() const { return commands_.ResetPendingSends(); }
  bool Enabled(int id) const { return ::IsWindowEnabled(::GetDlgItem(hWnd, id)) != FALSE; }

 protected:
  void OnProgressIFWait(WPARAM source, LPARAM job) override {
    ++waitEntries;
    const int depth = ++waitDepth;
    if (depth > maxWaitDepth) maxWaitDepth = depth;
    CDetail::OnProgressIFWait(source, job);
    --waitDepth;
  }
};

class DetailCommandsTest : public pellark_test::StatusWindowFixture {
 protected:
  void SetUp() override {
    StatusWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    libraries_ = std::make_unique<window::HouseLibrariesInContext>();
    texts_ = GetMonitorContext().GetResourceModule();
    ASSERT_NE(texts_, nullptr);
    controls::RegisterControlClasses(texts_, 12);
    UsePrinter(pellark_test::FixtureModelPrinter());
  }
  void TearDown() override {
    duo_.reset();
    printer_.reset();
    controls::UnregisterControlClasses(texts_);
    libraries_.reset();
    StatusWindowFixture::TearDown();
  }

  // The stand-in queue holds job 1 as Windows job kWinJob, waiting with
  // `reason` from its first step when it is not 0.
  void QueueJob(uint32_t reason = 0) {
    world_.spooler.Know(kWinJob);
    sim::Scenario queue;
    queue.Set("jobs", "1:" + std::to_string(kWinJob)).Set("steps", 100000).Set("doc.1", "Poster");
    if (reason != 0) queue.Set("wait.1.1", reason);
    world_.session.Use(queue);
  }
  std::unique_ptr<window::ModalCall> Start(CDetail& detail, int type = RKV_DLGTYPE_DETAIL) {
    auto call = std::make_unique<window::ModalCall>([&detail, type] {
      return detail.DoModal(fixtures::kTestPrinterA, L"LPT1:", fixtures::kTestModelW, fixtures::kStatusDataFile,
                            nullptr, type, nullptr, 0);
    });
    EXPECT_TRUE(window::WaitUntil([&] { return detail.IsStarted(); }, kStartMs));
    return call;
  }
  // Another instance's request for the queued job, as WM_COPYDATA.
  static void RequestJob(CDetail& detail, size_t cut = 0) {
    std::vector<uint8_t> block =
        fixtures::JobDataBlock({{10, std::u16string(u"4711")}, {11, std::u16string(u"1")}});
    COPYDATASTRUCT copy{};
    copy.cbData = static_cast<DWORD>(block.size() - cut);
    copy.lpData = block.data();
    ::SendMessageW(detail.hWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
  }
  // The queued job added and followed by the window's meter.
  bool FollowJob(DrivenDetail& detail) {
    RequestJob(detail);
    return window::WaitUntil([&] { return detail.Meter().GetCurrentJobId() == kWinJob; }, kJobMs);
  }
  // Hidden or with its close grayed the window ignores WM_CLOSE: it is ended
  // as its owner would.
  static void Close(DrivenDetail& detail, window::ModalCall& call) {
    if (detail.hWnd && ::IsWindow(detail.hWnd)) detail.OnWindow([](DrivenDetail& d) { d.End(); });
    ASSERT_TRUE(call.Wait(kStartMs));
  }
  // A frame beginning with `hex` went to the printer (after the first `from`
  // characters of its log).
  bool SentCommand(const char* hex, size_t from = 0) const {
    return printer_->Log().Text().find(std::string("data=") + hex, from) != std::string::npos;
  }

  pellark_test::JobWorld world_;
  std::unique_ptr<window::HouseLibrariesInContext> libraries_;
  HMODULE texts_ = nullptr;
};

TEST_F(DetailCommandsTest, AJobRequestWithinItsSizeAndTheJobButtonsReachTheMeter) {
  QueueJob();
  DrivenDetail detail(Ports());
  auto call = Start(detail);
  // A block cut short by its sender asks for nothing more than the window.
  RequestJob(detail, 2);
  EXPECT_EQ(detail.Meter().GetJobCount(), 0);
  EXPECT_EQ(detail.CurrentType(), RKV_DLGTYPE_DETAIL);
  ASSERT_TRUE(FollowJob(detail));
  EXPECT_EQ(detail.Meter().FindJob(kWinJob), 0);

  ::SendMessageW(detail.hWnd, WM_COMMAND, IDC_JOB_PAUSE, 0);
  EXPECT_TRUE(world_.session.WaitFor(kPauseCommand, kJobMs)) << "pause";
  ::SendMessageW(detail.hWnd, WM_COMMAND, IDC_JOB_DROP, 0);
  EXPECT_TRUE(world_.session.WaitFor(kDeleteCommand, kJobMs)) << "cancel";
  Close(detail, *call);
}

TEST_F(DetailCommandsTest, CloseButtonBySet) {
  struct Row {
    const char* name;
    bool job;
    int32_t status;  // 14: stop (1601); 72: close only (1600)
    int type;
    bool ends;
    int typeAfter;
    bool cancels;
  } const rows[] = {
      {"stop in a popup cancels the job and keeps the window", true, 14, RKV_DLGTYPE_POPUP, false,
       RKV_DLGTYPE_POPUP, true},
      {"close with a job hides the window", true, 72, RKV_DLGTYPE_DETAIL, false, RKV_DLGTYPE_HIDEPROGRESS, false},
      {"close without a job ends the window", false, 72, RKV_DLGTYPE_DETAIL, true, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QueueJob();
    DrivenDetail detail(Ports());
    auto call = Start(detail);
    if (row.job) {
      ASSERT_TRUE(FollowJob(detail));
    }
    int32_t buttons = 0;
    int typeAfter = -1;
    // Read at once: the next progress update may change the type again.
    detail.OnWindow([&](DrivenDetail& d) {
      d.Force(row.status, row.type);
      buttons = d.View().Buttons().buttons;
      d.Ok();
      typeAfter = d.CurrentType();
    });
    EXPECT_EQ(buttons, row.status == 14 ? IDS_STOP : IDS_CLOSE_ONLY);
    if (row.ends) {
      ASSERT_TRUE(call->Wait(kStartMs));
      EXPECT_EQ(call->result(), IDOK);
      continue;
    }
    EXPECT_TRUE(::IsWindow(detail.hWnd));
    EXPECT_EQ(typeAfter, row.typeAfter);
    if (row.cancels) {
      EXPECT_TRUE(world_.session.WaitFor(kDeleteCommand, kJobMs));
    }
    Close(detail, *call);
  }
}

// Esc is the close button's press while that button reads "Close" and is
// open: a window without jobs ends as by Close. While the button cancels
// (paper out) or is greyed, Esc changes nothing; after the paper-out
// "Cancel" greys itself, with the paper still out, the keyboard's focus is
// on "Details...", the first control that takes it.
TEST_F(DetailCommandsTest, EscapeClosesOnlyThroughAnOpenClose) {
  constexpr int32_t kOffline = 72, kPaperOut = 5;  // buttons "Close"; "Cancel"
  const struct {
    const char* name;
    int32_t status;
    bool pressFirst;  // the button is pressed before Esc
    bool ends;
    const wchar_t* button;
  } rows[] = {
      {"Close open: Esc ends the window", kOffline, false, true, L"Close"},
      {"paper out, the button cancels: Esc does nothing", kPaperOut, false, false, L"Cancel"},
      {"paper out after Cancel greyed itself: Esc does nothing", kPaperOut, true, false, L"Cancel"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    DrivenDetail detail(Ports());
    auto call = Start(detail);
    std::wstring button;
    HWND focus = nullptr;
    bool pressed = false;
    // One call on the window's thread: a status update cannot come between.
    // The window stays active throughout, as while its user works in it.
    detail.OnWindow([&](DrivenDetail& d) {
      d.ForceLocal(row.status, RKV_DLGTYPE_DETAIL);
      window::ThreadActivation active(d.hWnd);
      button = window::TextOf(::GetDlgItem(d.hWnd, IDOK));
      if (row.pressFirst) {
        ::SetFocus(::GetDlgItem(d.hWnd, IDOK));
        d.Ok();
      }
      focus = ::GetFocus();
      pressed = window::PressKeyInDialog(d.hWnd, focus ? focus : d.hWnd, VK_ESCAPE);
    });
    EXPECT_EQ(button, row.button);
    EXPECT_TRUE(pressed);
    if (row.pressFirst) {
      EXPECT_EQ(focus, ::GetDlgItem(detail.hWnd, IDC_CHIP_BUTTON)) << "Details...";
    }
    if (row.ends) {
      ASSERT_TRUE(call->Wait(kStartMs));
      EXPECT_EQ(call->result(), IDOK);
      continue;
    }
    EXPECT_TRUE(::IsWindow(detail.hWnd));
    EXPECT_FALSE(call->Wait(200));
    Close(detail, *call);
  }
}

TEST_F(DetailCommandsTest, ExtraButtonSendsPaperAndInkCommands) {
  DrivenDetail detail(Ports());
  auto call = Start(detail);
  detail.OnWindow([](DrivenDetail& d) { d.Extra(IDS_DISCHARGE_PAPER); });
  EXPECT_TRUE(window::WaitUntil([&] { return SentCommand("706A"); }, kJobMs)) << printer_->Log().Text();
  detail.OnWindow([](DrivenDetail& d) { d.Extra(IDS_INK_RETURN); });
  EXPECT_TRUE(window::WaitUntil([&] { return SentCommand("7065"); }, kJobMs)) << printer_->Log().Text();
  Close(detail, *call);
}

// The spooler lists its jobs by id; the meter's job is the spooler's first
// or, behind two others, not among the first two.
TEST_F(DetailCommandsTest, OfflineCancelCancelsTheMetersSpoolerJobAndStops) {
  struct Row {
    const char* name;
    std::vector<uint32_t> others;
    std::vector<uint32_t> cancelled;
    int left;
  } const rows[] = {
      {"the meter's job among the first two", {5}, {kWinJob}, 0},
      {"none of the meter's jobs among the first two", {1, 2}, {}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    world_.spooler.cancelled.clear();
    QueueJob();
    for (uint32_t id : row.others) world_.spooler.Know(id);
    DrivenDetail detail(Ports());
    auto call = Start(detail);
    ASSERT_TRUE(FollowJob(detail));
    detail.OnWindow([](DrivenDetail& d) { d.Extra(IDS_INK_OFFLINE_CANCEL); });
    EXPECT_EQ(world_.spooler.Cancelled(), row.cancelled);
    EXPECT_EQ(detail.Meter().FindJob(kWinJob) >= 0 ? 1 : 0, row.left);
    Close(detail, *call);
    for (uint32_t id : row.others) world_.spooler.Forget(id);
  }
}

TEST_F(DetailCommandsTest, ASecondDoubleSidedWaitWhileThePromptIsOpenReturns) {
  QueueJob(0x4);
  DrivenDetail detail(Ports());
  auto call = Start(detail);
  RequestJob(detail);
  ASSERT_TRUE(window::WaitUntil([&] { return detail.promptsOpened == 1; }, kJobMs))
      << "wait handler entered " << detail.waitEntries << " times";
  EXPECT_TRUE(DoubleSidesPromptRunning());
  const int entries = detail.waitEntries;
  ::PostMessageW(detail.hWnd, WM_PROGRESSIF_WAIT, 0, kWinJob);
  ASSERT_TRUE(window::WaitUntil([&] { return detail.waitEntries == entries + 1 && detail.waitDepth == 1; }, kJobMs));
  EXPECT_EQ(detail.maxWaitDepth, 2) << "the second wait ran inside the first";
  window::PumpMessagesFor(300);
  EXPECT_EQ(detail.promptsOpened, 1) << "no second prompt";
  // The user cancels the prompt: the job goes and the wait loop ends.
  ::PostMessageW(detail.prompt, WM_COMMAND, IDC_DOUBLE_SIDES_CANCEL, 0);
  EXPECT_TRUE(window::WaitUntil([&] { return detail.waitDepth == 0; }, kJobMs));
  EXPECT_FALSE(DoubleSidesPromptRunning());
  Close(detail, *call);
}

// The item the window adds to its system menu opens the version dialog
// over the window, which waits, disabled, until the user closes it; the
// command arrives with or without the low four bits the system keeps.
TEST_F(DetailCommandsTest, SystemMenuItemOpensTheVersionDialog) {
  DrivenDetail detail(Ports());
  auto call = Start(detail);
  HMENU menu = ::GetSystemMenu(detail.hWnd, FALSE);
  ASSERT_NE(menu, nullptr);
  wchar_t item[80] = {};
  ::GetMenuStringW(menu, IDM_VERSION_FIRST, item, 80, MF_BYCOMMAND);
  EXPECT_EQ(std::wstring(item), common::ResourceString(texts_, IDS_VERSION_MENU_ITEM));
  for (WPARAM command : {WPARAM{IDM_VERSION_FIRST}, WPARAM{IDM_VERSION_FIRST + 5}}) {
    SCOPED_TRACE(command);
    ::PostMessageW(detail.hWnd, WM_SYSCOMMAND, command, 0);
    HWND version = window::FindTopWindow(L"#32770", L"Version information", call->threadId());
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(::GetWindow(version, GW_OWNER), detail.hWnd);
    EXPECT_TRUE(window::WaitUntil([&] { return window::IsShown(version); }));
    EXPECT_FALSE(window::IsEnabledWindow(detail.hWnd));
    ::PostMessageW(version, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(window::WaitUntil([&] { return !::IsWindow(version) && window::IsEnabledWindow(detail.hWnd); }));
  }
  Close(detail, *call);
}

// The tips switch of the progress window shows the stored state (tips
// shown when nothing is stored) on the window's white; a click turns it and
// the tips over, and the new state is kept.
TEST_F(DetailCommandsTest, TipsSwitchShowsTheStoredStateAndTurnsIt) {
  constexpr int32_t kReadyStatus = 1;
  const std::wstring printerKey = GetMonitorContext().BaseInfo().CurrentUserKey;
  struct Row {
    const char* name;
    bool stored;
    DWORD displayTips;
    bool shown;
  } const rows[] = {{"nothing stored", false, 0, true}, {"tips hidden", true, 0, false}, {"tips shown", true, 1, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    {
      CRegistryKey record(HKEY_CURRENT_USER, printerKey.c_str(), false, KEY_ALL_ACCESS);
      ASSERT_TRUE(record.IsOpen());
      if (row.stored) {
        record.SetDword(L"DisplayTips", row.displayTips);
      } else {
        record.DeleteValue(L"DisplayTips");
      }
    }
    DrivenDetail detail(Ports());
    auto call = Start(detail);
    LRESULT check = -1, checkAfter = -1;
    bool tipShown = false, tipShownAfter = false;
    HBRUSH brush = nullptr;
    // One step on the window's thread: the next status update may change the
    // window type again.
    detail.OnWindow([&](DrivenDetail& d) {
      d.Force(kReadyStatus, RKV_DLGTYPE_PROGRESS);
      HWND tipsSwitch = ::GetDlgItem(d.hWnd, IDC_TIPS_SWITCH);
      HWND tip = ::GetDlgItem(d.hWnd, IDC_TIP_TEXT);
      check = ::SendMessageW(tipsSwitch, BM_GETCHECK, 0, 0);
      tipShown = window::IsShown(tip);
      HDC dc = ::GetDC(d.hWnd);
      brush = reinterpret_cast<HBRUSH>(
          ::SendMessageW(d.hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(tipsSwitch)));
      ::ReleaseDC(d.hWnd, dc);
      ::SendMessageW(tipsSwitch, BM_CLICK, 0, 0);
      checkAfter = ::SendMessageW(tipsSwitch, BM_GETCHECK, 0, 0);
      tipShownAfter = window::IsShown(tip);
    });
    EXPECT_EQ(tipShown, row.shown);
    EXPECT_EQ(check, row.shown ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(brush, ::GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(tipShownAfter, !row.shown);
    EXPECT_EQ(checkAfter, row.shown ? BST_UNCHECKED : BST_CHECKED);
    CRegistryKey record(HKEY_CURRENT_USER, printerKey.c_str(), false, KEY_READ);
    EXPECT_EQ(record.QueryDword(L"DisplayTips", 7), row.shown ? 0u : 1u);
    Close(detail, *call);
  }
  CRegistryKey(HKEY_CURRENT_USER, printerKey.c_str(), false, KEY_ALL_ACCESS).DeleteValue(L"DisplayTips");
}

// The tip's "More..." opens the printer's help file at the tip's topic, and
// only where there is one: the test model's profile names one; a copy of it
// without that name leaves the test driver's own, which it has none of.
// Without one the button is grey and a press asks the help system nothing.
TEST_F(DetailCommandsTest, TipHelpOnlyWithAHelpFile) {
  constexpr int32_t kReadyStatus = 1;
  class RecordingHelp : public HelpViewer {
   public:
    HWND ShowTopic(HWND, const std::wstring& file, bool, uint32_t topic) override {
      shown.push_back({file, topic});
      return nullptr;
    }
    void ShowContextTopic(HWND, const std::wstring&, uint32_t, POINT) override {}
    void ShowPopup(HWND, const std::wstring&, bool, const DWORD*, bool) override {}
    std::vector<std::pair<std::wstring, uint32_t>> shown;
  };
  const std::wstring printerKey = GetMonitorContext().BaseInfo().CurrentUserKey;
  CRegistryKey(HKEY_CURRENT_USER, printerKey.c_str(), false, KEY_ALL_ACCESS).DeleteValue(L"DisplayTips");
  // The copy lies beside the profile, where its language section's library is.
  const std::wstring ownProfile = GetMonitorContext().BaseInfo().ProfileName;
  const std::wstring noHelpProfile =
      ownProfile.substr(0, ownProfile.rfind(L'\\') + 1) + pellark_test::UniqueName(L"NOHELP") + L".INI";
  struct RemovedAtEnd {
    std::wstring path;
    ~RemovedAtEnd() { ::DeleteFileW(path.c_str()); }
  } copy{noHelpProfile};
  {
    std::ifstream in(pellark_test::Narrow(ownProfile), std::ios::binary);
    std::ofstream out(pellark_test::Narrow(noHelpProfile), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("VifHelpFile=", 0) != 0) out << line << "\n";
    }
  }
  FixedUserLanguage english(kUsEnglishLangId);
  common::SeamSlot<UserLanguageSource>::Override languageOverride(UserLanguageSeam(), english);
  for (bool found : {true, false}) {
    SCOPED_TRACE(found ? "the profile's help file" : "no help file");
    ASSERT_GE(GetMonitorContext().SetPrinterInformation(fixtures::kTestPrinterA, fixtures::kTestDriver, L"LPT1:",
                                                        fixtures::kTestModelW, found ? ownProfile : noHelpProfile,
                                                        L"", nullptr),
              0);
    RecordingHelp help;
    common::SeamSlot<HelpViewer>::Override helpOverride(HelpViewerSeam(), help);
    DetailPrinter printer;
    printer.printer = fixtures::kTestPrinterA;
    printer.model = fixtures::kTestModelW;
    const std::wstring file = TipHelpFile(printer);
    ASSERT_EQ(file.empty(), !found) << pellark_test::Narrow(file);
    DrivenDetail detail(Ports());
    auto call = Start(detail);
    bool enabled = !found;
    int32_t topic = -1;
    detail.OnWindow([&](DrivenDetail& d) {
      d.Force(kReadyStatus, RKV_DLGTYPE_PROGRESS);
      HWND more = ::GetDlgItem(d.hWnd, IDC_TIP_HELP);
      enabled = window::IsShown(more) && window::IsEnabledWindow(more);
      topic = d.View().Tips().GetTipHelpId();
      ::SendMessageW(d.hWnd, WM_COMMAND, MAKEWPARAM(IDC_TIP_HELP, BN_CLICKED), reinterpret_cast<LPARAM>(more));
    });
    EXPECT_EQ(enabled, found);
    if (found) {
      ASSERT_EQ(help.shown.size(), 1u);
      EXPECT_EQ(help.shown[0].first, file);
      EXPECT_EQ(help.shown[0].second, static_cast<uint32_t>(topic));
    } else {
      EXPECT_TRUE(help.shown.empty());
    }
    Close(detail, *call);
  }
}

TEST_F(DetailCommandsTest, TroubleAidRunsTheUtilityEntries) {
  DrivenDetail detail(Ports());
  auto call = Start(detail);
  const std::wstring library = pellark_test::ProgramFolder() + L"standin_utility.dll";
  const std::string names = "printer=Test Printer A t1=RKV Test Driver t2=LPT1: t3=RKV-T100";
  struct Row {
    int type;
    std::string line;
  } const rows[] = {
      {3, "UtInkReplacementW " + names + " enter"},
      {4, "WndInkReplacementW " + names + " ink=5 enter"},
      {5, "UtSetupfromRkvW " + names + " enter"},
      {6, "WndMethodPaperJamW " + names + " enter"},
      {7, "WndMaintenanceTankReplacementW " + names + " enter"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    detail.OnWindow([&](DrivenDetail& d) { d.Utility(library, row.type, 5); });
    EXPECT_TRUE(world_.session.Has(row.line)) << row.line;
  }
  Close(detail, *call);
}

TEST_F(DetailCommandsTest, AnExeUtilityRunsThroughTheInvisibleLaunchWait) {
  const std::wstring log = pellark_test::ProgramFolder() + pellark_test::UniqueName(L"utility_launch") + L".log";
  ::DeleteFileW(log.c_str());
  ::SetEnvironmentVariableW(L"LAUNCH_LOG", log.c_str());
  DrivenDetail detail(Ports());
  auto call = Start(detail);
  const std::wstring program = pellark_test::ProgramFolder() + L"standin_launch_logger.exe";
  struct Row {
    int type;
    const wchar_t* option;
  } const rows[] = {{4, L" /U \"4\" /H \""}, {6, L" /U \"16\" /H \""}, {7, L" /U \"13\" /H \""}, {3, L"  /H \""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    ::DeleteFileW(log.c_str());
    // The launch-wait dialog keeps the window until the program has ended,
    // so the log is complete when the step returns.
    detail.OnWindow([&](DrivenDetail& d) { d.Utility(program, row.type, 0); });
    const std::vector<uint8_t> bytes = pellark_test::ReadFileBytes(log);
    const std::wstring line(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    const std::wstring expected = L"\"" + program +
                                  L"\" /P \"Test Printer A\" /D \"RKV Test Driver\" /O \"LPT1:\" /M \"RKV-T100\"" +
                                  row.option;
    EXPECT_EQ(line.rfind(expected, 0), 0u) << std::string(line.begin(), line.end());
  }
  ::SetEnvironmentVariableW(L"LAUNCH_LOG", nullptr);
  ::DeleteFileW(log.c_str());
  Close(detail, *call);
}

// A reply stored in a monitoring record of its own, removed afterwards.
struct StoredReply {
  std::wstring name = pellark_test::UniqueName(L"StoredReply");
  std::wstring path;
  explicit StoredReply(const std::string& bytes) {
    EXPECT_EQ(CreateMonitoringTargetKey(name, kTargetByPrinter, path), 0);
    EXPECT_EQ(SetStatusToRegistry(name, L"", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0), 0);
  }
  ~StoredReply() { ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str()); }
};

// The rules the runner carries out and the requests it asks, each on the
// window's own thread: what they read of the window and what they do.
class DetailRunnerRulesTest : public DetailCommandsTest {
 protected:
  // The meter follows the queued job, the progress copy holds its host
  // information and the reset channel's worker has opened its channel.
  bool FollowJobWithHost(DrivenDetail& detail) {
    if (!FollowJob(detail)) return false;
    if (!window::WaitUntil([&] { return detail.ResetChannelOpen(); }, kJobMs)) return false;
    return window::WaitUntil(
        [&] {
          ProgressJobInfo job{};
          return detail.Keeper().CopyJob(&job) && job.dwJobId == kWinJob && job.hostInfoRead == 1;
        },
        kJobMs);
  }
  static bool Holds(const DetailEffects& effects, DetailAction action) {
    for (const DetailEffect& e : effects) {
      if (e.action == action) return true;
    }
    return false;
  }
  // A frame with the queued job's id (4711, little-endian) went to the
  // printer: its job reset.
  bool ResetSent() const { return printer_->Log().Text().find("67120000") != std::string::npos; }
};

// The stop button's job reset goes without the status's job and name
// checks (the printer's status names no job here), and it is sent as it
// was decided: a decision made after it (the printer's own cancel request,
// whose checks fail) changes nothing of it, and that request, its reset not
// sent, cancels nothing.
TEST_F(DetailRunnerRulesTest, AJobResetIsSentAsDecided) {
  QueueJob();
  DrivenDetail detail(Ports());
  auto call = Start(detail);
  ASSERT_TRUE(FollowJobWithHost(detail));
  DetailEffects decided, checked;
  detail.OnWindow([&](DrivenDetail& d) {
    decided = d.AskStep({DetailAction::kSendJobReset});
    checked = d.AskStep({DetailAction::kSendCheckedJobReset});
    d.RunEffects(decided);
  });
  EXPECT_FALSE(Holds(checked, DetailAction::kSendHeldReset)) << "the status names no job";
  EXPECT_FALSE(Holds(checked, DetailAction::kCancelCopyJob)) << "no reset sent, nothing cancelled";
  EXPECT_TRUE(window::WaitUntil([&] { return ResetSent(); }, kJobMs)) << printer_->Log().Text();
  Close(detail, *call);
}

// A printer whose network channel takes commands too: the reset channel
// takes it before the local one.
TEST_F(DetailRunnerRulesTest, TheResetChannelTakesTheNetworkChannelFirst) {
  sim::Scenario networked = pellark_test::FixtureModelPrinter();
  networked.channels = {{0x10000005, 0x0007}, {0x00000004, 0x8007}};
  printer_->Change(networked);
  DrivenDetail detail(Ports());
  auto call = Start(detail);
  ASSERT_TRUE(window::WaitUntil([&] { return detail.ResetChannelOpen(); }, kJobMs));
  EXPECT_EQ(detail.ResetChannel(), kChannelNetwork);
  Close(detail, *call);
}

// The printer's paper-out status (its buttons: ink cancel, 1606) read on
// the network channel, whose channel takes commands too. A network status
// keeps its buttons, and offers the job reset, only when the reset goes to
// an SNMP print server; otherwise they are cut to the stop button.
TEST_F(DetailRunnerRulesTest, ANetworkStatusKeepsItsButtonsOnlyWhenTheResetGoesToAnSnmpPrintServer) {
  constexpr int32_t kPaperOut = 5;
  // The print server's answer to the SNMP-wrapped status request: a
  // GetResponse whose one value is the reply behind one leading byte.
  const std::string answer = std::string("\x01") + "@BDC ST\r\nST:00;ER:06;";
  const test_ber::Bytes response = test_ber::Message(
      kSnmpGetResponse, kSnmpRequestId, 0, 0, test_ber::Seq({test_ber::Binding(test_ber::Str(answer))}));
  struct Row {
    const char* name;
    std::string reply;  // what the print server answers every command with
    bool printServer;
    int32_t buttons;
    int resetAvailable;
  } const rows[] = {
      {"an SNMP print server: the ink cancel stays, with the job reset", "hex:" + sim::ToHex(response), true,
       IDS_INK_CANCEL, 1},
      {"a print server that does not answer: the stop button only", "none", false, IDS_STOP, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sim::Scenario server = pellark_test::FixtureModelPrinter();
    server.channels = {{0x10000005, 0x0007}, {0x00000004, 0x8007}};
    server.status = test_replies::TextReply("ST:00;ER:06;\x0c");
    server.Set("reply.*", row.reply);
    // Each channel its own replies: the reset channel's judgement of the
    // print server is not taken by a channel opened meanwhile.
    server.Set("open_handle", "each");
    printer_->Change(server);
    DrivenDetail detail(Ports());
    auto call = Start(detail);
    ASSERT_TRUE(window::WaitUntil([&] { return detail.ResetChannel() == kChannelNetwork; }, kJobMs));
    if (row.printServer) {
      ASSERT_TRUE(window::WaitUntil([&] { return detail.ResetToPrintServer(); }, kJobMs));
    }
    ASSERT_TRUE(window::WaitUntil([&] { return detail.CurrentStatusNo() == kPaperOut; }, kJobMs));
    int32_t number = 0, buttons = 0;
    int resetAvailable = -1;
    // The printer's reply as the status update reads it, now that the
    // reset channel has judged its print server.
    detail.OnWindow([&](DrivenDetail& d) {
      d.RunEffects({{DetailAction::kUpdateStatus, 4, 1}});
      const std::unique_ptr<CPrinterStatus> status = d.Keeper().Copy();
      ASSERT_NE(status, nullptr);
      number = status->Row().nStatusNo;
      buttons = status->Row().nButtons;
      resetAvailable = status->ResetAvailable();
    });
    EXPECT_EQ(number, kPaperOut);
    EXPECT_EQ(buttons, row.buttons);
    EXPECT_EQ(resetAvailable, row.resetAvailable);
    Close(detail, *call);
  }
}

// The cartridge-chip wait of a held job: its dialog answers 1 when every
// chip is genuine, 2 when the user cancels its warning, 16 when it checks
// nothing (no check mask); only 1 has the reset channel send the chip reset.
TEST_F(DetailRunnerRulesTest, TheCartridgeWaitSendsTheChipResetWhenItsDialogAnswersOne) {
  struct Row {
    const char* name;
    uint32_t logoWord;
    uint32_t mask;
    int button;  // the warning's button the user takes; 0: no warning
    bool reset;
  } const rows[] = {
      {"every chip genuine: 1", 0, 0x1FF, 0, true},
      {"the warning cancelled: 2", 0x00040001, 0x1FF, IDCANCEL, false},
      {"no check mask: 16", 0x00040001, 0xFFFFFFFF, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sim::Scenario chips = pellark_test::FixtureModelPrinter();
    chips.status = test_replies::CartridgeStatus(9, row.logoWord, row.mask);
    printer_->Change(chips);
    const size_t logStart = printer_->Log().Text().size();
    QueueJob(0x1);
    DrivenDetail detail(Ports());
    auto call = Start(detail);
    ASSERT_TRUE(window::WaitUntil([&] { return detail.ResetChannelOpen(); }, kJobMs));
    RequestJob(detail);
    if (row.button != 0) {
      HWND warning = window::FindTopWindow(nullptr, L"Cartridge check", call->threadId(), kJobMs);
      ASSERT_NE(warning, nullptr);
      ASSERT_TRUE(window::WaitUntil(
          [&] { return !window::TextOf(::GetDlgItem(warning, IDC_CSICWR_BODY3)).empty(); }, kJobMs));
      ::PostMessageW(warning, WM_COMMAND, static_cast<WPARAM>(row.button), 0);
    }
    ASSERT_TRUE(window::WaitUntil([&] { return detail.waitEntries > 0 && detail.waitDepth == 0; }, kJobMs));
    // The reset is queued on the window's thread before its wait ends, and
    // sent by the channel's worker.
    if (row.reset) {
      EXPECT_TRUE(window::WaitUntil([&] { return SentCommand("657806", logStart); }, kJobMs))
          << printer_->Log().Text();
    } else {
      size_t pending = 1;
      detail.OnWindow([&](DrivenDetail& d) { pending = d.ResetPendingSends(); });
      EXPECT_EQ(pending, 0u);
      EXPECT_FALSE(SentCommand("657806", logStart)) << printer_->Log().Text();
    }
    Close(detail, *call);
  }
}

TEST_F(DetailRunnerRulesTest, RequestsAndEffects) {
  struct Row {
    const char* name;
    int type;  // the start's
    bool job;  // the queued job followed
    std::function<void(DrivenDetail&)> check;  // on the window's thread
  };
  const Row rows[] = {
      {"a popup start notes the printing side's reads", RKV_DLGTYPE_POPUP, false,
       [](DrivenDetail& d) { EXPECT_TRUE(d.PrintingFlag()); }},
      {"a status without a trouble-shooting aid (type 0) runs none", RKV_DLGTYPE_DETAIL, false,
       [](DrivenDetail& d) {
         d.Force(1, RKV_DLGTYPE_DETAIL);
         TroubleDialogInfo info;
         int32_t page = 0;
         ASSERT_TRUE(d.Keeper().TroubleAid(&info, &page));
         ASSERT_EQ(info.nType, TROUBLESHOOT_TYPE_NONE);
         EXPECT_EQ(d.AskStep({DetailAction::kTroubleAid}), DetailEffects());
         EXPECT_FALSE(d.State().troubleAidRunning);
       }},
      {"a complete job starts the progress timer", RKV_DLGTYPE_DETAIL, false,
       [](DrivenDetail& d) {
         d.RunEffects({{DetailAction::kAfterProgressUpdate, 1, RKV_DLGTYPE_PROGRESS}});
         EXPECT_TRUE(d.State().useProgressTimer);
         EXPECT_NE(::KillTimer(d.hWnd, kProgressTimerId), FALSE) << "timer 9 runs";
         d.RunEffects({{DetailAction::kProgressTimerDone}});
       }},
      {"a new job in the meter turns the job buttons on again", RKV_DLGTYPE_DETAIL, true,
       [](DrivenDetail& d) {
         ProgressJobInfo other{};
         other.dwJobId = 1;
         other.dwParam = 1;
         d.Keeper().TakeJob(other);
         d.Keeper().SetUpdated(false);
         d.View().SetStopSwitch(false);
         ASSERT_FALSE(d.Enabled(IDOK));
         d.RunEffects({{DetailAction::kProgressUpdate, 2, 0}});
         EXPECT_TRUE(d.Enabled(IDOK));
         EXPECT_EQ(d.Keeper().ShownJob(), kWinJob);
       }},
      {"the meter's current job is asked to wait again", RKV_DLGTYPE_DETAIL, true,
       [](DrivenDetail& d) {
         const int before = d.waitEntries;
         d.RunEffects({{DetailAction::kPostCurrentJobWait}});
         window::PumpMessagesFor(100);
         EXPECT_EQ(d.waitEntries, before + 1);
       }},
      {"a near-end status that cannot be built ends the paper wait", RKV_DLGTYPE_DETAIL, false,
       [](DrivenDetail& d) {
         // A stored reply of no known form: the near-end status fails.
         StoredReply junk("junk");
         ASSERT_TRUE(d.Keeper().ReadStored(junk.path, EnumStatusChannel(0)));
         EXPECT_EQ(d.CarryEffect({DetailAction::kPaperNearEndStatus, 85}),
                   DetailEffects({{DetailAction::kNearEndFailed}}));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QueueJob();
    DrivenDetail detail(Ports());
    auto call = Start(detail, row.type);
    if (row.job) {
      ASSERT_TRUE(FollowJobWithHost(detail));
    }
    detail.OnWindow([&](DrivenDetail& d) { row.check(d); });
    Close(detail, *call);
  }
}

}  // namespace
}  // namespace pellark
