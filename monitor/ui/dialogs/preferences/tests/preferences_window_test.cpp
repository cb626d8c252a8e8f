// The preferences under wine with the house libraries, on a port-only
// record of a name of this process's own (so no other test shares it):
// the first opening seeds from the profile, values out of range show and
// save as 0, the caption carries the port, rows toggle, the preview follows
// the picture and the tray setting (golden images with the tray on and off),
// a second window raises the first, F1 on the shared check box, the shared
// check box and the monitoring service at opening, OK after the shared
// check box changed runs the agent switch, the NetWare rule of the older
// platform, and the ink-order form's banner and package values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/win32/library_loader.h"
#include "common/win32/resource_string.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/agent_control/agent_control.h"
#include "monitor/core/datafile/os_version.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/target_records.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/preferences/preferences_dialog.h"
#include "monitor/ui/dialogs/preferences/preferences_platform.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/recording_starter.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/pellark/text_fit.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

class QuietNotices : public NoticeBox {
 public:
  int Show(HWND, const std::wstring& text, const std::wstring&, UINT) override {
    shown.push_back(text);
    return IDOK;
  }
  std::vector<std::wstring> shown;
};

class RecordingHelp : public HelpViewer {
 public:
  HWND ShowTopic(HWND, const std::wstring&, bool, uint32_t topic) override {
    ++calls;
    topics.push_back(topic);
    return nullptr;
  }
  void ShowContextTopic(HWND, const std::wstring&, uint32_t topic, POINT) override {
    ++calls;
    topics.push_back(topic);
  }
  void ShowPopup(HWND control, const std::wstring&, bool, const DWORD* table, bool) override {
    ++calls;
    for (const DWORD* p = table; p[0] != 0; p += 2) {
      if (static_cast<int>(p[0]) == ::GetDlgCtrlID(control)) topics.push_back(p[1]);
    }
  }
  std::vector<uint32_t> topics;
  int calls = 0;
};

// The states in turn, the last one from then on; at first no service
// manager, so nothing is done.
class FixedService : public ServiceStateQuery {
 public:
  int State(const std::wstring&) override {
    const int state = states.front();
    if (states.size() > 1) states.erase(states.begin());
    return state;
  }
  std::vector<int> states{-2};
};

class Administrator : public AdministratorQuestion {
 public:
  bool IsAdministrator() override { return answer; }
  bool answer = true;
};

// The driver names no agent-control library: the switch goes through the
// bidirectional library's setup program.
class NoAgentControl : public AgentDriverValues {
 public:
  int32_t AgentType(const std::wstring&, const std::wstring&) override { return 1; }
  std::wstring ControlDll(const std::wstring&, const std::wstring&) override { return std::wstring(); }
};

// The machine keys (32-bit view) that make the shared check box apply to a
// printer without a printer name (library generation 1): the request
// router shares a printer; with `agentAllowed` the status agent may monitor;
// with `netware` the older platform's NetWare transport is installed. The
// setup program's folder is registered. Keys this made go with it.
class SharingMachine {
 public:
  SharingMachine(bool agentAllowed, bool netware, const std::wstring& setupFolder) {
    madePrinterKey_ = Make(kPrinterKey);
    CRegistryKey(HKEY_LOCAL_MACHINE, kRouterKey, true).SetString(L"DUOP01", L"SHARE");
    if (agentAllowed) madeAgentKey_ = Make(kAgentKey);
    if (netware) {
      madeEnumKey_ = Make(L"Enum");
      madeNetwareKey_ = Make(kNetwareKey);
    }
    CRegistryKey(HKEY_LOCAL_MACHINE, kInfoKey, true).SetString(L"InstallDir", setupFolder.c_str());
  }
  ~SharingMachine() {
    CRegistryKey(HKEY_LOCAL_MACHINE, kInfoKey, false, KEY_ALL_ACCESS).DeleteValue(L"InstallDir");
    if (madePrinterKey_) {
      DeleteKey(L"Software\\NAVIR", L"DUOPrinter");
    } else {
      CRegistryKey(HKEY_LOCAL_MACHINE, kRouterKey, false, KEY_ALL_ACCESS).DeleteValue(L"DUOP01");
      if (madeAgentKey_) DeleteKey(kPrinterKey, L"SAgent");
    }
    if (madeEnumKey_) {
      DeleteKey(L"", L"Enum");
    } else if (madeNetwareKey_) {
      DeleteKey(L"Enum\\Network", L"NWLINK");
    }
  }
  SharingMachine(const SharingMachine&) = delete;
  SharingMachine& operator=(const SharingMachine&) = delete;

