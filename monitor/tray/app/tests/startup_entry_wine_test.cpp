/*
 * Checks how CTrayIconApp removes an agent's start at logon: DeleteStartupReg deletes the Run
 * value, found by printer name or by command file, and DelOldIconRegFile deletes the command file
 * a value names. The DeleteStartupReg tests work on the user's real Run key, so they use unique
 * value names and remove what is left at the end. The DelOldIconRegFile test takes a scratch key
 * instead, but real files.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "monitor/core/launch/launch_param_file.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/tray/app/tests/agent_process.h"
#include "monitor/tray/app/tray_icon_app.h"
#include "testing/harness/pellark/test_support.h"

namespace quillon {
namespace {

// A key of the test's own that stands for the Run key in DelOldIconRegFile.
struct ScratchKey {
  std::wstring path = L"Software\\NAVIR\\RKV3Test\\" + pellark_test::UniqueName(L"run");
  ~ScratchKey() {
    pellark::CRegistryKey parent(HKEY_CURRENT_USER, L"Software\\NAVIR\\RKV3Test", false, KEY_ALL_ACCESS);
    // The delete is relative to the parent key, so only the part of the path behind the last
    // backslash is passed.
    parent.RecurseDeleteKey(path.substr(path.rfind(L'\\') + 1).c_str());
  }
};

using quillon_test::Exists;

// Creates an empty file, or empties an existing one. A failed ASSERT here leaves only this helper;
// the calling test goes on.
void Touch(const std::wstring& path) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ::CloseHandle(file);
}

// Asks for neither type nor data, so a value whose data is empty still counts as present.
bool HasValue(const std::wstring& name) {
  pellark::CRegistryKey run(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_READ);
  return ::RegQueryValueExW(run.Handle(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Both values hold the same data, which also contains the command file passed in, so only the name
// can tell them apart.
TEST(StartupEntryTest, ByPrinterNameDeletesThatValueOnly) {
  const std::wstring printer = pellark_test::UniqueName(L"Printer");
  const std::wstring other = pellark_test::UniqueName(L"Other");
  {
    pellark::CRegistryKey run(HKEY_CURRENT_USER, kRunKeyPath, true);
    run.SetString(printer.c_str(), L"agent /FU \"x\"");
    run.SetString(other.c_str(), L"agent /FU \"x\"");
  }
  EXPECT_EQ(CTrayIconApp::DeleteStartupReg(printer, L"x"), 1);
  EXPECT_FALSE(HasValue(printer));
  EXPECT_TRUE(HasValue(other));
  pellark::CRegistryKey(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_ALL_ACCESS).DeleteValue(other.c_str());
}

TEST(StartupEntryTest, ByCommandFileSkipsOtherProgramsValues) {
  const std::wstring file = L"C:\\temp\\" + pellark_test::UniqueName(L"K_S") + L".tmp";
  struct Value {
    const char* what;
    std::wstring name;
    std::wstring data;
    bool deleted;
  };
  // The three foreign values are written before the agent's, and none of them may stop the search
  // or match: not the empty one, not the one of 400 characters, and not the one where the path
  // runs on into ".bak", which a plain text search would take for a hit.
  std::vector<Value> values = {
      {"empty value of another program", pellark_test::UniqueName(L"a_empty"), L"", false},
      {"long value of another program", pellark_test::UniqueName(L"b_long"), std::wstring(400, L'x'), false},
      {"the path inside another program's text", pellark_test::UniqueName(L"c_mention"),
       L"viewer.exe " + file + L".bak", false},
      {"the agent's value", pellark_test::UniqueName(L"d_agent"), L"morvane.EXE /FU \"" + file + L"\" /EF \"HKCU\"",
       true},
  };
  {
    pellark::CRegistryKey run(HKEY_CURRENT_USER, kRunKeyPath, true);
    for (const Value& v : values) run.SetString(v.name.c_str(), v.data.c_str());
  }
  EXPECT_EQ(CTrayIconApp::DeleteStartupReg(L"", file), 1);
  pellark::CRegistryKey run(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_ALL_ACCESS);
  for (const Value& v : values) {
    SCOPED_TRACE(v.what);
    EXPECT_EQ(HasValue(v.name), !v.deleted);
    run.DeleteValue(v.name.c_str());
  }
  // With neither a printer name nor a command file there is nothing to look for, and the result is
  // 0.
  EXPECT_EQ(CTrayIconApp::DeleteStartupReg(L"", L""), 0);
}

// The file goes only if the value names it behind /F or /FU, it lies in the temporary folder, and
// its name is of the agent's kind. Each row that keeps its file fails just one of these
// conditions.
TEST(StartupEntryTest, OldCommandFileOfARunValue) {
  pellark_test::TempFolder folder;
  const std::wstring temp = pellark::TemporaryFolder();
  struct Row {
    const char* what;
    std::wstring file;
    std::wstring data;  // with %s where the file goes
    bool deleted;
  } rows[] = {
      {"the agent's command file", temp + pellark_test::UniqueName(L"K_Sold") + L".tmp",
       L"morvane.EXE /FU \"%s\" /EF \"HKCU\"", true},
      {"/F alone", temp + pellark_test::UniqueName(L"K_Sf") + L".tmp", L"morvane.EXE /F \"%s\"", true},
      {"a file outside the temporary folder", folder.File(L"K_Skept.tmp"), L"morvane.EXE /FU \"%s\"", false},
      {"another file of the temporary folder", temp + pellark_test::UniqueName(L"notes") + L".txt",
       L"morvane.EXE /FU \"%s\"", false},
      {"no /F", temp + pellark_test::UniqueName(L"K_Snof") + L".tmp", L"morvane.EXE \"%s\"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The file must exist beforehand, or its absence after the call would prove nothing.
    Touch(row.file);
    std::wstring data = row.data;
    // Each row's data has exactly one %s; without it, find gives npos and replace throws.
    data.replace(data.find(L"%s"), 2, row.file);
    ScratchKey key;
    pellark::CRegistryKey(HKEY_CURRENT_USER, key.path.c_str(), true).SetString(L"Printer", data.c_str());
    EXPECT_EQ(CTrayIconApp::DelOldIconRegFile(HKEY_CURRENT_USER, key.path.c_str(), L"Printer"), row.deleted ? 1 : 0);
    EXPECT_EQ(Exists(row.file), !row.deleted);
    ::DeleteFileW(row.file.c_str());
  }
}

}  // namespace
}  // namespace quillon
