// The preferences' rules: values as kept, the preview, the caption, the
// notification columns, the selector's line, help topics and where help
// requests go, the shared check box over {administrator, service state,
// agent allowed}, the service after OK, the service program's place and
// age, and the banner's companion.
#include <gtest/gtest.h>

#include <string>

#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/preferences/preferences_model.h"

namespace pellark {
namespace {

// Flags keep only an exact 1, and everything else tried becomes 0. A picture outside the kept
// range falls back to 0, and the preview follows suit: 501 plus the picture when the icon is
// shown, 500 when it is hidden, whatever the picture.
TEST(PreferencesRules, ValuesAsKept) {
  EXPECT_EQ(KeptFlag(1), 1u);
  EXPECT_EQ(KeptFlag(0), 0u);
  EXPECT_EQ(KeptFlag(2), 0u);
  EXPECT_EQ(KeptFlag(0xFFFFFFFF), 0u);
  EXPECT_EQ(KeptPicture(2), 2u);
  EXPECT_EQ(KeptPicture(3), 0u);
  EXPECT_EQ(TrayPreviewBitmap(true, 0), 501);
  EXPECT_EQ(TrayPreviewBitmap(true, 2), 503);
  EXPECT_EQ(TrayPreviewBitmap(true, 3), 501);
  EXPECT_EQ(TrayPreviewBitmap(false, 2), 500);
  // The value name is padded to three digits, while the profile key is the plain number after
  // ITEM.
  EXPECT_EQ(NotifyValueName(9), L"009");
  EXPECT_EQ(NotifyProfileKey(501), L"ITEM501");
  // The port appears in the caption only when the printer name is empty.
  EXPECT_EQ(PreferencesCaption(L"Prefs", L"Printer A", L"LPT1:"), L"Prefs : Printer A");
  EXPECT_EQ(PreferencesCaption(L"Prefs", L"", L"LPT1:"), L"Prefs : LPT1:");
}

TEST(PreferencesRules, NotifyColumnWidths) {
  NotifyColumnFacts f;
  f.headerItem = 40;
  f.headerState = 30;
  f.stateOn = 12;
  f.stateOff = 14;
  f.hh = 10;
  f.textWidths = {80, 120, 60};
  // Second column: max(12, 14, 30) + 10 = 40; first needs 120 + 10.
  struct Row {
    int client;
    int first;
    int second;
  } rows[] = {
      {100, 60, 40},   // narrow: the first column gets what is left
      {169, 129, 40},  // one short of the need
      {170, 130, 40},  // exactly the need
      {200, 145, 55},  // spare 30: half to the first column
      {201, 145, 56},
  };
  // Both columns together fill the client width. At 201 the need is 130 + 40 = 170, which leaves
  // 31 spare: the first column takes 15, half rounded down, for 145, and the second takes the
  // other 16, for 56. At 100 the second keeps its 40 and the first gets 60.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.client);
    f.clientWidth = row.client;
    const NotifyColumns c = NotifyColumnWidths(f);
    EXPECT_EQ(c.first, row.first);
    EXPECT_EQ(c.second, row.second);
  }
  f.textWidths.clear();  // no rows: the header's width
  f.clientWidth = 200;
  // The header's 40 takes the place of the longest text, so the need is 50 + 40 = 90. Of the 110
  // spare, 55 goes to the first column, making 105.
  EXPECT_EQ(NotifyColumnWidths(f).first, 40 + 10 + (200 - 90) / 2);
}

// The free width is shared equally among the gaps before, between and after the pictures: 200 - 96
// = 104 over four gaps is 26, so each picture starts 32 + 26 = 58 after the last. Vertically they
// are centred: (50 - 32) / 2 = 9.
TEST(PreferencesRules, TrayPicturesOnOneLine) {
  const auto places = TrayPictureLayout(200, 50, 3, 32, 32);
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0].x, 26);  // (200 - 96) / 4
  EXPECT_EQ(places[1].x, 84);
  EXPECT_EQ(places[2].x, 142);
  EXPECT_EQ(places[0].y, 9);
  EXPECT_TRUE(TrayPictureLayout(200, 50, 0, 32, 32).empty());
  // Each colour channel is averaged on its own and rounded down: 0xF0 and 0xFF give 0xF7, and 0
  // and 0xFF give 0x7F. No carry may pass between channels.
  EXPECT_EQ(AverageColour(0xF0F0F0, 0xFFFFFF), 0xF7F7F7u);
  EXPECT_EQ(AverageColour(0x0000FF, 0xFF0000), 0x7F007Fu);
}

