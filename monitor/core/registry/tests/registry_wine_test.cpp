// The registry key class and the redirection binding under wine: real keys,
// the 32-bit view of HKEY_LOCAL_MACHINE, and the redirection stand-in found
// through the test printers' drivers.
#include <gtest/gtest.h>

#include <windows.h>

#include "common/platform/seam.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/datafile/os_version.h"
#include "monitor/core/registry/redir_library.h"
#include "monitor/core/registry/redir_locator.h"
#include "monitor/core/registry/redir_reg_key.h"
#include "monitor/core/registry/registry_key.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"

namespace pellark {
namespace {

// The name is appended as it is, so the folder has to end in a separator.
std::wstring Bin(const wchar_t* file) { return fixtures::ProgramFolder() + file; }

// A key below HKEY_CURRENT_USER\Software that the test owns.
class RegistryTest : public ::testing::Test {
 protected:
  // A fresh name for each test, so values left by one cannot be read by another.
  void SetUp() override { path_ = L"Software\\PellarkTest\\" + pellark_test::UniqueName(L"key"); }
  void TearDown() override {
    UnloadRegistryRedirection();
    UnbindRedir();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    ::RegDeleteTreeW(HKEY_CURRENT_USER, (L"TrovaskStandIn\\" + path_).c_str());
  }
  std::wstring path_;
};

TEST_F(RegistryTest, ValuesRoundTrip) {
  CRegistryKey key(HKEY_CURRENT_USER, path_.c_str(), true);
  ASSERT_TRUE(key.IsOpen());
  EXPECT_EQ(key.Access(), KEY_ALL_ACCESS);
  EXPECT_EQ(key.SetString(L"Text", L"hello"), 1);
  // The top bit is set, so a value that went through a signed type on the way would show.
  EXPECT_EQ(key.SetDword(L"Number", 0xFFFFFFFE), 1);
  // The zero in the middle shows that binary data is not cut short the way text is.
  const uint8_t bytes[] = {1, 2, 3, 0, 5};
  EXPECT_EQ(key.SetBinary(L"Blob", bytes, sizeof(bytes)), 1);

  EXPECT_EQ(key.QueryString(L"Text", L"def"), L"hello");
  EXPECT_EQ(key.QueryString(L"Missing", L"def"), L"def");
  EXPECT_EQ(key.QueryDword(L"Number", 7), 0xFFFFFFFEu);
  EXPECT_EQ(key.QueryDword(L"Missing", 7), 7u);
  EXPECT_EQ(key.QueryDwordOr(L"Missing"), -1);
  EXPECT_EQ(key.QueryValueSize(L"Blob"), sizeof(bytes));
  EXPECT_EQ(key.QueryValueSize(L"Missing"), 0u);
  EXPECT_EQ(key.QueryBinary(L"Blob"), std::vector<uint8_t>(bytes, bytes + sizeof(bytes)));
  EXPECT_TRUE(key.QueryBinary(L"Missing").empty());
  // A given size too small for the text reads as missing.
  EXPECT_EQ(key.QueryString(L"Text", L"def", 4), L"def");
  // 12 bytes is the exact size of "hello" with its terminator, (5 + 1) * 2; the 4 above hold two
  // characters, and the value is refused rather than cut.
  EXPECT_EQ(key.QueryString(L"Text", L"def", 12), L"hello");
  EXPECT_EQ(key.EnumValue(0).empty(), false);
  // Three values were stored, at indexes 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(key.EnumValue(3), L"");
  EXPECT_EQ(key.DeleteValue(L"Text"), 1);
  // The second delete finds nothing and reports 0.
  EXPECT_EQ(key.DeleteValue(L"Text"), 0);
}

TEST_F(RegistryTest, TextIsStoredWithItsTerminator) {
  CRegistryKey key(HKEY_CURRENT_USER, path_.c_str(), true);
  // The empty text: after any other the registry itself would add a
  // terminator left out of the count.
  ASSERT_EQ(key.SetString(L"Text", L""), 1);
  // As any other reader of the registry sees the value.
  DWORD type = 0;
  // Filled with x, so that the zero checked below can only have come from the stored value.
  wchar_t data[4] = {L'x', L'x', L'x', L'x'};
  DWORD size = sizeof(data);
  ASSERT_EQ(::RegQueryValueExW(key.Handle(), L"Text", nullptr, &type, reinterpret_cast<LPBYTE>(data), &size), 0);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // Two bytes: the terminator was counted even though the text is empty.
  EXPECT_EQ(size, sizeof(wchar_t));
  EXPECT_EQ(data[0], L'\0');
}

TEST_F(RegistryTest, TextValueWithoutTerminatorEndsAtTheData) {
  CRegistryKey key(HKEY_CURRENT_USER, path_.c_str(), true);
  // Stored past the class, since SetString always adds a terminator. The read buffer is 6 / 2 + 2
  // = 5 characters, so at least two zeros follow the data.
  const wchar_t raw[3] = {L'a', L'b', L'c'};  // no terminator stored
  ASSERT_EQ(::RegSetValueExW(key.Handle(), L"Raw", 0, REG_SZ, reinterpret_cast<const BYTE*>(raw), sizeof(raw)), 0);
  EXPECT_EQ(key.QueryString(L"Raw", L""), L"abc");
}

TEST_F(RegistryTest, ClosedKeyGivesClosedResults) {
  // Opened without `create` at a path that was never made, which leaves the object closed; each
  // call below must then give its closed-key result without touching the registry.
  CRegistryKey key(HKEY_CURRENT_USER, (path_ + L"\\absent").c_str(), false);
  EXPECT_FALSE(key.IsOpen());
  EXPECT_EQ(key.QueryString(L"x", L"d"), L"d");
  EXPECT_EQ(key.QueryDword(L"x", 3), 3u);
  EXPECT_EQ(key.QueryDwordOr(L"x"), -1);
  EXPECT_EQ(key.SetDword(L"x", 1), 0);
  EXPECT_EQ(key.SetString(L"x", L"y"), 0);
  EXPECT_TRUE(key.QueryBinary(L"x").empty());
  EXPECT_EQ(key.EnumKey(0), L"");
  EXPECT_EQ(key.RecurseDeleteKey(L"x"), 0);
}

TEST_F(RegistryTest, CreateTellsNewFromExisting) {
  CRegistryKey key;
  EXPECT_EQ(key.Create(HKEY_CURRENT_USER, path_.c_str(), nullptr, KEY_ALL_ACCESS), 1);
  EXPECT_TRUE(key.IsOpen());
  CRegistryKey again;
  // 0 here means that the key was already there, not that the call failed; that is why the open
  // flag is checked as well.
  EXPECT_EQ(again.Create(HKEY_CURRENT_USER, path_.c_str(), nullptr, KEY_ALL_ACCESS), 0);
  EXPECT_TRUE(again.IsOpen());
}

TEST_F(RegistryTest, RecurseDeleteKeyThreeLevelsDeep) {
  CRegistryKey root(HKEY_CURRENT_USER, path_.c_str(), true);
  // Creating a path also creates the missing keys above it, so three calls build the whole tree: a
  // with b and b2, c below b, and x beside a.
  for (const wchar_t* sub : {L"tree\\a\\b\\c", L"tree\\a\\b2", L"tree\\x"}) {
    CRegistryKey k(HKEY_CURRENT_USER, (path_ + L"\\" + sub).c_str(), true);
    k.SetDword(L"v", 1);
  }
  CRegistryKey tree(HKEY_CURRENT_USER, (path_ + L"\\tree").c_str(), false);
  // Closed again, so the test holds no handle on the tree when it is deleted.
  tree.Close();
  {
    CRegistryKey level(HKEY_CURRENT_USER, (path_ + L"\\tree").c_str(), true);
    // A value at the top of the tree: values do not have to be removed before their key.
    level.SetString(L"top", L"t");
  }
  std::wstring cls;
  // "tree" is the only subkey of the test's key, hence index 0.
  EXPECT_EQ(root.EnumKey(0, &cls), L"tree");
  // Works from the bottom up: c goes before b, b and b2 before a, and a and x before the tree
  // itself.
  EXPECT_EQ(root.RecurseDeleteKey(L"tree"), 1);
  CRegistryKey gone(HKEY_CURRENT_USER, (path_ + L"\\tree").c_str(), false);
  EXPECT_FALSE(gone.IsOpen());
}

// Keys below HKEY_LOCAL_MACHINE sit where the 32-bit library keeps them.
TEST_F(RegistryTest, MachineKeysUseThe32BitView) {
  // This key lies outside the path that TearDown cleans, so the test deletes it itself at the end.
  const std::wstring name = pellark_test::UniqueName(L"PellarkView");
  const std::wstring path = L"Software\\" + name;
  {
    CRegistryKey key(HKEY_LOCAL_MACHINE, path.c_str(), true);
    ASSERT_TRUE(key.IsOpen());
    EXPECT_EQ(key.SetDword(L"Written", 42), 1);
  }
  // The 64-bit view shows the 32-bit keys under their real place, WOW6432Node, which proves where
  // the class wrote without relying on the class. The right to set values is for the write further
  // down.
  common::UniqueKey wow;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, (L"Software\\WOW6432Node\\" + name).c_str(), 0,
                            KEY_READ | KEY_SET_VALUE | KEY_WOW64_64KEY, wow.put()),
            0);
  DWORD value = 0;
  DWORD size = sizeof(value);
  EXPECT_EQ(::RegQueryValueExW(wow.get(), L"Written", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), 0);
  EXPECT_EQ(value, 42u);
  common::UniqueKey native;
  // The same path in the 64-bit view must not exist; otherwise the key was written to the wrong
  // side.
  EXPECT_NE(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, native.put()), 0);

  // And what a fixture puts in the 32-bit view is what the class reads.
  DWORD seven = 7;
  ASSERT_EQ(::RegSetValueExW(wow.get(), L"Written", 0, REG_DWORD, reinterpret_cast<BYTE*>(&seven), 4), 0);
  wow.reset();
  CRegistryKey reader(HKEY_LOCAL_MACHINE, path.c_str(), false);
  EXPECT_EQ(reader.QueryDword(L"Written", 0), 7u);
  reader.Close();
  // Full access is asked for because RecurseDeleteKey opens the child with the parent's mask, and
  // the default read access would not allow deleting. The mask also holds the 32-bit view flag,
  // which leads the delete to the right key.
  CRegistryKey parent(HKEY_LOCAL_MACHINE, L"Software", false, KEY_ALL_ACCESS);
  EXPECT_EQ(parent.RecurseDeleteKey(name.c_str()), 1);
}