 private:
  static constexpr wchar_t kPrinterKey[] = L"Software\\NAVIR\\DUOPrinter";
  static constexpr wchar_t kRouterKey[] = L"Software\\NAVIR\\DUOPrinter\\DUORequestRouter";
  static constexpr wchar_t kAgentKey[] = L"Software\\NAVIR\\DUOPrinter\\SAgent";
  static constexpr wchar_t kNetwareKey[] = L"Enum\\Network\\NWLINK";
  static constexpr wchar_t kInfoKey[] = L"Software\\NAVIR\\DUOAPIInfo";

  // True when the key was not there and is now.
  static bool Make(const wchar_t* key) {
    if (CRegistryKey(HKEY_LOCAL_MACHINE, key, false).IsOpen()) return false;
    return CRegistryKey(HKEY_LOCAL_MACHINE, key, true).IsOpen();
  }
  static void DeleteKey(const wchar_t* parent, const wchar_t* child) {
    CRegistryKey(HKEY_LOCAL_MACHINE, parent, false, KEY_ALL_ACCESS).RecurseDeleteKey(child);
  }

  bool madePrinterKey_ = false;
  bool madeAgentKey_ = false;
  bool madeEnumKey_ = false;
  bool madeNetwareKey_ = false;
};

class Preferences : public ::testing::Test {
 protected:
  Preferences() {
    port_ = pellark_test::UniqueName(L"PREFTEST") + L":";
    profile_ = folder_.File(L"PROFILE.INI");
    WriteProfile(true, 3);
  }
  ~Preferences() override {
    if (!serviceProgram_.empty()) ::DeleteFileW(serviceProgram_.c_str());
    // The record of this test's port goes with the test.
    std::wstring path;
    if (GetTargetPrnKey(port_, kTargetByPort, path) == 0) {
      const std::wstring base = TargetBaseKey(kTargetByPort);
      DeleteTargetTree(base, path.substr(base.size() + 1));
    }
  }

  void WriteProfile(bool sound, int picture, bool helpFile = true) {
    std::ofstream out(pellark_test::Narrow(profile_), std::ios::binary | std::ios::trunc);
    out << "[Language]\r\nENU=9,1\r\n[ENU]\r\nResDll=RES_E.DLL\r\n" << (sound ? "SOUND=1\r\n" : "")
        << (helpFile ? "HelpFile=\\guide.chm\r\n" : "") << "[RKV-T100]\r\nSoundNotifyEnable=1\r\nTrayIconEnable=1\r\nTrayIconSelected="
        << picture << "\r\nITEMNUM=5\r\nITEM012=1\r\nITEM011=0\r\nITEM009=1\r\nITEM501=0\r\nITEM013=1\r\n";
    std::ofstream(pellark_test::Narrow(folder_.File(L"RES_E.DLL"))) << "x";
  }

  template <typename Dialog>
  void Fill(Dialog& dialog) {
    dialog.DriverName = fixtures::kTestDriver;
    dialog.PortName = port_;
    dialog.ModelID = fixtures::kTestModelW;
    dialog.ResourcePath = fixtures::ProgramFolder() + L"house_res_enu.dll";
    dialog.ProfilePath = profile_;
  }

  // The monitoring service program in the test driver's folder, removed
  // with the test; its file name.
  std::wstring MakeServiceProgram() {
    EXPECT_EQ(GetRkvServiceExePath(serviceProgram_, fixtures::kTestDriver, fixtures::kTestModelW, L""), 1);
    std::ofstream(pellark_test::Narrow(serviceProgram_)) << "service program";
    return serviceProgram_.substr(serviceProgram_.rfind(L'\\') + 1);
  }

  std::wstring RecordPath() {
    std::wstring path;
    return GetTargetPrnKey(port_, kTargetByPort, path) == 0 ? path : std::wstring();
  }
  uint32_t RecordValue(const wchar_t* name, const wchar_t* sub = nullptr) {
    const std::wstring path = RecordPath() + (sub ? std::wstring(L"\\") + sub : std::wstring());
    return static_cast<uint32_t>(CRegistryKey(HKEY_CURRENT_USER, path.c_str(), false).QueryDwordOr(name));
  }