// Controls of one group share a topic, as the notification frame and the restore button do. The
// banner is tried in both forms because it has a topic only in the ink-order one.
TEST(PreferencesRules, HelpTopics) {
  struct Row {
    int id;
    bool inkOrder;
    uint32_t topic;
  } rows[] = {
      {IDD_PREFERENCES, false, 0x3000}, {IDD_PREFERENCES_INK_ORDER, true, 0x3000},
      {IDC_PREF_NOTIFY_FRAME, false, 0x3005}, {IDC_PREF_RESTORE, false, 0x3005},
      {IDC_PREF_TRAY_PREVIEW, false, 0x3010}, {IDC_PREF_TRAY_CAPTION, false, 0x3010},
      {IDC_PREF_SHARED, false, 0x3015},   {IDC_PREF_IO_POPUP, true, 0x3020},
      {IDC_PREF_BANNER, true, 0x3025},    {IDC_PREF_PACKAGE_CHECK, true, 0x3020},
      {IDC_PREF_BANNER, false, 0},        {1, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(HelpTopicFor(row.id, row.inkOrder), row.topic);
  }
  // The topic number, in hexadecimal, names the page inside the help file, and the window name
  // follows the > sign.
  EXPECT_EQ(HelpTopicPath(L"C:\\h.chm", 0x3015, L"RkvHH_Context"), L"C:\\h.chm::HTML\\0X3015.htm>RkvHH_Context");
}

// Where each help request goes, with and without a help file: without
// one, nothing goes to the help engines, whatever the control.
TEST(PreferencesRules, HelpRoutes) {
  using R = HelpRoute;
  // The request's values are, in order, help file present, HTML format, topic and button. The two
  // routes part in the last rows: an HTML topic gets a menu on right-click but opens directly from
  // the key, and a control without a topic gets a popup only from the key.
  struct Row {
    const char* name;
    HelpRequest request;
    R contextMenu;
    R key;
  } rows[] = {
      {"no file, control with a topic", {false, false, 0x3015, false}, R::kNone, R::kNone},
      {"no file, html name, topic", {false, true, 0x3015, false}, R::kNone, R::kNone},
      {"no file, a button", {false, false, 0, true}, R::kNone, R::kNone},
      {"no file, nothing", {false, false, 0, false}, R::kNone, R::kNone},
      {"older engine, topic", {true, false, 0x3015, false}, R::kPopup, R::kPopup},
      {"older engine, a button", {true, false, 0, true}, R::kPopup, R::kPopup},
      {"older engine, no topic", {true, false, 0, false}, R::kNone, R::kPopup},
      {"html, topic", {true, true, 0x3010, false}, R::kWhatsThis, R::kContextTopic},
      {"html, a button", {true, true, 0, true}, R::kPopup, R::kPopup},
      {"html, no topic", {true, true, 0, false}, R::kNone, R::kPopup},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ContextMenuRoute(row.request), row.contextMenu);
    EXPECT_EQ(KeyHelpRoute(row.request), row.key);
  }
  EXPECT_EQ(HelpButtonRoute(true), R::kTopic);
  EXPECT_EQ(HelpButtonRoute(false), R::kNone);
}

// The shared check box on the NT platform over {administrator, service
// state, agent allowed}: whether it is disabled and what the service needs.
TEST(PreferencesRules, SharedCheckTable) {
  using A = ServiceAction;
  // Without administrator rights the box is disabled, yet the action is still worked out from
  // state and choice. State -1 leads to an install when the agent is allowed; states 1 and 2 lead
  // to an update when it is allowed and a removal when not. States 0 and -2 call for nothing.
  struct Row {
    bool admin;
    int service;
    bool allowed;
    bool disable;
    A action;
  } rows[] = {
      {true, -1, true, false, A::kInstall},  {true, -1, false, false, A::kNone},
      {true, 1, true, false, A::kUpdate},    {true, 2, true, false, A::kUpdate},
      {true, 1, false, false, A::kRemove},   {true, 2, false, false, A::kRemove},
      {true, 0, true, false, A::kNone},      {true, -2, true, false, A::kNone},
      {false, -1, true, true, A::kInstall},  {false, 2, false, true, A::kRemove},
      {false, 0, false, true, A::kNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.admin) + " " + std::to_string(row.service) + " " + std::to_string(row.allowed));
    SharedCheckFacts f;
    f.shareEnabled = true;
    f.administrator = row.admin;
    f.serviceState = row.service;
    f.agentAllowed = row.allowed;
    const SharedCheckPlan plan = PlanSharedCheck(f);
    EXPECT_EQ(plan.disable, row.disable);
    EXPECT_EQ(plan.action, row.action);
  }
  // shareEnabled is left at its default here. That alone disables the box and rules out any
  // action, even for an administrator who allows the agent.
  SharedCheckFacts noShare;
  noShare.administrator = true;
  noShare.agentAllowed = true;
  EXPECT_TRUE(PlanSharedCheck(noShare).disable);
  EXPECT_EQ(PlanSharedCheck(noShare).action, A::kNone);
  // For a smart model administrator rights are not enough: enableSharedCheck decides whether the
  // box can be used.
  SharedCheckFacts smart;
  smart.shareEnabled = true;
  smart.administrator = true;
  smart.smart = true;
  smart.enableSharedCheck = false;
  EXPECT_TRUE(PlanSharedCheck(smart).disable);
  smart.enableSharedCheck = true;
  EXPECT_FALSE(PlanSharedCheck(smart).disable);
}