// A value stored where only the stand-in looks: below "TrovaskStandIn\".
void PutRedirectedValue(const std::wstring& path, const wchar_t* text, DWORD number) {
  // Written with the plain class, so it works whether or not a redirection is bound.
  CRegistryKey key(HKEY_CURRENT_USER, (L"TrovaskStandIn\\" + path).c_str(), true);
  key.SetString(L"Where", text);
  key.SetDword(L"Number", number);
}

TEST_F(RegistryTest, ValueReadableOnlyThroughTheRedirection) {
  // The same value name gets a different text in each place, so the text that is read tells which
  // way the key went.
  PutRedirectedValue(path_, L"redirected", 5);
  { CRegistryKey plain(HKEY_CURRENT_USER, path_.c_str(), true); plain.SetString(L"Where", L"plain"); }

  ASSERT_EQ(LoadRegistryRedirection(kRedirByPath, Bin(L"trovask1.DLL").c_str()), 1);
  EXPECT_TRUE(RedirectionInUse());
  {
    // The inner block closes the key before the redirection is unloaded.
    CRedirRegKey key(HKEY_CURRENT_USER, path_.c_str(), false);
    ASSERT_TRUE(key.IsOpen());
    EXPECT_EQ(key.QueryStringValue(L"Where", L"def"), L"redirected");
    EXPECT_EQ(key.QueryStringValue(L"Where", L"def", 4), L"def");  // too small
    // "Number" exists only in the redirected place, so 5 cannot have come from the plain registry.
    EXPECT_EQ(key.QueryDwordValue(L"Number", 0), 5u);
    EXPECT_EQ(key.QueryDwordValue(L"Missing", 9), 9u);
    // The plain class never goes through the library.
    CRegistryKey plain(HKEY_CURRENT_USER, path_.c_str(), false);
    EXPECT_EQ(plain.QueryString(L"Where", L"def"), L"plain");
  }
  UnloadRegistryRedirection();
  EXPECT_FALSE(RedirectionInUse());
  // A key opened after the unload picks the plain registry, as the choice is made anew at each
  // open.
  CRedirRegKey after(HKEY_CURRENT_USER, path_.c_str(), false);
  EXPECT_EQ(after.QueryStringValue(L"Where", L"def"), L"plain");
}

