// Status objects built with test implementations of the outside world: the
// button rules, the trouble-shooting aid for each shape of the utility
// library, the sub-messages and the accessors.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/status/status_info.h"
#include "monitor/core/status/status_numbers.h"
#include "testing/harness/pellark/status_reply_builders.h"

namespace pellark {
namespace {

using test_replies::BinaryReply;
using test_replies::Bytes;
using test_replies::ExactReply;

class FakeTexts : public StatusTexts {
 public:
  std::map<int, std::wstring> texts;
  std::set<int> pages;
  // An id without a text returns false and leaves the caller's string as it was, so emptying it is
  // left to the code under test.
  bool LoadText(int id, std::wstring& out) const override {
    auto it = texts.find(id);
    if (it == texts.end()) return false;
    out = it->second;
    return true;
  }
  const void* FindPage(uint32_t type, int id) const override {
    // The id itself serves as the pointer, so the result may be compared with null but not read
    // through.
    return type == kResourceTypeRcData && pages.count(id) ? reinterpret_cast<const void*>(static_cast<uintptr_t>(id))
                                                          : nullptr;
  }
};

class FakeInks : public InkNameLookup {
 public:
  std::wstring InkName(const StatusBuff&, int slot) const override {
    // Slot 2 has an empty name on purpose, so that the sub-message tests can show an ink without a
    // name being left out. Slots outside 0 to 8 also give an empty name.
    static const wchar_t* kNames[] = {L"Black", L"Cyan", L"", L"Yellow", L"Light Cyan", L"Light Magenta",
                                      L"Grey", L"Matte Black", L"Orange"};
    return slot >= 0 && slot < 9 ? kNames[slot] : L"";
  }
};

class FakeUtility : public UtilityLibrary {
 public:
  std::set<std::string> exports;
  std::map<int, uint16_t> support;
  bool Has(const char* name) const override { return exports.count(name) != 0; }
  uint16_t IsSupportType(int kind) const override {
    // Without its entry point the library answers 0 for every kind, the same answer as for a kind
    // missing from the map.
    if (!Has("UtIsSupportTypeW")) return 0;
    auto it = support.find(kind);
    return it == support.end() ? 0 : it->second;
  }
};

class FakePlatform : public StatusPlatform {
 public:
  int inks = 4;
  bool setup = false;
  int64_t jobBytes = 0;
  bool offline = false;
  std::map<std::wstring, int> ini;
  bool local = true;
  std::wstring utilityName = L"UTILITY.DLL";
  bool utilityLoads = true;
  FakeUtility utility;

