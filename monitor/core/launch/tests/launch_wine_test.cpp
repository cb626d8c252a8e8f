// Parameter files, temporary files and process start under wine: the file
// on disk, the failures that leave nothing behind, and a started program
// (the stand-in logger) that receives the command line and the file.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "monitor/core/launch/launch_param_file.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/launch/temp_file.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

using pellark_test::Narrow;
using pellark_test::PathExists;
using pellark_test::ProgramFolder;
using pellark_test::ReadFileBytes;
using pellark_test::TempFolder;

// An empty port leaves out its whole /O line, while printer and model are written in both rows.
// The lines follow the formatter's order, not the order of setting: /R comes last although it is
// set before Create.
TEST(LaunchParamFileTest, CreateWritesTheSetSwitchesOnly) {
  struct Row {
    const char* name;
    const wchar_t* port;
    bool trayAgent;  // "/R" set before Create
    std::wstring text;
  } rows[] = {
      {"empty port", L"", false, L"/P \"Test Printer A\"\n/M \"RKV-T100\"\n"},
      {"port and the tray agent's flag", L"FILE:", true, L"/P \"Test Printer A\"\n/O \"FILE:\"\n/M \"RKV-T100\"\n/R\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LaunchParamFile file;
    // Set ahead of Create, which has to keep the switches already in Params and add its own three
    // values to them.
    file.Params().r = row.trayAgent ? 1 : 0;
    ASSERT_EQ(file.Create(L"Test Printer A", row.port, L"RKV-T100"), 1);
    // rfind with position 0 can match at the start only, so this is a test for the prefix.
    // FileName carries no folder.
    EXPECT_EQ(file.FileName().rfind(L"K_S", 0), 0u) << Narrow(file.FileName());
    EXPECT_EQ(file.Folder(), TemporaryFolder());
    EXPECT_EQ(ReadFileBytes(file.FullPath()), LaunchFileBytes(row.text));
    EXPECT_EQ(file.Remove(file.FileName()), 1);  // by its name in the temporary folder
    EXPECT_FALSE(PathExists(file.FullPath()));
  }
}

// The /P line would need 4 + 280 + 1 = 285 characters, beyond the 275 that the formatter accepts,
// so Create fails.
TEST(LaunchParamFileTest, TooLongALineLeavesNoFile) {
  LaunchParamFile file;
  EXPECT_EQ(file.Create(std::wstring(280, L'p'), L"", L"RKV-T100"), 0);
  // The name survives the failure. Without it the full path would name no particular file, and the
  // next check would prove nothing.
  ASSERT_FALSE(file.FileName().empty());
  EXPECT_FALSE(PathExists(file.FullPath()));
}

TEST(LaunchParamFileTest, RemoveByFullPathAndMissingFiles) {
  LaunchParamFile file;
  ASSERT_EQ(file.Create(L"P", L"", L"M"), 1);
  // Remove takes a full path as well as a bare name. Its result tells whether a file was deleted,
  // so the second call on the same path gives 0, as does an empty name.
  EXPECT_EQ(file.Remove(file.FullPath()), 1);
  EXPECT_EQ(file.Remove(file.FullPath()), 0);
  EXPECT_EQ(file.Remove(L""), 0);
  LaunchParamFile unnamed;
  // Write needs the name that Create chooses; on an object without one it gives 0.
  EXPECT_EQ(unnamed.Write(), 0);
}

TEST(TempFileTest, WriteMakesAFreshFileEachTime) {
  TempFile temp;
  const char data[] = "abc";
  DWORD written = 0;
  ASSERT_TRUE(temp.Write(data, 3, &written));
  EXPECT_EQ(written, 3u);
  // Copied, because the next Write replaces the object's name and the first file can then be
  // reached through this copy only.
  const std::wstring first = temp.FileName();
  EXPECT_EQ(ReadFileBytes(first), (std::vector<uint8_t>{'a', 'b', 'c'}));
  ASSERT_TRUE(temp.Write(data, 2, &written));
  EXPECT_NE(temp.FileName(), first);
  EXPECT_TRUE(PathExists(first));  // an earlier file stays
  EXPECT_EQ(temp.Delete(), 1);
  // Delete keeps the name, so the second call gets as far as looking for the file, finds none and
  // gives 0.
  EXPECT_EQ(temp.Delete(), 0);
  ::DeleteFileW(first.c_str());
  // The three refusals come before Write resets anything, so the object still holds the second
  // file's name until Reset clears it.
  EXPECT_FALSE(temp.Write(nullptr, 3, &written));
  EXPECT_FALSE(temp.Write(data, 0, &written));
  EXPECT_FALSE(temp.Write(data, 3, nullptr));
  temp.Reset();
  EXPECT_EQ(temp.FileName(), L"");
}

// Data whose last page cannot be read: the write stops short of the size
// asked for (or fails), and the half-written file is not left behind.
TEST(TempFileTest, AShortWriteFailsAndLeavesNoFile) {
  SYSTEM_INFO info = {};
  ::GetSystemInfo(&info);
  const DWORD page = info.dwPageSize;
  // Two pages in one allocation, so that the readable first page is followed directly by the one
  // that is closed below. With pages of 4096 bytes the write asks for 8192, of which 4096 can be
  // read.
  auto* data = static_cast<uint8_t*>(::VirtualAlloc(nullptr, 2 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(data, nullptr);
  std::memset(data, 'x', page);
  DWORD old = 0;
  ASSERT_TRUE(::VirtualProtect(data + page, page, PAGE_NOACCESS, &old));
  TempFile temp;
  DWORD written = 0;
  EXPECT_FALSE(temp.Write(data, 2 * page, &written));
  // Holds for both outcomes: a failed write that reports nothing and a write that stops after the
  // first page.
  EXPECT_LT(written, 2 * page);
  // The failed Write keeps the name, which lets the next line check that the file itself is gone.
  EXPECT_FALSE(temp.FileName().empty());
  EXPECT_FALSE(PathExists(temp.FileName())) << "the short file stayed";
  ::VirtualFree(data, 0, MEM_RELEASE);
}

TEST(ProcessStartTest, StartedProgramGetsItsQuotedPathAndTheFile) {
  // The program sits in a folder with a blank, where an unquoted path would
  // name a shorter program.
  TempFolder folder;
  const std::wstring programFolder = folder.File(L"with blank");
  ASSERT_TRUE(::CreateDirectoryW(programFolder.c_str(), nullptr));
  const std::wstring program = programFolder + L"\\logger.exe";
  ASSERT_TRUE(::CopyFileW((ProgramFolder() + L"standin_launch_logger.exe").c_str(), program.c_str(), FALSE));
  // The variable has to be set before the start, when the new process receives its environment.
  const std::wstring log = folder.File(L"launch.log");
  ::SetEnvironmentVariableW(L"LAUNCH_LOG", log.c_str());

  LaunchParamFile file;
  file.Params().r = 1;
  ASSERT_EQ(file.Create(L"Test Printer A", L"FILE:", L"RKV-T100"), 1);
  std::wstring commandLine;
  ASSERT_TRUE(BuildLaunchCommandLine(program, file.FullPath(), commandLine));
  EXPECT_EQ(commandLine, L"\"" + program + L"\" /FU \"" + file.FullPath() + L"\"");
  ASSERT_EQ(RunCommandLine(commandLine), 1);
  // RunCommandLine returns as soon as the process has started, so the log has to be waited for:
  // 1200 rounds of 50 ms, at most 60 seconds.
  for (int i = 0; i < 1200 && !PathExists(log); ++i) ::Sleep(50);  // a wine process's start
  ::SetEnvironmentVariableW(L"LAUNCH_LOG", nullptr);
  ASSERT_TRUE(PathExists(log));
  const std::vector<uint8_t> seen = ReadFileBytes(log);
  // The log holds raw UTF-16 code units, hence the division of the byte count by the size of
  // wchar_t.
  const std::wstring seenLine(reinterpret_cast<const wchar_t*>(seen.data()), seen.size() / sizeof(wchar_t));
  EXPECT_EQ(seenLine, commandLine);
  // The logger leaves a copy of the parameter file it was given next to its log. The original must
  // therefore exist until the program has read it, and is removed only after this comparison.
  EXPECT_EQ(ReadFileBytes(log + L".param"), ReadFileBytes(file.FullPath()));
  file.Remove(file.FullPath());
}

// A quote inside either name would end the quoted part early, so the line is refused and the old
// contents of `line` are cleared. A start that fails, for a missing program or an empty line,
// gives 0.
TEST(ProcessStartTest, CommandLinesRefuseQuotesAndMissingPrograms) {
  std::wstring line = L"stale";
  EXPECT_FALSE(BuildLaunchCommandLine(L"C:\\a\"b.exe", L"f", line));
  EXPECT_EQ(line, L"");
  EXPECT_FALSE(BuildLaunchCommandLine(L"C:\\a.exe", L"f\"", line));
  EXPECT_FALSE(BuildLaunchCommandLine(L"", L"f", line));
  EXPECT_EQ(RunCommandLine(L"\"C:\\no such folder\\nothing.exe\""), 0);
  EXPECT_EQ(RunCommandLine(L""), 0);
}

// Only the last dot counts, so the dot in the folder "a.b" does not matter. The match is on the
// beginning of the extension: ".chmx" passes, while ".ch" is too short.
TEST(HelpersTest, HtmlHelpNames) {
  struct Row {
    const wchar_t* name;
    int expected;
  } rows[] = {
      {L"GUIDE.CHM", 1}, {L"guide.chm", 1}, {L"a.b\\guide.chmx", 1}, {L"guide.hlp", 0},
      {L"guide", 0},     {L"guide.ch", 0},  {L".chm", 1},            {L"", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.name));
    EXPECT_EQ(IsHtmlHelpFile(row.name), row.expected);
  }
}

// Either the text or the caption is enough to turn the box. Null texts are allowed and count as
// not right to left, so the style comes back unchanged.
TEST(HelpersTest, RightToLeftTextsTurnTheMessageBox) {
  const wchar_t arabic[] = {0x0645, 0x0631, 0x062D, 0x0628, 0x0627, 0};
  const wchar_t hebrew[] = {0x05E9, 0x05DC, 0x05D5, 0x05DD, 0};
  struct Row {
    const char* name;
    const wchar_t* text;
    const wchar_t* caption;
    UINT style;
  } rows[] = {
      {"Arabic text", arabic, L"Caption", MB_OK | MB_RTLREADING | MB_RIGHT},
      {"Hebrew caption", L"Text", hebrew, MB_OK | MB_RTLREADING | MB_RIGHT},
      {"Latin", L"Text", L"Caption", MB_OK},
      {"null texts", nullptr, nullptr, MB_OK},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(RtlMessageBoxStyle(row.text, row.caption, MB_OK), row.style);
  }
  EXPECT_EQ(ContainsRtlText(arabic), 1);
  EXPECT_EQ(ContainsRtlText(L"abc"), 0);
}

TEST(HelpersTest, TextComparisonAndLength) {
  // The first 8 characters, up to and including the blank, differ only in case; the ninth compares
  // A with b.
  EXPECT_EQ(CompareAnsiText("Printer A", "PRINTER b", 8), 0);
  EXPECT_NE(CompareAnsiText("Printer A", "PRINTER b", 9), 0);
  EXPECT_EQ(CompareAnsiText("abc", "ab", 2), 0);
  // With a count of 3 the shorter text's end takes part, so the c makes the two differ.
  EXPECT_NE(CompareAnsiText("abc", "ab", 3), 0);
  size_t length = 99;
  // The terminator must fit too: four characters and it take exactly 10 bytes, while five
  // characters would need 12. The reported length leaves it out, hence 8.
  EXPECT_TRUE(StringByteLength(L"abcd", 10, length));
  EXPECT_EQ(length, 8u);
  EXPECT_FALSE(StringByteLength(L"abcde", 10, length));
  EXPECT_FALSE(StringByteLength(nullptr, 10, length));
  EXPECT_EQ(IsNtPlatform(), 1);
}

}  // namespace
}  // namespace pellark