TEST_F(RegistryTest, LocatedThroughPrinterDriverAndDataFile) {
  using namespace fixtures;
  ASSERT_EQ(LoadRegistryRedirection(kRedirByPrinter, kTestPrinterA), 1);
  const std::wstring first = RedirLocatedPath();
  EXPECT_NE(first.find(L"\\trovask1.DLL"), std::wstring::npos) << pellark_test::Narrow(first);
  // A second binding keeps the first library.
  EXPECT_EQ(LoadRegistryRedirection(kRedirByPrinter, kTestPrinterD), 1);
  EXPECT_EQ(RedirLocatedPath(), first);
  // Needed before the next load, which would otherwise succeed and still keep the first library.
  UnloadRegistryRedirection();

  // The second driver's data file names its library.
  ASSERT_EQ(LoadRegistryRedirection(kRedirByDriver, L"rkv test driver 2"), 1);
  const std::wstring second = RedirLocatedPath();
  EXPECT_NE(second.find(L"\\RKVREDIR.DLL"), std::wstring::npos) << pellark_test::Narrow(second);
  UnloadRegistryRedirection();

  // Builds the second data file's full path from the first library's folder: everything before the
  // last backslash, then the file name. The result must be the path found by driver name above.
  const std::wstring dataFile = first.substr(0, first.rfind(L'\\')) + L"\\" + kDriverDataFile2;
  ASSERT_EQ(LoadRegistryRedirection(kRedirByDataFile, dataFile.c_str()), 1);
  EXPECT_EQ(RedirLocatedPath(), second);
}