  int InkColorNum() const override { return inks; }
  bool SetupUtility() const override { return setup; }
  int64_t QueuedJobBytes() const override { return jobBytes; }
  bool IsPrinterOffline(const std::wstring&) const override { return offline; }
  bool HasHtmHandler() const override { return true; }
  int TroubleIniInt(const std::wstring&, const std::wstring& key) const override {
    // The file name is ignored and only the key counts. A key that is not there reads as 0, which
    // means no aid for that page.
    auto it = ini.find(key);
    return it == ini.end() ? 0 : it->second;
  }
  bool IsLocalConnection() const override { return local; }
  std::wstring UtilityLibraryName() const override { return utilityName; }
  std::unique_ptr<UtilityLibrary> LoadUtilityLibrary(const std::wstring&) const override {
    if (!utilityLoads) return nullptr;
    // The caller owns what it gets, so it receives a copy, and changing the test's own utility
    // afterwards does not reach a library already loaded. Null stands for a library that fails to
    // load.
    return std::make_unique<FakeUtility>(utility);
  }
  // Trace is const in the interface, so the list of lines has to be mutable. It grows until a test
  // clears it.
  mutable std::vector<std::wstring> lines;
  void Trace(const std::wstring& line) const override { lines.push_back(line); }
  bool Traced(const std::wstring& line) const {
    for (const std::wstring& l : lines) {
      if (l == line) return true;
    }
    return false;
  }
};

struct World {
  FakePlatform platform;
  FakeTexts texts;
  FakeInks inks;
  // These are pointers to the members, so the World must outlive whatever is built with them. It
  // also means that a later change to the platform is seen by an object that already exists.
  StatusServices Services() const { return StatusServices{&platform, &texts, &inks}; }
};

using StatusPtr = std::unique_ptr<CPrinterStatus>;

// Builds one status object the way a caller would, with a null reply standing for no reply at all.
// The info object and the exact block are both gone on return, so the result has to work without
// either of them. The caller owns it, and null means that the reply was refused.
StatusPtr Create(const World& w, uint32_t channel, const Bytes* reply, int forced, int network, int allow,
                 const wchar_t* ini = nullptr) {
  CStatusInfo info(w.Services());
  if (ini) info.SetTroubleIniFile(ini);
  if (!reply) return StatusPtr(info.CreateStatusObject(channel, nullptr, 0, forced, network, allow));
  ExactReply exact(*reply);
  return StatusPtr(info.CreateStatusObject(channel, exact.data(), exact.size(), forced, network, allow));
}

// An error of -1 or an empty warning list leaves the whole field out of the reply. That is not the
// same as sending zero: status 0x00 with error 0x00 gives 14, without the field 21.
Bytes Reply(uint8_t status, int error = -1, Bytes warnings = {}) {
  std::vector<test_replies::Field> fields = {{0x01, {status}}};
  if (error >= 0) fields.push_back({0x02, {static_cast<uint8_t>(error)}});
  if (!warnings.empty()) fields.push_back({0x04, warnings});
  return BinaryReply(fields);
}

TEST(StatusObject, RepliesAndForcedNumbers) {
  World w;
  const Bytes ready = Reply(0x04);
  const Bytes busy = Reply(0x00, 0x01);
  struct Row {
    const char* name;
    uint32_t channel;
    const Bytes* reply;
    int forced;
    bool valid;
    int statusNo;
    int source;
  };
  // The channel picks the source and the forced number picks the row, with 0 meaning that nothing
  // is forced. A forced number wins over the one from the reply, but the object stays valid
  // because the reply was parsed. A number with no row under its source ends in that source's
  // fallback: 14 on channel 0 becomes (0, -1).
  const Row rows[] = {
      {"a ready reply", kChannelLocal5, &ready, 0, true, 1, 1},
      {"error 0x01", kChannelNetwork, &busy, 0, true, 18, 1},
      {"forced over a reply", kChannelLocal5, &ready, 72, true, 72, 1},
      {"no reply: the fallback row", kChannelLocal5, nullptr, 0, false, -1, 1},
      {"forced without a reply", kChannelLocal5, nullptr, 22, false, 22, 1},
      {"searching, on no channel", 0, nullptr, 1000, false, 1000, 0},
      {"a number without a row falls back", 0, nullptr, 14, false, -1, 0},
      {"the other channel kind is not parsed", kChannelOther, &ready, 0, false, -1, 2},
      {"... and shows (2, 22) when forced", kChannelOther, &ready, 22, false, 22, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    StatusPtr s = Create(w, r.channel, r.reply, r.forced, 0, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->IsValid(), r.valid ? 1 : 0);
    EXPECT_EQ(s->Row().nStatusNo, r.statusNo);
    EXPECT_EQ(s->Row().nSource, r.source);
    DisplayClassRow dc{};
    EXPECT_EQ(s->GetDisplayClass(&dc), 1);
    EXPECT_EQ(dc.nId, s->Row().nDisplayClass);
  }
  // A reply that is present but does not parse gives no object at all, while a missing reply still
  // gives one with the fallback row.
  const Bytes garbage = {'@', 'B', 'D', 'C', ' ', 'S', 'T', '2', '\r', '\n', 5};
  EXPECT_EQ(Create(w, kChannelLocal5, &garbage, 0, 0, 1), nullptr) << "a reply that does not parse";
  // A stored reply of three bytes, as any process of the user could write
  // it: read within its length (the sanitizers watch), and refused.
  const Bytes tiny = {'@', 'B', 'D'};
  EXPECT_EQ(Create(w, kChannelLocal5, &tiny, 0, 0, 1), nullptr);
  // This one ends right after the colon, where the value of the field should begin.
  const Bytes cut = {'@', 'B', 'D', 'C', ' ', 'S', 'T', '\r', '\n', 'S', 'T', ':'};
  EXPECT_EQ(Create(w, kChannelLocal5, &cut, 0, 0, 1), nullptr);
}

TEST(StatusObject, TraceLines) {
  World w;
  // Status 2 on the network with resets not allowed has its button set changed from 1612 to 1601,
  // and that change is what the third line reports.
  StatusPtr s = Create(w, kChannelNetwork, nullptr, 2, 1, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(w.platform.Traced(L"Channel : 00000004"));
  EXPECT_TRUE(w.platform.Traced(L"StatusNo : 2"));
  EXPECT_TRUE(w.platform.Traced(L"Button info changing"));
  EXPECT_TRUE(w.platform.Traced(L"CreateStatusObject success"));
  // Clearing the lines makes the check for an absent line below speak of the second object only.
  w.platform.lines.clear();
  const Bytes ready = Reply(0x04);
  s = Create(w, kChannelLocal5, &ready, 0, 0, 1);
  EXPECT_TRUE(w.platform.Traced(L"StatusCode Table index : 59"));
  EXPECT_FALSE(w.platform.Traced(L"Button info changing"));
}

TEST(StatusObject, TheModelsInkCountDecides) {
  // Slot 6 missing on an 8-ink model: error 0x05 gives 25; a 4-ink model
  // does not look at slot 6 and gives 9.
  Bytes inks = {0x03};
  // The leading 3 is the size of an entry: ink code, colour byte and remain. All eight entries
  // carry the same code and colour, so only the position tells slot 6 from the others.
  for (int j = 0; j < 8; ++j) {
    inks.push_back(0x07);
    inks.push_back(0x05);
    inks.push_back(j == 6 ? 'n' : 50);
  }
  const Bytes reply = BinaryReply({{0x01, {0x00}}, {0x02, {0x05}}, {0x0F, inks}});
  World w;
  w.platform.inks = 8;
  StatusPtr eight = Create(w, kChannelLocal5, &reply, 0, 0, 1);
  ASSERT_NE(eight, nullptr);
  EXPECT_EQ(eight->Row().nStatusNo, 25);
  // The reply stays the same and only the model changes, so the different number can come from
  // nothing but the ink count.
  w.platform.inks = 4;
  StatusPtr four = Create(w, kChannelLocal5, &reply, 0, 0, 1);
  ASSERT_NE(four, nullptr);
  EXPECT_EQ(four->Row().nStatusNo, 9);
}

TEST(StatusObject, ButtonRules) {
  struct Row {
    const char* name;
    int forced;
    uint32_t channel;
    int network;
    int allow;
    int64_t jobBytes;
    int buttons;
    int extra;
  };
  // The offline status is decided by the queue alone: exactly 0 bytes removes the extra button
  // 1614, while -1, a size that is not known, keeps it. For the other rows the connection matters.
  // With resets not allowed, the set 1612 becomes 1601 when the network flag is set or when the
  // channel counts as network. A set of 1600 has nothing to take away and stays.
  const Row rows[] = {
      {"offline with a job keeps its cancel", 72, kChannelLocal5, 0, 1, 120, 1600, 1614},
      {"offline with an empty queue loses it", 72, kChannelLocal5, 0, 1, 0, 1600, 0},
      {"offline, printer not opened: kept", 72, kChannelLocal5, 0, 1, -1, 1600, 1614},
      {"offline on the network: the offline rule still decides", 72, kChannelNetwork, 1, 0, 0, 1600, 0},
      {"local: reset buttons stay", 2, kChannelLocal5, 0, 0, 0, 1612, 0},
      {"network, resets possible: kept", 2, kChannelNetwork, 1, 1, 0, 1612, 0},
      {"network, no resets: stop", 2, kChannelNetwork, 1, 0, 0, 1601, 0},
      {"another channel counts as network", 2, kChannelLocal3, 0, 0, 0, 1601, 0},
      {"channel 0 is local (the searching status keeps its set)", 1000, 0, 0, 0, 0, 1600, 0},
      {"paper near its end keeps its print button", 85, kChannelNetwork, 1, 0, 0, 1601, 1616},
      {"close-only rows are left alone", 1, kChannelNetwork, 1, 0, 0, 1600, 0},
      {"network, resets possible: the ink cancel stays", 6, kChannelNetwork, 1, 1, 0, 1606, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    World w;
    w.platform.jobBytes = r.jobBytes;
    StatusPtr s = Create(w, r.channel, nullptr, r.forced, r.network, r.allow);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Row().nButtons, r.buttons);
    EXPECT_EQ(s->Row().nExtraButton, r.extra);
    // The permission is handed back as it was given, on local channels too, where it does not
    // change the buttons.
    EXPECT_EQ(s->ResetAvailable(), r.allow);
  }
}

TEST(StatusObject, TroubleShootingAidByUtilityLibrary) {
  const std::set<std::string> all = {"UtIsSupportTypeW",   "UtInkReplacementW",  "WndInkReplacementW",
                                     "UtSetupfromRkvW",    "WndMethodPaperJamW", "WndMaintenanceTankReplacementW"};
  struct Row {
    const char* name;
    int statusNo;
    bool local;
    const wchar_t* utility;
    bool loads;
    std::set<std::string> exports;
    std::map<int, uint16_t> support;
    bool iniKey;
    bool page;
    int type;
    int inkIndex;
  };
  // An aid needs the key of its page in the data file; without it the type is 0 whatever the
  // library offers. Then the connection, the entry points and the support answers decide between
  // the utility (3), the window (4), the tank window (7) and the page (2). The page is the last
  // resort on a local connection, not on a remote one. A utility named .exe, in either case of
  // letters, gets a window although it exports nothing here.
  const std::vector<Row> rows = {
      {"no key in the data file", 2, true, L"U.DLL", true, all, {{0, 1}}, false, true, 0, 0},
      {"local ink status, support 0 answers yes", 2, true, L"U.DLL", true, all, {{0, 1}}, true, false, 3, 0},
      {"local, support 0 answers no: the window", 2, true, L"U.DLL", true, all, {{0, 0}}, true, false, 4, 0},
      {"local, no support entry: the utility", 2, true, L"U.DLL", true, {"UtInkReplacementW"}, {}, true, false, 3, 0},
      {"local, only the window entry and no", 2, true, L"U.DLL", true, {"UtIsSupportTypeW", "WndInkReplacementW"},
       {{0, 0}}, true, false, 4, 0},
      {"local, nothing fits: the page", 2, true, L"U.DLL", true, {"UtIsSupportTypeW"}, {{0, 1}}, true, true, 2, 0},
      {"remote: the window", 38, false, L"U.DLL", true, all, {{0, 1}}, true, false, 4, 1},
      {"remote without the window entry: no page either", 38, false, L"U.DLL", true, {"UtInkReplacementW"}, {}, true,
       false, 0, 0},
      {"paper jam supported", 6, false, L"U.DLL", true, all, {{4, 1}}, true, false, 0, 0},
      {"tank status supported", 88, true, L"U.DLL", true, all, {{3, 1}}, true, false, 7, 0},
      {"tank status not supported: the page", 88, true, L"U.DLL", true, all, {{3, 0}}, true, true, 2, 0},
      {"the library does not load: the page", 2, true, L"U.DLL", false, all, {}, true, true, 2, 0},
      {"an .exe utility: the window", 20, true, L"c:\\u\\UTIL.exe", true, {}, {}, true, false, 4, 0},
      {"an .exe utility, tank status", 99, true, L"UTIL.EXE", true, {}, {}, true, false, 7, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    World w;
    w.platform.local = r.local;
    w.platform.utilityName = r.utility;
    w.platform.utilityLoads = r.loads;
    w.platform.utility.exports = r.exports;
    w.platform.utility.support = r.support;
    const int row = SearchStatusInfo(1, r.statusNo);
    ASSERT_GE(row, 0);
    const int page = StatusInfoTable[row].nTroublePage;
    if (r.iniKey) {
      wchar_t key[16];
      // The page number of the row makes both the key and the resource id. Page 2, for example,
      // gives TSS002 here and 11012 below.
      std::swprintf(key, 16, L"TSS%03d", page);
      w.platform.ini[key] = 1;
    }
    if (r.page) w.texts.pages.insert(11010 + page);
    StatusPtr s = Create(w, kChannelLocal5, nullptr, r.statusNo, 0, 1, L"C:\\drv\\TROUBLE.INI");
    ASSERT_NE(s, nullptr);
    TroubleDialogInfo t;
    EXPECT_EQ(s->GetTroubleDialogInfo(&t), r.type);
    // The ink index is reported only together with an aid that uses it: status 38 gives 1 with the
    // window, but 0 when the window entry is missing.
    EXPECT_EQ(t.wInkIndex, r.inkIndex);
    // The resource handle belongs to type 2 alone, so the other types must leave it null.
    EXPECT_EQ(t.hResInfo != nullptr, r.type == 2);
  }
}

TEST(StatusObject, PaperJamNeedsItsWindowEntry) {
  World w;
  w.platform.ini[L"TSS002"] = 1;
  w.platform.utility.exports = {"UtIsSupportTypeW"};
  w.platform.utility.support = {{4, 1}};
  // Status 6 has no ink index of its own (-1): no utility serves it.
  StatusPtr s = Create(w, kChannelLocal5, nullptr, 6, 0, 1, L"T.INI");
  ASSERT_NE(s, nullptr);
  // The output pointer may be null, and the type still comes back as the return value.
  EXPECT_EQ(s->GetTroubleDialogInfo(nullptr), 0);
}

TEST(StatusObject, SetupUtilityOnALocalConnection) {
  World w;
  w.platform.setup = true;
  w.platform.utility.exports = {"UtSetupfromRkvW"};
  StatusClassInfo info;
  // The row is a local copy that info only points to, so it must stay alive through both calls
  // below.
  StatusInfoRow row = StatusInfoTable[SearchStatusInfo(1, 2)];
  info.row = &row;
  CStatusInfo status(w.Services());
  status.SetTroubleIniFile(L"T.INI");
  w.platform.ini[L"TSS001"] = 1;
  status.SetTroubleDialogInfo(info, 19);
  EXPECT_EQ(info.trouble.nType, TROUBLESHOOT_TYPE_SETUP);
  w.platform.local = false;
  // The same info is used again, so this call also has to clear the setup type left by the first
  // one.
  status.SetTroubleDialogInfo(info, 19);
  EXPECT_EQ(info.trouble.nType, 0) << "remote: the window entry is missing";
}

TEST(StatusObject, SubMessages) {
  // Slots: 0 empty, 1 marker 0xFE, 2 missing, 3 no chip, 4 warned (0x14).
  Bytes inks = {0x03};
  const uint8_t remains[] = {0, 'r', 'n', 'i', 40, 60};
  for (int j = 0; j < 6; ++j) {
    inks.push_back(0x07);
    inks.push_back(0x05);
    inks.push_back(remains[j]);
  }
  // The paper value is 0x04D2, or 1234. The same number is shown as 12.34 by a template for a
  // real, which divides by 100, and as 1234 by one for an integer. The warnings 0x14 and 0x11 mark
  // slots 4 and 1.
  const Bytes reply = BinaryReply({{0x01, {0x04}}, {0x04, {0x14, 0x11}}, {0x0F, inks}, {0x21, {0x00, 0x04, 0xD2}}});
  struct Row {
    const char* name;
    int subMessageId;
    std::wstring text;
    std::wstring expected;
  };
  // The sub-message id decides which ink states are listed, and each name is followed by a line
  // break. For 3024 these are slots 0, 1 and 2, and slot 2 drops out for want of a name. A
  // template is filled in only when it has the one conversion that its id expects; otherwise it is
  // shown as it stands, percent signs included.
  const std::vector<Row> rows = {
      {"empty, 0xFE, missing", 3024, L"Replace:\r\n%s", L"Replace:\r\nBlack\r\nCyan\r\n"},
      {"0xFE, missing, no chip (slot 2 has no name)", 3026, L"%s", L"Cyan\r\nYellow\r\n"},
      {"no chip", 3103, L"Check %s now", L"Check Yellow\r\n now"},
      {"warned and chip present", 3051, L"Low: %ls", L"Low: Cyan\r\nLight Cyan\r\n"},
      {"warning bit 1 (none set)", 3052, L"[%s]", L"[]"},
      {"paper value as a real", 3088, L"%.2f m left, 100%%", L"12.34 m left, 100%"},
      {"paper value as an integer", 3089, L"%d ft", L"1234 ft"},
      {"a plain text", 3006, L"100% ready %s", L"100% ready %s"},
      {"a bad template is shown unformatted", 3024, L"%s and %s", L"%s and %s"},
      {"another conversion is refused", 3024, L"%n%s", L"%n%s"},
      {"a number where text is wanted", 3024, L"%d", L"%d"},
      {"a missing text gives nothing", 3047, L"", L""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    World w;
    w.platform.inks = 6;
    if (!r.text.empty()) w.texts.texts[r.subMessageId] = r.text;
    StatusPtr s = Create(w, kChannelLocal5, &reply, 0, 0, 1);
    ASSERT_NE(s, nullptr);
    // Show the same record under the row whose sub-message is tested.
    StatusBuff record;
    ASSERT_EQ(s->GetStatusBuff(&record), 1);
    // The row is copied before its sub-message is changed, so the object that supplied it keeps
    // its own. The record and the row are declared before the second object, which points to them,
    // and so outlive it.
    StatusInfoRow row = s->Row();
    row.nSubMessageId = r.subMessageId;
    StatusClassInfo info;
    info.status = &record;
    info.row = &row;
    CPrinterStatus shown(info, w.Services());
    // The old text shows that the string is replaced, also when no template is found and the
    // result is empty.
    std::wstring out = L"old";
    EXPECT_EQ(shown.MakeSubMessage(out), static_cast<int>(r.expected.size()));
    EXPECT_EQ(out, r.expected);
  }
}

TEST(StatusObject, Accessors) {
  World w;
  w.texts.texts = {{1930, L"Unknown media"}, {1931, L"Media %d"},  {1932, L"No size"}, {1933, L"%d in"},
                   {1934, L"No length"},     {1935, L"%.1f m"},    {1936, L"%d ft"},   {1940, L"Plain"},
                   {1956, L"Roll 3"},        {3504, L"Ready"}};
  // The job id is sent with its lowest byte first, while the paper value and the media size have
  // their highest byte first: 0x012C is 300, shown as 3.0 m. The media byte 0x8B is code 139,
  // whose name is string 1940.
  const Bytes reply = BinaryReply({{0x01, {0x03}},
                                   {0x04, {0x10, 0x33, 0x24}},
                                   {0x06, {0x03}},
                                   {0x0D, {0x40, 0x50}},
                                   {0x19, {0x00, 0x78, 0x56, 0x34, 0x12, 'j'}},
                                   {0x21, {0x00, 0x01, 0x2C}},
                                   {0x2C, {0x3D, 0xE0}},
                                   {0x2D, {0x01, 0x8B}}});
  StatusPtr s = Create(w, kChannelLocal5, &reply, 0, 0, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetPrintingState(), 2);
  uint32_t job = 0;
  EXPECT_EQ(s->GetStatusJobID(&job), 1);
  EXPECT_EQ(job, 0x12345678u);
  // The unit alone decides here: unit 0 gives 82 although the reply has no warning 0x00, which the
  // status number would need.
  EXPECT_EQ(s->GetPaperRemainNo(), 82);
  EXPECT_EQ(s->GetMediaPictureId(), 1910);
  std::wstring text;
  s->GetMediaTypeText(text);
  EXPECT_EQ(text, L"Plain");
  s->GetMediaSizeText(text);
  EXPECT_EQ(text, L"44 in");  // 0x3DE0 = 15840 / 360
  s->GetPaperRemainText(text);
  EXPECT_EQ(text, L"3.0 m");
  EXPECT_EQ(s->IsInkWarned(0), 1);
  // Slot 3 counts as warned through code 0x33, so this check takes in more than the codes 0x10 to
  // 0x18. Slots beyond the last ink answer 0 and not an error.
  EXPECT_EQ(s->IsInkWarned(3), 1);
  EXPECT_EQ(s->IsInkWarned(1), 0);
  EXPECT_EQ(s->IsInkWarned(9), 0);
  EXPECT_EQ(s->IsInkWarned(40), 0);
  uint8_t tanks[3];
  EXPECT_EQ(s->GetTankState(0, tanks, 3), 1);
  EXPECT_EQ(tanks[0], 0x40);
  EXPECT_EQ(tanks[1], 0x50);
  EXPECT_EQ(s->GetTankState(1, tanks, 3), 1);
  EXPECT_EQ(tanks[0], 0);
  EXPECT_EQ(tanks[1], 1) << "warning 0x24";
  // A buffer shorter than three bytes is refused outright and not partly filled, and so is a kind
  // other than 0 or 1.
  EXPECT_EQ(s->GetTankState(1, tanks, 2), 0);
  EXPECT_EQ(s->GetTankState(2, tanks, 3), 0);
  uint8_t inks[9];
  // Here the buffer must hold all nine slots, whatever the ink count of the model.
  EXPECT_EQ(s->GetInkInfo(0, inks, 8), 0);
  EXPECT_EQ(s->GetInkInfo(7, inks, 9), 0);
  EXPECT_EQ(s->GetInkInfo(3, inks, 9), 1);
  EXPECT_EQ(inks[0], 2) << "no ink field: remain 0 ranks before the warning";
  EXPECT_EQ(inks[5], 2);
  uint8_t reserved[64];
  EXPECT_EQ(s->GetReservedBytes(reserved, sizeof(reserved)), 20) << "never past the record";

  // An object without a record or a row must still answer each accessor, with 0, -1 or an empty
  // text.
  CPrinterStatus blank;
  EXPECT_EQ(blank.IsValid(), 0);
  EXPECT_EQ(blank.GetPrintingState(), 0);
  EXPECT_EQ(blank.GetPaperRemainNo(), -1);
  blank.GetMediaTypeText(text);
  EXPECT_TRUE(text.empty());
  // CopyFrom changes the object it is called on and also returns a copy, so both are checked. The
  // source stays usable afterwards.
  CPrinterStatus copy = blank.CopyFrom(*s);
  EXPECT_EQ(copy.IsValid(), 1);
  EXPECT_EQ(blank.Row().nStatusNo, s->Row().nStatusNo);
  EXPECT_EQ(s->GetStatusMessage(text), 0) << "status 11 has message 3502, not in the table";
}

}  // namespace
}  // namespace pellark
