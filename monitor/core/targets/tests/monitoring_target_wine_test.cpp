// The monitoring-target records under wine: creation with defaults and the
// per-model library, lookup by printer and by port, free indexes, the
// clean-up of records whose printer is gone (and only those), the
// notification items and the printer-data switch.
#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/monitoring_target.h"
#include "monitor/core/targets/printer_presence.h"
#include "monitor/core/targets/target_records.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

using namespace fixtures;
using pellark_test::Narrow;

const std::wstring kPrinterBase = kPrinterTargetsKey;
const std::wstring kPortBase = kPortTargetsKey;

// Builds the expected path on its own instead of calling the code under test: index 3 under a base
// gives "\P0000000000000003".
std::wstring Record(const std::wstring& base, int index) {
  wchar_t name[32];
  std::swprintf(name, 32, L"\\P%016d", index);
  return base + name;
}

// Opens without creating; otherwise the check itself would bring the key into being.
bool Exists(const std::wstring& path) { return CRegistryKey(HKEY_CURRENT_USER, path.c_str(), false).IsOpen(); }

// A record written by hand, as another program might leave it.
void PutRecord(const std::wstring& base, int index, const wchar_t* name) {
  CRegistryKey key(HKEY_CURRENT_USER, Record(base, index).c_str(), true);
  if (name) key.SetString(L"Name", name);
  // The subkey makes removal a real tree delete, since a key with children cannot be deleted
  // directly.
  CRegistryKey child(HKEY_CURRENT_USER, (Record(base, index) + L"\\Notify").c_str(), true);
  child.SetDword(L"001", 1);
}

class TargetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPortTargetsKey);
    ::SetEnvironmentVariableW(L"STANDIN_LOG", log_.c_str());
  }
  // Clears the callback here too, so a test that stops early does not leave its function address
  // to the next one.
  void TearDown() override {
    ::SetEnvironmentVariableW(L"STANDIN_LOG", nullptr);
    ::SetEnvironmentVariableW(L"STANDIN_PRN_CALLBACK", nullptr);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPortTargetsKey);
  }
  // Gives an empty string when the library has not written a log yet.
  std::string Log() const {
    std::ifstream in(Narrow(log_));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Must stay declared before log_, whose initializer uses it.
  pellark_test::TempFolder folder_;
  std::wstring log_ = folder_.File(L"standin.log");
};

TEST_F(TargetsTest, FirstUseCreatesTheRecordAndTheModelWritesItsDefaults) {
  int kind = -1;
  std::wstring path;
  int created = -1;
  // An assertion that ends the test, because the checks below read the record at this path.
  ASSERT_EQ(EnsureMonitoringTarget(kTestPrinterF, L"FILE:", kTestModel4W, kind, path, &created), 0);
  EXPECT_EQ(kind, kTargetByPrinter);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(path, Record(kPrinterBase, 0));
  CRegistryKey record(HKEY_CURRENT_USER, path.c_str(), false);
  EXPECT_EQ(record.QueryString(L"Name", L""), kTestPrinterF);
  EXPECT_EQ(record.QueryDwordOr(L"Setting"), 0);
  EXPECT_EQ(record.QueryDwordOr(L"Timer"), 10);
  // Comparing the whole log also proves that the export ran exactly once. The driver name was not
  // passed in; CreateMonitoringTarget looked it up from the printer.
  EXPECT_EQ(Log(),
            "PrSetRegDefaultValue printer=Test Printer F driver=RKV Test Driver 4 port=FILE: model=RKV-T400 "
            "datfile=(null)\n");

  // Found again, in other letter case; nothing is made or written.
  std::wstring again;
  EXPECT_EQ(EnsureMonitoringTarget(L"TEST PRINTER f", L"FILE:", kTestModel4W, kind, again, &created), 0);
  // Still 1 from the first call, so this shows that the function resets it.
  EXPECT_EQ(created, 0);
  EXPECT_EQ(again, path);
  EXPECT_EQ(GetTargetPrnKey(kTestPrinterF, kTargetByPrinter, again), 0);
  const std::string log = Log();
  // The first and last occurrence coincide, so the second lookup added no further call.
  EXPECT_EQ(log.find("PrSetRegDefaultValue"), log.rfind("PrSetRegDefaultValue")) << log;
}