// The driver's data file as the spooler may name it, with or without its
// folder: a bare name lies in the driver directory, and the library it
// names there is the one found.
TEST_F(RegistryTest, LocatedFromTheDriversFiles) {
  pellark_test::TempFolder folder;
  const std::wstring dataFile = folder.File(L"RKVDRV7.INI");
  // Names a library other than the default, so the rows show whether the data file was really
  // read. The library files themselves are not created, as only the path is worked out.
  ASSERT_TRUE(::WritePrivateProfileStringW(L"User Mode Printer Driver Information", L"NVTRVK01", L"OTHER7.DLL",
                                           dataFile.c_str()));
  const std::wstring driver = folder.File(L"RKVDRV7.DLL");
  // In the last row the driver path has no folder, so the driver directory is empty and the
  // library name comes back bare, although the data file was found through its own folder.
  const struct {
    const char* name;
    const wchar_t* driverPath;
    const wchar_t* dataFile;
    std::wstring path;
  } rows[] = {
      {"a bare data-file name", driver.c_str(), L"RKVDRV7.INI", folder.File(L"OTHER7.DLL")},
      {"a data file with its folder", driver.c_str(), dataFile.c_str(), folder.File(L"OTHER7.DLL")},
      {"a bare name that is not there", driver.c_str(), L"RKVDRV8.INI", folder.File(L"trovask1.DLL")},
      {"no data file", driver.c_str(), nullptr, folder.File(L"trovask1.DLL")},
      {"no driver folder", L"RKVDRV7.DLL", dataFile.c_str(), L"OTHER7.DLL"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Both sides are narrowed so that a mismatch prints as readable text.
    EXPECT_EQ(pellark_test::Narrow(RedirPathFromDriverFiles(row.driverPath, row.dataFile)),
              pellark_test::Narrow(row.path));
  }
}

// The lookup type is a plain int, so that a row can pass a number which is no known type.
struct FailureRow {
  const char* name;
  int type;
  std::wstring argument;
};

TEST_F(RegistryTest, BindingFailures) {
  pellark_test::TempFolder folder;
  const FailureRow rows[] = {
      {"no library beside the data file", kRedirByDataFile, folder.File(L"RKVDRV9.INI")},
      {"no such printer", kRedirByPrinter, L"No Such Printer"},
      {"no such driver", kRedirByDriver, L"No Such Driver"},
      {"unknown lookup type", 5, Bin(L"trovask1.DLL")},
  };
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.name);
    // -1 is a failed lookup or load; it differs from 0, which an older system gives for leaving
    // redirection alone.
    EXPECT_EQ(LoadRegistryRedirection(row.type, row.argument.c_str()), -1);
    // Checked for each row, as a binding left over from one would hide the failure of the next.
    EXPECT_FALSE(RedirectionInUse());
  }
  EXPECT_EQ(BindRedirByPath(nullptr), 0);
}