  static HWND Open(window::ModalCall& call) {
    HWND dialog = window::FindTopWindow(L"#32770", nullptr, call.threadId());
    if (!dialog) return nullptr;
    window::WaitUntil([&] { return window::IsShown(dialog) && ::GetDlgItem(dialog, IDC_PREF_SHARED); });
    window::PumpMessagesFor(200);
    return dialog;
  }
  // Fills in the names, loads the libraries and runs the dialog on a
  // thread of its own; its window once shown (null when it never is).
  HWND Start(CRkvEnvDlg& dialog, std::unique_ptr<window::ModalCall>& call) {
    Fill(dialog);
    if (dialog.LoadResource() != 1) return nullptr;
    call = std::make_unique<window::ModalCall>([&dialog] { return dialog.DoModal(); });
    return Open(*call);
  }
  static void Press(HWND dialog, int id) { ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  static void Toggle(HWND button) { ::SendMessageW(button, BM_CLICK, 0, 0); }

  pellark_test::TempFolder folder_;
  std::wstring port_;
  std::wstring profile_;
  std::wstring serviceProgram_;
  QuietNotices notices_;
  RecordingHelp help_;
  FixedService service_;
  Administrator administrator_;
  NoAgentControl agentValues_;
  pellark_test::RecordingStarter starter_;
  common::SeamSlot<NoticeBox>::Override noticeOverride_{NoticeBoxSeam(), notices_};
  common::SeamSlot<HelpViewer>::Override helpOverride_{HelpViewerSeam(), help_};
  common::SeamSlot<ServiceStateQuery>::Override serviceOverride_{ServiceStateSeam(), service_};
  common::SeamSlot<ProcessStarter>::Override starterOverride_{ProcessStarterSeam(), starter_};
  common::SeamSlot<AdministratorQuestion>::Override administratorOverride_{AdministratorSeam(), administrator_};
  common::SeamSlot<AgentDriverValues>::Override agentValuesOverride_{AgentDriverValuesSeam(), agentValues_};
};

TEST_F(Preferences, FirstOpeningSeedsFromTheProfile) {
  CRkvEnvDlg dialog(nullptr);
  std::unique_ptr<window::ModalCall> call;
  HWND hwnd = Start(dialog, call);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(window::TextOf(hwnd), L"Monitoring preferences : " + port_);
  EXPECT_EQ(RecordValue(L"SoundNotifyEnable"), 1u);
  EXPECT_EQ(RecordValue(L"TrayIconEnable"), 1u);
  EXPECT_EQ(RecordValue(L"TrayIconSelected"), 3u);  // seeded as the profile has it
  EXPECT_EQ(RecordValue(L"012", L"Notify"), 1u);
  EXPECT_EQ(::IsDlgButtonChecked(hwnd, IDC_PREF_SOUND), BST_CHECKED);
  EXPECT_TRUE(window::IsShown(::GetDlgItem(hwnd, IDC_PREF_SOUND)));
  EXPECT_EQ(dialog.Selector().Picture(), 0u);  // 3 shows as picture 0
  EXPECT_EQ(dialog.Selector().ItemCount(), 3);
  // The rows in the order of the item list, with their states.
  ASSERT_EQ(dialog.List().RowCount(), 5);
  const int items[] = {12, 11, 9, 501, 13};
  const uint32_t states[] = {1, 0, 1, 0, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(dialog.List().Row(i).item, items[i]);
    EXPECT_EQ(dialog.List().Row(i).state, states[i]);
  }
  window::SaveCapture(window::CaptureClient(hwnd), "preferences_100_tray_on");
  Press(hwnd, IDOK);
  ASSERT_TRUE(call->Wait(5000));
  EXPECT_EQ(call->result(), IDOK);
  EXPECT_EQ(RecordValue(L"TrayIconSelected"), 0u);  // saved as shown
  EXPECT_EQ(dialog.GetTrayIconEnable(), 1);
}

TEST_F(Preferences, WithoutSoundSupportTheSoundSettingHidesAndSavesZero) {
  WriteProfile(false, 1);
  CRkvEnvDlg dialog(nullptr);
  std::unique_ptr<window::ModalCall> call;
  HWND hwnd = Start(dialog, call);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_FALSE(window::IsShown(::GetDlgItem(hwnd, IDC_PREF_SOUND)));
  EXPECT_FALSE(window::IsShown(::GetDlgItem(hwnd, IDC_PREF_SOUND_ICON)));
  Press(hwnd, IDOK);
  ASSERT_TRUE(call->Wait(5000));
  EXPECT_EQ(RecordValue(L"SoundNotifyEnable"), 0u);
  EXPECT_EQ(RecordValue(L"TrayIconSelected"), 1u);
}

// A row toggled twice is back with its first state and text; the picture
// choice moves the preview; the tray switched off empties and greys the
// selector and shows the hidden tray's preview.
TEST_F(Preferences, RowsPicturesAndTheTraySwitch) {
  CRkvEnvDlg dialog(nullptr);
  std::unique_ptr<window::ModalCall> call;
  HWND hwnd = Start(dialog, call);
  ASSERT_NE(hwnd, nullptr);
  HWND list = ::GetDlgItem(hwnd, IDC_PREF_NOTIFY_LIST);
  wchar_t text[32] = {};
  ListView_GetItemText(list, 1, 1, text, 32);
  EXPECT_STREQ(text, L"Off");
  ListView_SetItemState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
  NMLVKEYDOWN key{};
  key.hdr = {list, static_cast<UINT_PTR>(IDC_PREF_NOTIFY_LIST), static_cast<UINT>(LVN_KEYDOWN)};
  key.wVKey = VK_SPACE;
  ::SendMessageW(hwnd, WM_NOTIFY, IDC_PREF_NOTIFY_LIST, reinterpret_cast<LPARAM>(&key));
  EXPECT_EQ(dialog.List().Row(1).state, 1u);
  ListView_GetItemText(list, 1, 1, text, 32);
  EXPECT_STREQ(text, L"On");
  ::SendMessageW(hwnd, WM_NOTIFY, IDC_PREF_NOTIFY_LIST, reinterpret_cast<LPARAM>(&key));
  EXPECT_EQ(dialog.List().Row(1).state, 0u);
  ListView_GetItemText(list, 1, 1, text, 32);
  EXPECT_STREQ(text, L"Off");

  HWND pictures = ::GetDlgItem(hwnd, IDC_PREF_TRAY_PICTURES);
  ListView_SetItemState(pictures, 2, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(dialog.Selector().Picture(), 2u);
  RECT preview{};
  ::GetWindowRect(::GetDlgItem(hwnd, IDC_PREF_TRAY_PREVIEW), &preview);
  ::MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&preview), 2);
  // Bitmap 503 shows the red tray icon 702 around (41, 7); 500 leaves the bar grey there.
  window::RgbImage image = window::CaptureClient(hwnd);
  EXPECT_EQ(image.Pixel(preview.left + 41, preview.top + 7), 0xC62828u);