TEST_F(TargetsTest, PortRecordsWhenThePrinterNameIsEmpty) {
  int kind = -1;
  std::wstring path;
  int created = -1;
  // No printer: no driver, so no per-model library; the record stays.
  EXPECT_EQ(EnsureMonitoringTarget(L"", L"USB001", kTestModel4W, kind, path, &created), 4);
  EXPECT_EQ(kind, kTargetByPort);
  // The record was made, yet `created` stays 0 because it is set when the whole creation succeeds,
  // and here the library step failed with 4.
  EXPECT_EQ(created, 0);
  std::wstring found;
  EXPECT_EQ(GetTargetPrnKey(L"usb001", kTargetByPort, found), 0);
  EXPECT_EQ(found, Record(kPortBase, 0));
  EXPECT_EQ(GetTargetPrnKey(L"USB001", kTargetByPrinter, found), 4);  // no printer records at all
  // The path found for the port was still in this variable; a failed lookup clears it.
  EXPECT_EQ(found, L"");
}

TEST_F(TargetsTest, LookupWithoutBaseKeyAndNewRecordsTakeTheFirstFreeIndex) {
  std::wstring path;
  EXPECT_EQ(GetTargetPrnKey(kTestPrinterA, kTargetByPrinter, path), 4);
  PutRecord(kPrinterBase, 0, L"One");
  PutRecord(kPrinterBase, 2, L"Three");
  // The base key exists now, so the same lookup gives 1 (no match) instead of 4.
  EXPECT_EQ(GetTargetPrnKey(kTestPrinterA, kTargetByPrinter, path), 1);
  // Indexes 0 and 2 are taken, so the first new record fills the gap at 1 and the next one goes
  // behind the last, at 3.
  EXPECT_EQ(CreateMonitoringTargetKey(L"Two", kTargetByPrinter, path), 0);
  EXPECT_EQ(path, Record(kPrinterBase, 1));
  EXPECT_EQ(CreateMonitoringTargetKey(L"Four", kTargetByPrinter, path), 0);
  EXPECT_EQ(path, Record(kPrinterBase, 3));
  EXPECT_EQ(GetTargetPrnKey(L"three", kTargetByPrinter, path), 0);
  EXPECT_EQ(path, Record(kPrinterBase, 2));
}

// Answers by name: "Gone..." is gone, "Unreachable..." cannot be asked.
class FakePresence : public PrinterPresenceSource {
 public:
  PrinterPresence Query(const std::wstring& printer) override {
    // Counts the queries per name, which lets a test tell a record that was skipped from one that
    // was asked about twice.
    ++asked[printer];
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    if (printer.rfind(L"Gone", 0) == 0) return PrinterPresence::kGone;
    if (printer.rfind(L"Unreachable", 0) == 0) return PrinterPresence::kUnknown;
    return PrinterPresence::kPresent;
  }
  std::map<std::wstring, int> asked;
};

// Removing "Gone 1" moves "Gone 2" to the position just visited. A walk that stepped on would miss
// it, and one that started over would ask about "Kept" more than once.
TEST_F(TargetsTest, CleanUpRemovesOnlyRecordsWhosePrinterIsGone) {
  PutRecord(kPrinterBase, 0, L"Gone 1");
  PutRecord(kPrinterBase, 1, L"Gone 2");  // right behind a removed one
  PutRecord(kPrinterBase, 2, L"Unreachable Server Printer");
  PutRecord(kPrinterBase, 3, nullptr);  // no name
  PutRecord(kPrinterBase, 4, L"Kept");
  PutRecord(kPortBase, 0, nullptr);
  PutRecord(kPortBase, 1, L"LPT9:");  // ports are never asked for
  FakePresence presence;
  {
    // The inner block limits the replacement to this one call.
    common::SeamSlot<PrinterPresenceSource>::Override use(PrinterPresenceSeam(), presence);
    EXPECT_EQ(CleanMonitoringTargets(), 0);
  }
  EXPECT_FALSE(Exists(Record(kPrinterBase, 0)));
  EXPECT_FALSE(Exists(Record(kPrinterBase, 1)));
  EXPECT_TRUE(Exists(Record(kPrinterBase, 2)));
  EXPECT_FALSE(Exists(Record(kPrinterBase, 3)));
  EXPECT_TRUE(Exists(Record(kPrinterBase, 4)));
  EXPECT_FALSE(Exists(Record(kPortBase, 0)));
  EXPECT_TRUE(Exists(Record(kPortBase, 1)));
  // Indexing adds a zero entry for a name that was not asked about, so a missed record fails here
  // as 0 against 1.
  EXPECT_EQ(presence.asked[L"Gone 2"], 1);
  EXPECT_EQ(presence.asked[L"Kept"], 1);
  // Uses count because indexing would insert the very name whose absence is checked.
  EXPECT_EQ(presence.asked.count(L"LPT9:"), 0u);
}