// A library that lacks a wide ordinal is still in use, with an empty wide
// set: every redirected open fails with 12, so every read gives its default
// (the plain registry is not consulted either).
TEST_F(RegistryTest, LibraryWithoutAWideOrdinalGivesDefaults) {
  PutRedirectedValue(path_, L"redirected", 5);
  { CRegistryKey plain(HKEY_CURRENT_USER, path_.c_str(), true); plain.SetString(L"Where", L"plain"); }
  ASSERT_EQ(LoadRegistryRedirection(kRedirByPath, Bin(L"trovask1_nowide.dll").c_str()), 1);
  EXPECT_TRUE(RedirectionInUse());
  // The library is loaded even though its wide set is empty, so the failures below come from the
  // missing procedures.
  EXPECT_NE(::GetModuleHandleW(L"trovask1_nowide.dll"), nullptr);
  HKEY raw = nullptr;
  EXPECT_EQ(RedirOpenKey(HKEY_CURRENT_USER, path_.c_str(), KEY_READ, &raw), ERROR_INVALID_ACCESS);
  EXPECT_EQ(RedirCreateKey(HKEY_CURRENT_USER, path_.c_str(), KEY_READ, &raw), ERROR_INVALID_ACCESS);
  // The failed open lets go of the module, so this object holds no share of the library although
  // it lives on to the end of the test.
  CRedirRegKey key(HKEY_CURRENT_USER, path_.c_str(), false);
  EXPECT_FALSE(key.IsOpen());
  EXPECT_EQ(key.QueryStringValue(L"Where", L"def"), L"def");
  EXPECT_EQ(key.QueryDwordValue(L"Number", 9), 9u);
  UnloadRegistryRedirection();
  // The library is gone from the process while `key` is still in scope; a closed key that kept its
  // module would make this fail.
  EXPECT_EQ(::GetModuleHandleW(L"trovask1_nowide.dll"), nullptr);
}