  Toggle(::GetDlgItem(hwnd, IDC_PREF_TRAY_SHOW));
  EXPECT_FALSE(dialog.Selector().TrayShown());
  EXPECT_EQ(dialog.Selector().ItemCount(), 0);
  EXPECT_EQ(ListView_GetBkColor(pictures), AverageColour(::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_WINDOW)));
  image = window::CaptureClient(hwnd);
  EXPECT_EQ(image.Pixel(preview.left + 41, preview.top + 7), 0xC0C0C0u);
  window::SaveCapture(image, "preferences_100_tray_off");
  Press(hwnd, IDOK);
  ASSERT_TRUE(call->Wait(5000));
  EXPECT_EQ(RecordValue(L"TrayIconEnable"), 0u);
  EXPECT_EQ(RecordValue(L"TrayIconSelected"), 2u);
  EXPECT_EQ(dialog.GetTrayIconEnable(), 0);
}

TEST_F(Preferences, SecondWindowRaisesTheFirstAndCloses) {
  CRkvEnvDlg first(nullptr);
  std::unique_ptr<window::ModalCall> call;
  HWND hwnd = Start(first, call);
  ASSERT_NE(hwnd, nullptr);
  CRkvEnvDlg second(nullptr);
  Fill(second);
  ASSERT_EQ(second.LoadResource(), 1);
  window::ModalCall again([&] { return second.DoModal(); });
  ASSERT_TRUE(again.Wait(window::kDefaultTimeoutMs));
  EXPECT_EQ(again.result(), IDCANCEL);
  EXPECT_TRUE(::IsWindow(hwnd));
  Press(hwnd, IDCANCEL);
  ASSERT_TRUE(call->Wait(5000));
  EXPECT_EQ(call->result(), IDCANCEL);
}