// While it lives, a key below HKEY_CURRENT_USER that nobody may delete; at
// its end everyone may do anything with the key again, so the test's
// clean-up can remove it.
class UndeletableKey {
 public:
  // Denies the delete right to everyone, then grants full key access. The deny entry comes first
  // so that it takes effect. The right to change the access list stays granted, which the
  // destructor needs to lift the ban.
  explicit UndeletableKey(const std::wstring& path) : path_(path) { Apply(L"D:(D;;SD;;;WD)(A;;KA;;;WD)"); }
  ~UndeletableKey() { Apply(L"D:(A;;KA;;;WD)"); }
  // A copy would lift the ban when it is destroyed, while the first object is still meant to hold
  // it.
  UndeletableKey(const UndeletableKey&) = delete;
  UndeletableKey& operator=(const UndeletableKey&) = delete;
  bool applied() const { return applied_; }

 private:
  void Apply(const wchar_t* sddl) {
    // Cleared first, so a failure at any step below reads as not applied.
    applied_ = false;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &sd, nullptr)) return;
    HKEY key = nullptr;
    // Asks for no more than the right to change the access list, as the denied delete right would
    // make a request for full access fail.
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, WRITE_DAC, &key) == ERROR_SUCCESS) {
      applied_ = ::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd) == ERROR_SUCCESS;
      ::RegCloseKey(key);
    }
    ::LocalFree(sd);
  }
  std::wstring path_;
  bool applied_ = false;
};

// DeleteTree opens each key with full access, which includes the delete right. The open of
// "Notify" is therefore refused, and the failure travels up before the record itself is touched.
TEST_F(TargetsTest, ARecordThatCannotBeRemovedIsLeftMarked) {
  PutRecord(kPrinterBase, 0, L"Gone 1");
  // Without the port base key the clean-up would return -1 and hide the result checked below.
  CRegistryKey ports(HKEY_CURRENT_USER, kPortTargetsKey, true);  // both walks can run
  // Its Notify key cannot go, so neither can the record.
  UndeletableKey notify(Record(kPrinterBase, 0) + L"\\Notify");
  // If the access list was not set, the record would simply be deleted and the test would prove
  // nothing.
  ASSERT_TRUE(notify.applied());
  FakePresence presence;
  {
    common::SeamSlot<PrinterPresenceSource>::Override use(PrinterPresenceSeam(), presence);
    // Still 0: the sweep steps over a record it cannot delete and does not report it.
    EXPECT_EQ(CleanMonitoringTargets(), 0);
  }
  // Marked before the removal was tried, as anyone reading it meanwhile saw it.
  CRegistryKey record(HKEY_CURRENT_USER, Record(kPrinterBase, 0).c_str(), false);
  ASSERT_TRUE(record.IsOpen());
  EXPECT_EQ(record.QueryDwordOr(L"Setting"), 255);
}

