/*
 * Writes command files to disk, parses command lines that name them with /FU, and checks what
 * CTrayCommandLineInfo took over and which files are left afterwards. In these tests Parse returns
 * 1 when it got through and 0 when the named file could not be read. A file that was read is
 * deleted during Parse if it lies in the temporary folder under the agent's own kind of name and
 * no /EF is given. Tests that expect a file to stay therefore delete it themselves.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "monitor/core/launch/launch_param_file.h"
#include "monitor/tray/app/tests/agent_process.h"
#include "monitor/tray/app/tray_command_line_info.h"
#include "monitor/tray/entry/command_file.h"
#include "testing/harness/pellark/test_support.h"

namespace quillon {
namespace {

using quillon_test::Exists;
using quillon_test::WriteUtf16;

// A command file's name in the temporary folder, as the status library names them.
std::wstring TempName(const wchar_t* stem) { return pellark_test::UniqueName((std::wstring(L"K_S") + stem).c_str()); }

// The number after /P and /O is the value's length in characters: "Printer Q" has 9, "FILE:" has
// 5. /D and /M announce none, so their values end at the closing quote.
const wchar_t kPrinterSwitches[] = L"/P9 \"Printer Q\"\n/D \"Drv Q\"\n/O5 \"FILE:\"\n/M \"RKV-Q\"\n";

class CommandFileTest : public ::testing::Test {
 protected:
  std::wstring temp_ = pellark::TemporaryFolder();
};

TEST_F(CommandFileTest, OnlyACommandFileOnTheCommandLine) {
  const std::wstring path = temp_ + TempName(L"only") + L".tmp";
  WriteUtf16(path, kPrinterSwitches);
  CTrayCommandLineInfo info(L"/FU \"" + path + L"\"");
  EXPECT_EQ(info.Parse(), 1);
  EXPECT_EQ(info.m_szPrinterName, L"Printer Q");
  EXPECT_EQ(info.m_szDriverName, L"Drv Q");
  EXPECT_EQ(info.m_szPortName, L"FILE:");
  EXPECT_EQ(info.m_szModelID, L"RKV-Q");
  EXPECT_EQ(info.m_szCommandFile, path);
  EXPECT_FALSE(Exists(path));
}

TEST_F(CommandFileTest, BareNameIsLookedForInTheTemporaryFolder) {
  const std::wstring name = TempName(L"bare") + L".tmp";
  WriteUtf16(temp_ + name, kPrinterSwitches);
  CTrayCommandLineInfo info(L"/fu \"" + name + L"\"");
  EXPECT_EQ(info.Parse(), 1);
  EXPECT_EQ(info.m_szModelID, L"RKV-Q");
  EXPECT_EQ(info.m_szCommandFolder, temp_);
  EXPECT_FALSE(Exists(temp_ + name));
}

// The command line gives /M "cmdline" behind the /FU, yet the model of the inner file has to win.
// The outer file names the inner one without a folder, so the lookup in the temporary folder must
// work for nested names too.
TEST_F(CommandFileTest, NestedFilesAreReadAndDeleted) {
  const std::wstring inner = TempName(L"inner") + L".tmp";
  const std::wstring outer = temp_ + TempName(L"outer") + L".tmp";
  WriteUtf16(temp_ + inner, L"/M \"RKV-inner\"\n/I\n");
  WriteUtf16(outer, L"/P9 \"Printer Q\"\n/D \"Drv Q\"\n/O5 \"FILE:\"\n/FU \"" + inner + L"\"\n");
  CTrayCommandLineInfo info(L"/FU \"" + outer + L"\" /M \"cmdline\"");
  EXPECT_EQ(info.Parse(), 1);
  EXPECT_EQ(info.m_szPrinterName, L"Printer Q");
  EXPECT_EQ(info.m_szModelID, L"RKV-inner");
  EXPECT_EQ(info.m_fIconInstall, 1);
  EXPECT_FALSE(Exists(outer));
  EXPECT_FALSE(Exists(temp_ + inner));
}

// A repeated name is no failure: Parse still returns 1, and the /I that follows the reference back
// to the first file is still taken.
TEST_F(CommandFileTest, FilesNamingThemselvesOrEachOtherAreReadOnce) {
  const std::wstring a = temp_ + TempName(L"selfa") + L".tmp";
  const std::wstring b = temp_ + TempName(L"selfb") + L".tmp";
  WriteUtf16(a, std::wstring(kPrinterSwitches) + L"/FU \"" + b + L"\"\n");
  WriteUtf16(b, L"/FU \"" + a + L"\"\n/I\n");
  CTrayCommandLineInfo info(L"/FU \"" + a + L"\"");
  EXPECT_EQ(info.Parse(), 1);
  EXPECT_EQ(info.m_szModelID, L"RKV-Q");
  EXPECT_EQ(info.m_fIconInstall, 1);
  EXPECT_FALSE(Exists(a));
  EXPECT_FALSE(Exists(b));
}

// Each file sets /J to its own index and names the next file, so m_szJob tells the deepest file
// read. With a limit of 4 there would be six files: 0 to 3 are read and deleted, m_szJob is "3",
// and files 4 and 5 stay on disk. The chain holds no printer switches, so the command line
// supplies them.
TEST_F(CommandFileTest, DeepNestingStops) {
  std::vector<std::wstring> files;
  for (int i = 0; i < kMaxCommandFileDepth + 2; ++i) files.push_back(temp_ + TempName(L"deep") + L".tmp");
  for (size_t i = 0; i < files.size(); ++i) {
    std::wstring text = L"/J \"" + std::to_wstring(i) + L"\"\n";
    if (i + 1 < files.size()) text += L"/FU \"" + files[i + 1] + L"\"\n";
    WriteUtf16(files[i], text);
  }
  CTrayCommandLineInfo info(L"/FU \"" + files[0] + L"\" /P \"p\" /D \"d\" /O \"o\" /M \"m\"");
  EXPECT_EQ(info.Parse(), 1);
  EXPECT_EQ(info.m_szJob, std::to_wstring(kMaxCommandFileDepth - 1));
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Exists(files[i]), i >= static_cast<size_t>(kMaxCommandFileDepth));
    ::DeleteFileW(files[i].c_str());
  }
}

// /EF marks a start from a Run value, which names the same file again at the next logon, so the
// file must outlive the parse. The switch counts in the file as well as on the command line, and
// in lower case too.
TEST_F(CommandFileTest, OriginKeepsTheFile) {
  struct Row {
    const char* what;
    std::wstring commandLineTail;
    std::wstring fileTail;
    int32_t origin;
  } rows[] = {
      {"HKCU in the file", L"", L"/EF \"HKCU\"\n", kIconFromCurrentUser},
      {"HKLM on the command line", L" /EF \"hklm\"", L"", kIconFromAllUsers},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::wstring path = temp_ + TempName(L"ef") + L".tmp";
    WriteUtf16(path, kPrinterSwitches + row.fileTail);
    CTrayCommandLineInfo info(L"/FU \"" + path + L"\"" + row.commandLineTail);
    EXPECT_EQ(info.Parse(), 1);
    EXPECT_EQ(info.m_IconFrom, row.origin);
    EXPECT_TRUE(Exists(path));
    ::DeleteFileW(path.c_str());
  }
}

// Each path meets only one of the two conditions for deletion: the first has the right name in
// another folder, the second lies in the temporary folder under another name. Both are read, but
// neither Parse nor a direct DeleteCommandFile may remove them.
TEST_F(CommandFileTest, OnlyTheAgentsOwnFilesAreDeleted) {
  pellark_test::TempFolder folder;
  const std::wstring outside = folder.File(L"K_Soutside.tmp");
  const std::wstring otherName = temp_ + pellark_test::UniqueName(L"notes") + L".txt";
  for (const std::wstring& path : {outside, otherName}) {
    SCOPED_TRACE(pellark_test::Narrow(path));
    WriteUtf16(path, kPrinterSwitches);
    CTrayCommandLineInfo info(L"/FU \"" + path + L"\"");
    EXPECT_EQ(info.Parse(), 1);
    EXPECT_EQ(info.m_szModelID, L"RKV-Q");
    EXPECT_TRUE(Exists(path));
    EXPECT_FALSE(info.DeleteCommandFile(path));
    EXPECT_TRUE(Exists(path));
    ::DeleteFileW(path.c_str());
  }
}

TEST_F(CommandFileTest, UnreadableFileEndsTheParseAndKeepsTheCommandLine) {
  struct Row {
    const char* what;
    std::wstring name;
    size_t bytes;  // written first; 0: no file
  } rows[] = {
      {"missing", TempName(L"missing") + L".tmp", 0},
      {"larger than a command file can be", TempName(L"large") + L".tmp", kMaxCommandFileBytes + 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::wstring path = temp_ + row.name;
    // "/I " is 3 characters, so the text has bytes / 2 characters and the file is 2 bytes over the
    // limit. The /I stands in front so that reading even the beginning of the file would show in
    // m_fIconInstall.
    if (row.bytes) WriteUtf16(path, std::wstring(L"/I ") + std::wstring(row.bytes / 2 - 3, L' '));
    CTrayCommandLineInfo info(L"/P \"cmd\" /FU \"" + row.name + L"\"");
    EXPECT_EQ(info.Parse(), 0);
    EXPECT_EQ(info.m_szPrinterName, L"cmd");
    EXPECT_EQ(info.m_fIconInstall, 0);
    EXPECT_FALSE(Exists(path));  // deleted when it could be found
  }
}

TEST_F(CommandFileTest, LargestCommandFileIsRead) {
  const std::wstring path = temp_ + TempName(L"full") + L".tmp";
  std::wstring text = kPrinterSwitches;
  // The blanks leave room for the switches and 3 more characters, of which "/I" uses 2, so the
  // file comes to kMaxCommandFileBytes - 2 bytes. With /I at the very end, a text cut short would
  // lose it.
  text += std::wstring(kMaxCommandFileBytes / 2 - text.size() - 3, L' ') + L"/I";
  WriteUtf16(path, text);
  CTrayCommandLineInfo info(L"/FU \"" + path + L"\"");
  EXPECT_EQ(info.Parse(), 1);
  EXPECT_EQ(info.m_fIconInstall, 1);
}

}  // namespace
}  // namespace quillon