// F1 on one of the dialog's controls, as the dialog manager reports it.
void PressF1On(HWND dialog, int id) {
  HELPINFO info{};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = id;
  info.hItemHandle = ::GetDlgItem(dialog, id);
  ::SendMessageW(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

TEST_F(Preferences, F1OnTheSharedCheckBox) {
  CRkvEnvDlg dialog(nullptr);
  std::unique_ptr<window::ModalCall> call;
  HWND hwnd = Start(dialog, call);
  ASSERT_NE(hwnd, nullptr);
  PressF1On(hwnd, IDC_PREF_SHARED);
  ASSERT_EQ(help_.topics.size(), 1u);
  EXPECT_EQ(help_.topics[0], 0x3015u);
  Press(hwnd, IDCANCEL);
  ASSERT_TRUE(call->Wait(5000));
}

// The Help button, F1 and the context menu, with the profile's help file
// and without any (the test printer's driver names none): without one the
// Help button is grey, the caption has no help button, and nothing goes to
// the help engines, which would put up a box of their own asking for a
// file of no name.
TEST_F(Preferences, HelpOnlyWithAHelpFile) {
  for (bool helpFile : {true, false}) {
    SCOPED_TRACE(helpFile ? "help file" : "no help file");
    WriteProfile(true, 3, helpFile);
    help_ = RecordingHelp();
    CRkvEnvDlg dialog(nullptr);
    std::unique_ptr<window::ModalCall> call;
    HWND hwnd = Start(dialog, call);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(window::IsEnabledWindow(::GetDlgItem(hwnd, IDC_PREF_HELP)), helpFile);
    EXPECT_EQ((::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_CONTEXTHELP) != 0, helpFile);
    Press(hwnd, IDC_PREF_HELP);
    PressF1On(hwnd, IDC_PREF_SHARED);
    RECT ok{};
    ::GetWindowRect(::GetDlgItem(hwnd, IDOK), &ok);
    ::SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(::GetDlgItem(hwnd, IDOK)),
                   MAKELPARAM(ok.left + 2, ok.top + 2));
    if (helpFile) {
      EXPECT_EQ(help_.calls, 3);  // the topic, F1's topic, the OK button's pop-up
      EXPECT_EQ(help_.topics, (std::vector<uint32_t>{0x3000, 0x3015}));
    } else {
      EXPECT_EQ(help_.calls, 0);
    }
    Press(hwnd, IDCANCEL);
    ASSERT_TRUE(call->Wait(5000));
  }
}

// The opening's service work on the NT platform, as a table over
// {administrator, service state, agent allowed}: the check box is disabled
// for a user who is not an administrator; a missing service is installed
// for an allowed agent, a present one removed for an agent not allowed and
// updated (removed, then installed again once it is gone) for an allowed
// one whose copy is older; no service manager: nothing.
TEST_F(Preferences, SharedCheckBoxAndTheServiceAtOpening) {
  const std::wstring name = MakeServiceProgram();
  struct Row {
    const char* name;
    bool administrator;
    std::vector<int> states;  // what the service manager says, in turn
    bool allowed;
    std::vector<const wchar_t*> lines;  // the service program's switches
  };
  const Row rows[] = {
      {"administrator, no service, agent allowed", true, {-1}, true, {L" /IS"}},
      {"not an administrator", false, {-1}, true, {L" /IS"}},
      {"no service, agent not allowed", true, {-1}, false, {}},
      {"service present, agent not allowed", true, {1}, false, {L" /R"}},
      {"service running, agent allowed, copy missing", true, {2, -1}, true, {L" /R", L" /IS"}},
      {"no service manager", true, {-2}, true, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SharingMachine machine(row.allowed, false, folder_.File(L"bidi"));
    starter_.lines.clear();
    service_.states = row.states;
    administrator_.answer = row.administrator;
    CRkvEnvDlg dialog(nullptr);
    std::unique_ptr<window::ModalCall> call;
    HWND hwnd = Start(dialog, call);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(hwnd, IDC_PREF_SHARED)) != FALSE, row.administrator);
    EXPECT_EQ(::IsDlgButtonChecked(hwnd, IDC_PREF_SHARED), row.allowed ? BST_CHECKED : BST_UNCHECKED);
    Press(hwnd, IDCANCEL);
    ASSERT_TRUE(call->Wait(5000));
    const std::vector<std::wstring> lines = starter_.Lines();
    ASSERT_EQ(lines.size(), row.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_THAT(lines[i], ::testing::EndsWith(L"\\" + name + L"\"" + row.lines[i]));
    }
    if (!lines.empty()) ::DeleteFileW(lines[0].substr(1, lines[0].rfind(L'"') - 1).c_str());  // the copy
  }
}