TEST_F(TargetsTest, CleanUpAgainstTheSpooler) {
  PutRecord(kPrinterBase, 0, L"No Such Printer");
  PutRecord(kPrinterBase, 1, kTestPrinterA);
  PutRecord(kPrinterBase, 2, kTestPrinterC);
  // The printer records are swept before the missing port key is noticed, so the removals checked
  // below have taken place despite the -1.
  EXPECT_EQ(CleanMonitoringTargets(), -1);  // no port base key
  EXPECT_FALSE(Exists(Record(kPrinterBase, 0)));
  EXPECT_TRUE(Exists(Record(kPrinterBase, 1)));
  // This printer has monitoring switched off in its printer data, as PrinterDataSwitch shows; that
  // has no bearing on whether its record is kept.
  EXPECT_TRUE(Exists(Record(kPrinterBase, 2)));
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey);
  // Now the printer base key is missing as well, so the first walk already fails.
  EXPECT_EQ(CleanMonitoringTargets(), -1);
}

TEST_F(TargetsTest, FiveHundredRecordsAreWalkedWhole) {
  // Fills indexes 0 to 498. The lookup must reach the last of them, and the new record must pass
  // all 499 before it finds index 499 free.
  for (int i = 0; i < 499; ++i) PutRecord(kPrinterBase, i, (L"Kept " + std::to_wstring(i)).c_str());
  std::wstring path;
  EXPECT_EQ(GetTargetPrnKey(L"kept 498", kTargetByPrinter, path), 0);
  EXPECT_EQ(path, Record(kPrinterBase, 498));
  EXPECT_EQ(CreateMonitoringTargetKey(L"Last", kTargetByPrinter, path), 0);
  EXPECT_EQ(path, Record(kPrinterBase, 499));
}

// Each row fails after the key was made, so the lookup afterwards must find the record at the path
// that the failed call returned.
TEST_F(TargetsTest, PerModelLibraryFailuresLeaveTheRecord) {
  struct Row {
    const char* name;
    const wchar_t* printer;
    const wchar_t* model;
    int expected;
  } rows[] = {
      {"library missing", kTestPrinterA, kTestModelW, 4},
      {"library without PrSetRegDefaultValue", kTestPrinterD, kTestModel2W, 5},
      {"no install folder", kTestPrinterE, kTestModel3W, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::wstring path;
    EXPECT_EQ(CreateMonitoringTarget(row.printer, L"FILE:", row.model, kTargetByPrinter, path), row.expected);
    std::wstring found;
    EXPECT_EQ(GetTargetPrnKey(row.printer, kTargetByPrinter, found), 0);
    EXPECT_EQ(found, path);
  }
  ::SetEnvironmentVariableW(L"STANDIN_PRN_RESULT", L"7");
  std::wstring path;
  // The export's own result is handed back unchanged, so a code such as 7 can reach the caller
  // beside the function's own 1, 4 and 5.
  EXPECT_EQ(CreateMonitoringTarget(kTestPrinterF, L"FILE:", kTestModel4W, kTargetByPrinter, path), 7);
  ::SetEnvironmentVariableW(L"STANDIN_PRN_RESULT", nullptr);
}

// Starts at -1 so that a callback that did not run cannot pass for a nested call that returned 0.
int g_nestedResult = -1;
// A plain function without arguments, as its bare address is all that reaches the library.
void Reenter() {
  std::wstring path;
  g_nestedResult = CreateMonitoringTarget(kTestPrinterF, L"FILE:", kTestModel4W, kTargetByPrinter, path);
}

// The address travels as hexadecimal text in an environment variable, and the library calls it
// from inside the defaults export. The nested create then finds the thread's flag set, makes its
// own record and returns 0 before any library is loaded.
TEST_F(TargetsTest, ReentryFromTheDefaultsExportDoesNotLoadTheLibraryAgain) {
  wchar_t address[32];
  std::swprintf(address, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&Reenter)));
  ::SetEnvironmentVariableW(L"STANDIN_PRN_CALLBACK", address);
  std::wstring path;
  EXPECT_EQ(CreateMonitoringTarget(kTestPrinterF, L"FILE:", kTestModel4W, kTargetByPrinter, path), 0);
  EXPECT_EQ(g_nestedResult, 0);
  const std::string log = Log();
  // One occurrence in the log means that the nested call did not reach the export.
  EXPECT_EQ(log.find("PrSetRegDefaultValue"), log.rfind("PrSetRegDefaultValue")) << log;
  // The guard ends with the outer call: the next one loads the library.
  ::SetEnvironmentVariableW(L"STANDIN_PRN_CALLBACK", nullptr);
  EXPECT_EQ(CreateMonitoringTarget(kTestPrinterF, L"FILE:", kTestModel4W, kTargetByPrinter, path), 0);
  // First and last occurrence now differ, so the export has run a second time.
  EXPECT_NE(Log().find("PrSetRegDefaultValue"), Log().rfind("PrSetRegDefaultValue"));
}