// A library that lacks an 8-bit ordinal is in use with its wide set: keys
// open and read through it, and only their close fails with 12.
TEST_F(RegistryTest, LibraryWithoutAnAnsiOrdinalOpensAndReads) {
  PutRedirectedValue(path_, L"redirected", 5);
  ASSERT_EQ(LoadRegistryRedirection(kRedirByPath, Bin(L"trovask1_noansi.dll").c_str()), 1);
  EXPECT_TRUE(RedirectionInUse());
  // Declared outside the block, because the key object forgets its handle when it closes and the
  // test still has to close it.
  HKEY opened = nullptr;
  {
    CRedirRegKey key(HKEY_CURRENT_USER, path_.c_str(), false);
    ASSERT_TRUE(key.IsOpen());
    EXPECT_EQ(key.QueryStringValue(L"Where", L"def"), L"redirected");
    EXPECT_EQ(key.QueryDwordValue(L"Number", 0), 5u);
    opened = key.Handle();
    // This call leaves the handle open, and the destructor's own attempt at the end of the block
    // fails the same way.
    EXPECT_EQ(RedirCloseKey(opened), ERROR_INVALID_ACCESS);
  }
  // The stand-in's keys are real ones: the test closes what the library
  // could not.
  EXPECT_EQ(::RegCloseKey(opened), ERROR_SUCCESS);
  UnloadRegistryRedirection();
  // The key gave up its share of the library although its close failed, so the unload really frees
  // it.
  EXPECT_EQ(::GetModuleHandleW(L"trovask1_noansi.dll"), nullptr);
}

TEST_F(RegistryTest, UnboundProceduresAnswerInvalidAccess) {
  HKEY key = nullptr;
  // HKEY_CURRENT_USER\Software is there on any system, so the error comes from the missing binding
  // and not from a missing key.
  EXPECT_EQ(RedirOpenKey(HKEY_CURRENT_USER, L"Software", KEY_READ, &key), ERROR_INVALID_ACCESS);
  EXPECT_EQ(RedirCreateKey(HKEY_CURRENT_USER, L"Software", KEY_READ, &key), ERROR_INVALID_ACCESS);
  EXPECT_EQ(RedirCloseKey(HKEY_CURRENT_USER), ERROR_INVALID_ACCESS);
  DWORD size = 0;
  EXPECT_EQ(RedirQueryValue(HKEY_CURRENT_USER, L"x", nullptr, nullptr, &size), ERROR_INVALID_ACCESS);
}

TEST_F(RegistryTest, OlderSystemsUseThePlainRegistry) {
  OsVersion nt4;
  nt4.platformId = kPlatformNt;
  nt4.major = 4;
  nt4.valid = true;
  FixedOsVersion old(nt4);
  // Puts the made-up NT 4 version in place for the rest of the test. `old` is declared first and
  // so outlives the override that uses it.
  common::SeamSlot<OsVersionSource>::Override use(OsVersionSeam(), old);
  PutRedirectedValue(path_, L"redirected", 5);
  EXPECT_EQ(LoadRegistryRedirection(kRedirByPath, Bin(L"trovask1.DLL").c_str()), 0);
  EXPECT_FALSE(RedirectionInUse());
  CRedirRegKey key(HKEY_CURRENT_USER, path_.c_str(), true);
  // The key was just created in the plain registry and holds no values, so the default shows that
  // the redirected text was not reached.
  EXPECT_EQ(key.QueryStringValue(L"Where", L"def"), L"def");
}

TEST_F(RegistryTest, RedirectedCreateMakesTheKey) {
  ASSERT_EQ(LoadRegistryRedirection(kRedirByPath, Bin(L"trovask1.DLL").c_str()), 1);
  {
    // The block closes the key through the library before the redirection is unloaded.
    CRedirRegKey key(HKEY_CURRENT_USER, (path_ + L"\\made").c_str(), true);
    EXPECT_TRUE(key.IsOpen());
  }
  UnloadRegistryRedirection();
  // Looked up with the plain class after the unload, so the key must really exist at this path and
  // not just below "TrovaskStandIn\".
  CRegistryKey check(HKEY_CURRENT_USER, (path_ + L"\\made").c_str(), false);
  EXPECT_TRUE(check.IsOpen());
}

}  // namespace
}  // namespace pellark