// OK with the shared check box changed runs the agent switch (its wait
// dialog, owned by the preferences, until the setup program replies), then
// installs the monitoring service when the switch turned the agent on and
// there is none, or removes it when the switch turned the agent off; OK
// with the box as it was switches nothing.
TEST_F(Preferences, OkAfterTheSharedCheckBoxChangedRunsTheAgentSwitch) {
  const std::wstring name = MakeServiceProgram();
  struct Row {
    const char* name;
    bool allowedAtStart;
    bool toggle;
    int serviceAtOk;             // what the service manager says after the switch
    const wchar_t* agentSwitch;  // the setup program's switch; null: no switch
    const wchar_t* serviceLine;  // the end of the service program's line; null: none
  };
  const Row rows[] = {
      {"switched on, no service", false, true, -1, L"/Agt=On", L" /IS"},
      {"switched off, service present", true, true, 1, L"/Agt=Off", L" /R"},
      {"unchanged", true, false, 1, nullptr, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SharingMachine machine(row.allowedAtStart, false, folder_.File(L"bidi"));
    starter_.lines.clear();
    service_.states = {-2};
    CRkvEnvDlg dialog(nullptr);
    std::unique_ptr<window::ModalCall> call;
    HWND hwnd = Start(dialog, call);
    ASSERT_NE(hwnd, nullptr);
    HWND shared = ::GetDlgItem(hwnd, IDC_PREF_SHARED);
    EXPECT_TRUE(::IsWindowEnabled(shared));
    EXPECT_EQ(::IsDlgButtonChecked(hwnd, IDC_PREF_SHARED), row.allowedAtStart ? BST_CHECKED : BST_UNCHECKED);
    if (row.toggle) Toggle(shared);
    service_.states = {row.serviceAtOk};
    // Posted: the switch's wait dialog runs inside the preferences' OK.
    ::PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    if (row.agentSwitch) {
      HWND wait = window::FindTopWindow(L"#32770", L"Monitoring preferences", call->threadId());
      ASSERT_NE(wait, nullptr);
      EXPECT_EQ(::GetWindow(wait, GW_OWNER), hwnd);
      ASSERT_TRUE(window::WaitUntil([&] { return starter_.Lines().size() == 1u; }));
      const std::wstring setup = starter_.Lines()[0];
      wchar_t reply[40];
      std::swprintf(reply, 40, L"/Ret=WM:%llx;40a",
                    static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(wait)));
      EXPECT_THAT(setup, ::testing::HasSubstr(folder_.File(L"bidi") + L"\\duoapiset.exe\""));
      EXPECT_THAT(setup, ::testing::HasSubstr(reply));
      EXPECT_THAT(setup, ::testing::HasSubstr(row.agentSwitch));
      ::PostMessageW(wait, 0x40A, 0, 0);  // the setup program's reply
    }
    ASSERT_TRUE(call->Wait(5000));
    EXPECT_EQ(call->result(), IDOK);
    const std::vector<std::wstring> lines = starter_.Lines();
    ASSERT_EQ(lines.size(), (row.agentSwitch ? 1u : 0u) + (row.serviceLine ? 1u : 0u));
    if (row.serviceLine) {
      const std::wstring& line = lines.back();
      EXPECT_THAT(line, ::testing::EndsWith(L"\\" + name + L"\"" + row.serviceLine));
      ::DeleteFileW(line.substr(1, line.rfind(L'"') - 1).c_str());  // the installed copy
    }
  }
}