TEST_F(TargetsTest, NotificationItemsAreSeededOnce) {
  pellark_test::TempFolder folder;
  const std::wstring file = folder.File(L"PROFILE.INI");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // profile functions read it. ITEMNUM and ITEMS do not count as items; ITEM001, XITEM002 and
  // ITEM003 use up the limit of 3 before ITEM004 is reached.
  std::ofstream(Narrow(file)) << "[RKV-T400]\nITEMNUM=3\nITEM001=1\nXITEM002=0\nITEMS=9\nITEM003=5\nITEM004=7\n"
                              << "[EMPTY]\nPrnDll=X.DLL\n";
  const std::wstring record = Record(kPrinterBase, 0);
  EXPECT_EQ(SeedNotifyItemValues(record, kTestModel4W, file), 1);
  CRegistryKey notify(HKEY_CURRENT_USER, (record + L"\\Notify").c_str(), false);
  EXPECT_EQ(notify.QueryDwordOr(L"001"), 1);
  EXPECT_EQ(notify.QueryDwordOr(L"002"), 0);
  EXPECT_EQ(notify.QueryDwordOr(L"003"), 5);
  EXPECT_EQ(notify.QueryDwordOr(L"004"), -1);  // beyond ITEMNUM

  // An existing key keeps its values and gains the missing ones.
  {
    CRegistryKey edit(HKEY_CURRENT_USER, (record + L"\\Notify").c_str(), false, KEY_ALL_ACCESS);
    // The profile says 0 for this item, so a 9 that survives shows that stored values win over the
    // profile.
    edit.SetDword(L"002", 9);
    edit.DeleteValue(L"003");
  }
  EXPECT_EQ(SeedNotifyItemValues(record, kTestModel4W, file), 1);
  EXPECT_EQ(notify.QueryDwordOr(L"002"), 9);
  EXPECT_EQ(notify.QueryDwordOr(L"003"), 5);
  // The section has no ITEMNUM, which reads as 0 and ends the seeding.
  EXPECT_EQ(SeedNotifyItemValues(record, L"EMPTY", file), 0);

  // A section the profile API cannot give whole is not used.
  const std::wstring big = folder.File(L"BIG.INI");
  {
    std::ofstream out(Narrow(big));
    out << "[RKV-T400]\nITEMNUM=1\nITEM001=1\n";
    // Each line takes at least 94 characters with its terminator, so 400 of them come to 37600 or
    // more and overflow the 32767-character buffer. ITEMNUM can still be read, so it is the
    // section length that leads to the 0.
    for (int i = 0; i < 400; ++i) out << "K" << i << "=" << std::string(90, 'v') << "\n";
  }
  const std::wstring other = Record(kPrinterBase, 1);
  EXPECT_EQ(SeedNotifyItemValues(other, kTestModel4W, big), 0);
  // The -1 is the reader's fallback for an absent value: ITEM001 stands at the front of the
  // section, but nothing from a cut-off section is written.
  EXPECT_EQ(CRegistryKey(HKEY_CURRENT_USER, (other + L"\\Notify").c_str(), false).QueryDwordOr(L"001"), -1);
}

// A printer without the value and one that cannot be opened differ on purpose in the result: the
// first gives 0, the second 1. The empty name gives 0 before any attempt to open a printer.
TEST_F(TargetsTest, PrinterDataSwitch) {
  struct Row {
    const char* name;
    const wchar_t* printer;
    int expected;
  } rows[] = {
      {"value 0", kTestPrinterA, 0},  {"value 1: monitoring off", kTestPrinterC, 1},
      {"no value", kTestPrinterD, 0}, {"printer cannot be opened", L"No Such Printer", 1},
      {"empty name", L"", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IsRkvInvalid(row.printer), row.expected);
  }
}

}  // namespace
}  // namespace pellark