// In state -1 a true second argument is enough to install; when it is false, the first and third
// cases show the third argument deciding. In state 1 the last two cases differ only in the fourth
// argument: false removes the service, true leaves it as it is.
TEST(PreferencesRules, ServiceAfterOk) {
  using A = ServiceAction;
  EXPECT_EQ(PlanServiceAfterOk(-1, false, true, true), A::kInstall);
  EXPECT_EQ(PlanServiceAfterOk(-1, true, false, false), A::kInstall);
  EXPECT_EQ(PlanServiceAfterOk(-1, false, false, true), A::kNone);
  EXPECT_EQ(PlanServiceAfterOk(2, false, false, false), A::kRemove);
  EXPECT_EQ(PlanServiceAfterOk(1, true, true, false), A::kRemove);
  EXPECT_EQ(PlanServiceAfterOk(1, true, true, true), A::kNone);
}

// The subfolder under the data folder is used only when both a service name and a data folder are
// given; otherwise the system folder is used. The destination keeps the source's file name, and
// the command line quotes the path so that the space in C:\A B does not split it.
TEST(PreferencesRules, ServiceProgramPlaceAndAge) {
  EXPECT_EQ(ServiceDestinationFolder(L"Svc", L"C:\\Data", L"C:\\Sys"), L"C:\\Data\\NAVIR\\NVW!3 SSRP");
  EXPECT_EQ(ServiceDestinationFolder(L"", L"C:\\Data", L"C:\\Sys"), L"C:\\Sys");
  EXPECT_EQ(ServiceDestinationFolder(L"Svc", L"", L"C:\\Sys"), L"C:\\Sys");
  EXPECT_EQ(ServiceDestinationPath(L"C:\\Sys", L"C:\\Drv\\quarnel.EXE"), L"C:\\Sys\\quarnel.EXE");
  EXPECT_EQ(ServiceCommandLine(L"C:\\A B\\q.exe", true), L"\"C:\\A B\\q.exe\" /IS");
  EXPECT_EQ(ServiceCommandLine(L"C:\\q.exe", false), L"\"C:\\q.exe\" /R");
  // A missing destination counts as older whatever the numbers say. Equal ages do not, so an
  // identical program is not treated as newer.
  EXPECT_TRUE(ServiceFileNewer(false, 0, 0));
  EXPECT_TRUE(ServiceFileNewer(true, 11, 10));
  EXPECT_FALSE(ServiceFileNewer(true, 10, 10));
  EXPECT_FALSE(ServiceFileNewer(true, 9, 10));
}

// The third argument is the value found. A 1 is left alone in either mode; otherwise the first
// argument chooses between setting zero and deleting. With the second argument false, nothing is
// done.
TEST(PreferencesRules, BannerCompanion) {
  using C = CompanionAction;
  EXPECT_EQ(PlanPromotionCompanion(true, true, 5), C::kSetZero);
  EXPECT_EQ(PlanPromotionCompanion(false, true, 5), C::kDelete);
  EXPECT_EQ(PlanPromotionCompanion(false, true, 0), C::kDelete);
  EXPECT_EQ(PlanPromotionCompanion(false, true, 1), C::kNone);
  EXPECT_EQ(PlanPromotionCompanion(true, true, 1), C::kNone);
  EXPECT_EQ(PlanPromotionCompanion(false, false, 0), C::kNone);
}

// The export's choice between the plain preferences and the ink-order form.
TEST(PreferencesRules, FormChoice) {
  // A library name, once given, decides by itself: if the file is missing, even a site number does
  // not bring up the ink-order form. The site number counts only when the name is empty, and the
  // exists flag is then ignored.
  struct Row {
    const char* name;
    const wchar_t* library;
    bool exists;
    const wchar_t* site;
    bool inkOrder;
  };
  const Row rows[] = {
      {"library present", L"C:\\P\\PROMO.DLL", true, L"", true},
      {"library missing, site number set: plain", L"C:\\P\\PROMO.DLL", false, L"12", false},
      {"library present, site number set", L"PROMO.DLL", true, L"12", true},
      {"no library, site number", L"", false, L"12", true},
      {"no library, no site number", L"", false, L"", false},
      {"no library named, a file said to exist: the site number decides", L"", true, L"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(UsesInkOrderPreferences(row.library, row.exists, row.site), row.inkOrder);
  }
}

}  // namespace
}  // namespace pellark