// On the older platform with NetWare's transport, the status agent cannot
// monitor shared printers: the opening tells so and switches the agent off
// through the setup program (no window to reply to); ticking the box again
// tells so again and leaves it off; OK then switches nothing more.
TEST_F(Preferences, NetWareOnTheOlderPlatformSwitchesTheAgentOff) {
  SharingMachine machine(true, true, folder_.File(L"bidi"));
  FixedOsVersion older({kPlatformWindows9x, 4, 10, 2222, true});
  common::SeamSlot<OsVersionSource>::Override osOverride(OsVersionSeam(), older);
  CRkvEnvDlg dialog(nullptr);
  std::unique_ptr<window::ModalCall> call;
  HWND hwnd = Start(dialog, call);
  ASSERT_NE(hwnd, nullptr);
  const std::wstring notice = common::ResourceString(
      common::LoadOutsideModule(fixtures::ProgramFolder() + L"house_res_enu.dll").get(), IDS_PREF_NO_SHARED_NETWARE);
  ASSERT_FALSE(notice.empty());
  ASSERT_EQ(notices_.shown.size(), 1u);
  EXPECT_EQ(notices_.shown[0], notice);
  const std::vector<std::wstring> lines = starter_.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], ::testing::HasSubstr(L"/Ret=WM:0;40a"));
  EXPECT_THAT(lines[0], ::testing::HasSubstr(L"/Agt=Off"));
  HWND shared = ::GetDlgItem(hwnd, IDC_PREF_SHARED);
  EXPECT_EQ(::IsDlgButtonChecked(hwnd, IDC_PREF_SHARED), BST_UNCHECKED);

  Toggle(shared);
  EXPECT_EQ(notices_.shown.size(), 2u);
  EXPECT_EQ(::IsDlgButtonChecked(hwnd, IDC_PREF_SHARED), BST_UNCHECKED);
  Press(hwnd, IDOK);
  ASSERT_TRUE(call->Wait(5000));
  EXPECT_EQ(call->result(), IDOK);
  EXPECT_EQ(starter_.Lines().size(), 1u);
}

// The ink-order form without the driver's ink-order key: the offers and
// banner check boxes are hidden and their values never written; a banner
// value that was never there stays untouched.
TEST_F(Preferences, InkOrderFormWithoutItsKey) {
  CRkvEnvDlg2 dialog(nullptr);
  std::unique_ptr<window::ModalCall> call;
  HWND hwnd = Start(dialog, call);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_FALSE(window::IsShown(::GetDlgItem(hwnd, IDC_PREF_IO_POPUP)));
  EXPECT_FALSE(window::IsShown(::GetDlgItem(hwnd, IDC_PREF_BANNER)));
  EXPECT_TRUE(window::IsShown(::GetDlgItem(hwnd, IDC_PREF_PACKAGE_CHECK)));
  window::SaveCapture(window::CaptureClient(hwnd), "preferences_101_ink_order");
  Press(hwnd, IDOK);
  ASSERT_TRUE(call->Wait(5000));
  EXPECT_EQ(RecordValue(L"IoEnablePopup"), 0xFFFFFFFFu);
  EXPECT_EQ(RecordValue(L"ZV_GetBanner"), 0xFFFFFFFFu);
}

// Both forms in both languages show every text whole: each shown check
// box's text on its line, and the notice list's five rows without a scroll.
TEST_F(Preferences, TextsAndRowsShowWholeInBothLanguages) {
  for (const wchar_t* library : {L"house_res_enu.dll", L"house_res_deu.dll"}) {
    for (bool inkOrderForm : {false, true}) {
      SCOPED_TRACE(pellark_test::Narrow(library) + (inkOrderForm ? " 101" : " 100"));
      std::unique_ptr<CRkvEnvDlg> dialog =
          inkOrderForm ? std::make_unique<CRkvEnvDlg2>(nullptr) : std::make_unique<CRkvEnvDlg>(nullptr);
      Fill(*dialog);
      dialog->ResourcePath = fixtures::ProgramFolder() + library;
      ASSERT_EQ(dialog->LoadResource(), 1);
      auto call = std::make_unique<window::ModalCall>([&dialog] { return dialog->DoModal(); });
      HWND hwnd = Open(*call);
      ASSERT_NE(hwnd, nullptr);
      HWND list = ::GetDlgItem(hwnd, IDC_PREF_NOTIFY_LIST);
      EXPECT_EQ(ListView_GetItemCount(list), 5);
      EXPECT_GE(ListView_GetCountPerPage(list), ListView_GetItemCount(list));
      for (int id : {IDC_PREF_SOUND, IDC_PREF_TRAY_SHOW, IDC_PREF_SHARED, IDC_PREF_IO_POPUP, IDC_PREF_BANNER,
                     IDC_PREF_PACKAGE_CHECK}) {
        HWND box = ::GetDlgItem(hwnd, id);
        if (!box || !window::IsShown(box)) continue;
        EXPECT_TRUE(pellark_test::CheckBoxShowsWhole(box, window::TextOf(box)))
            << id << ": " << pellark_test::Narrow(window::TextOf(box));
      }
      Press(hwnd, IDCANCEL);
      ASSERT_TRUE(call->Wait(5000));
    }
  }
}

// The ink-order form on a template without the package check box: its
// value is never written.
class InkOrderOnThePlainTemplate : public CRkvEnvDlg2 {
 public:
  InkOrderOnThePlainTemplate() : CRkvEnvDlg2(nullptr) {}
  INT_PTR DoModal() override { return RunTemplate(IDD_PREFERENCES); }
};

TEST_F(Preferences, TemplateWithoutThePackageCheckWritesNoEnvCheck) {
  InkOrderOnThePlainTemplate dialog;
  std::unique_ptr<window::ModalCall> call;
  HWND hwnd = Start(dialog, call);
  ASSERT_NE(hwnd, nullptr);
  Press(hwnd, IDOK);
  ASSERT_TRUE(call->Wait(5000));
  EXPECT_EQ(call->result(), IDOK);
  EXPECT_EQ(RecordValue(L"EnvCheck", L"IC_JP"), 0xFFFFFFFFu);
}


// The monitoring service program (the launch logger stands in for it)
// copied into its folder before the install line starts it; a source that
// is missing, or a copy that fails, starts nothing. The age test compares
// last-write times: a read that only touches the access time changes
// nothing.
TEST_F(Preferences, ServiceProgramCopyAndAge) {
  std::wstring install;
  ASSERT_EQ(GetInstallPath(install, fixtures::kTestDriver4, fixtures::kTestModel4W, L""), 1);
  const std::wstring source = install + L"RKVSRV4.EXE";
  CRkvEnvDlg dialog(nullptr);
  dialog.DriverName = fixtures::kTestDriver4;
  dialog.ModelID = fixtures::kTestModel4W;
  ::DeleteFileW(source.c_str());
  EXPECT_EQ(dialog.SetSRP(true), -2);  // no source: nothing copied, nothing started
  EXPECT_TRUE(starter_.lines.empty());

  ASSERT_TRUE(::CopyFileW((fixtures::ProgramFolder() + L"standin_launch_logger.exe").c_str(), source.c_str(), FALSE));
  const std::wstring destination = common::SystemFolderW() + L"\\RKVSRV4.EXE";
  ::DeleteFileW(destination.c_str());
  EXPECT_EQ(dialog.SetSRP(true), 1);
  EXPECT_TRUE(pellark_test::PathExists(destination));
  ASSERT_EQ(starter_.lines.size(), 1u);
  EXPECT_EQ(starter_.lines[0], L"\"" + destination + L"\" /IS");
  EXPECT_EQ(dialog.SetSRP(false), 1);
  ASSERT_EQ(starter_.lines.size(), 2u);
  EXPECT_EQ(starter_.lines[1], L"\"" + destination + L"\" /R");

  auto setTimes = [](const std::wstring& file, uint64_t access, uint64_t write) {
    common::UniqueFile f(::CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
    FILETIME a{static_cast<DWORD>(access), static_cast<DWORD>(access >> 32)};
    FILETIME w{static_cast<DWORD>(write), static_cast<DWORD>(write >> 32)};
    ::SetFileTime(f.get(), nullptr, &a, &w);
  };
  const uint64_t day = 864000000000ull, base = 130000000000000000ull;
  std::wstring found;
  setTimes(source, base + 9 * day, base);          // read lately, written long ago
  setTimes(destination, base, base + day);         // written later
  EXPECT_EQ(dialog.IsServiceFileNewer(source, found), 0);
  EXPECT_EQ(found, destination);
  setTimes(source, base, base + 2 * day);          // written after the copy
  EXPECT_EQ(dialog.IsServiceFileNewer(source, found), 1);
  ::DeleteFileW(destination.c_str());
  EXPECT_EQ(dialog.IsServiceFileNewer(source, found), 1);  // no copy yet
  ::DeleteFileW(source.c_str());
  EXPECT_EQ(dialog.IsServiceFileNewer(source, found), -3);
}

}  // namespace
}  // namespace pellark
