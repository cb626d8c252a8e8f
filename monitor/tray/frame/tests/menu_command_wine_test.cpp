#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "monitor/core/launch/process_start.h"
#include "monitor/tray/frame/shell_open.h"
#include "monitor/tray/frame/tests/test_frame.h"
#include "testing/harness/chromel/stand_in_support.h"
#include "testing/harness/pellark/recording_starter.h"
#include "testing/harness/pellark/test_support.h"

namespace quillon {
namespace {

using chromel::testing_support::CallLog;
using quillon_test::BinFolder;
using quillon_test::MenuTestPrinter;

using pellark_test::RecordingStarter;

class RecordingShell : public ShellOpener {
 public:
  bool Open(const std::wstring& target, const std::wstring& arguments) override {
    opened.emplace_back(target, arguments);
    return true;
  }
  std::vector<std::pair<std::wstring, std::wstring>> opened;
};

// The file named after "/FU" in a command line, and its text as the started
// program reads it (UTF-16 with its terminating zero); the file is deleted.
struct CommandFile {
  std::wstring path;
  std::wstring text;
  bool terminated = false;
};
CommandFile TakeCommandFile(const std::wstring& commandLine) {
  CommandFile file;
  const size_t at = commandLine.find(L" /FU \"");
  // An empty command line has no match, so back() is not reached for it.
  if (at == std::wstring::npos || commandLine.back() != L'"') return file;
  // The marker is 6 characters long and the closing quote 1, hence 6 and 7. In "a.exe" /FU "C:\f"
  // the marker is at 7 of 18 characters, so 4 characters are taken from 13 on: C:\f.
  file.path = commandLine.substr(at + 6, commandLine.size() - at - 7);
  std::ifstream in(std::string(file.path.begin(), file.path.end()), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An open stream can keep Windows from deleting the file, so it is closed first.
  in.close();
  ::DeleteFileW(file.path.c_str());
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const wchar_t c = static_cast<wchar_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    // Only a zero in the last two bytes counts as the terminator. One found earlier goes into the
    // text, so the comparison with the expected text fails.
    if (c == L'\0' && i + 2 == bytes.size()) {
      file.terminated = true;
      break;
    }
    file.text.push_back(c);
  }
  return file;
}

// Gives the option, the value's length and the quoted value: /P and abc make /P3 "abc".
std::wstring Announced(const wchar_t* name, const std::wstring& value) {
  return std::wstring(name) + std::to_wstring(value.size()) + L" \"" + value + L"\"";
}

class TrayCommands : public ::testing::Test {
 protected:
  // Ids 925 and 955 both hold a bar, and 926 and 927 hold the same program in different letter
  // case, so each pair shows a rule from both sides. Id 934 has no value here, which the last row
  // of the first test relies on.
  TrayCommands()
      : printer_({{L"DriverUpdateName", L"C:\\Upd\\DrvUpd.exe"}, {L"K_SRUN", BinFolder() + L"standin_launch_logger.exe"}},
                 {{L"921", BinFolder() + L"standin_utility.dll /U2"},
                  {L"922", BinFolder() + L"standin_utility.dll /U5"},
                  {L"925", L"C:\\T\\tool.exe|/x y"},
                  {L"926", L"%sDRVUPD.EXE /s /n"},
                  {L"927", L"%sdrvupd.exe /s"},
                  {L"930", L"C:\\T\\tool.exe /a b"},
                  {L"931", L"C:\\T\\tool.exe"},
                  {L"932", L"\"C:\\Program Files\\T\\tool.exe\" /a"},
                  {L"933", L"C:\\T\\to\"ol.exe /a"},
                  {L"955", L"C:\\Doc\\guide.pdf|/x y"},
                  {L"956", L"C:\\Doc\\view.exe /p 2"}},
                 L"UTILITY=standin_utility.dll\r\n") {}

  // The lines a program's command file holds after its parameters.
  std::wstring PrinterLines() const {
    // The last line has no line end. The tests compare the whole file text, so the order of the
    // lines counts too.
    return Announced(L"/P", printer_.Printer()) + L"\n" + Announced(L"/M", quillon_test::kMenuTestModel) + L"\n" +
           Announced(L"/D", printer_.Driver()) + L"\n/O5 \"FILE:\"";
  }

  MenuTestPrinter printer_;
  RecordingStarter starter_;
  RecordingShell shell_;
  // Declared after the recorders they point to, the overrides are destroyed first and so do not
  // outlive them.
  common::SeamSlot<pellark::ProcessStarter>::Override useStarter_{pellark::ProcessStarterSeam(), starter_};
  common::SeamSlot<ShellOpener>::Override useShell_{ShellOpenSeam(), shell_};
};

TEST_F(TrayCommands, EachFormOfMenuValue) {
  ASSERT_TRUE(printer_.Ready());
  // A field left out of a row is an empty expectation that is still checked: id 922 must cause no
  // logged utility call, no shell request and no program start.
  struct Row {
    const char* what;
    int id;
    std::vector<std::string> utilityLog = {};                        // the stand-in's lines
    std::vector<std::pair<std::wstring, std::wstring>> opened = {};  // by the shell
    std::wstring program = {};                                       // started, quoted as given
    std::wstring fileText = {};                                      // its command file, "" for none
  };
  const std::string p = pellark_test::Narrow(printer_.Printer());
  const Row rows[] = {
      {"utility 2: head cleaning", 921, {"UtCleanHeadW printer=" + p + " t1= t2= t3= enter", "UtCleanHeadW exit"}},
      {"utility 5: looked up, never called", 922},
      {"driver update in capitals", 926, {}, {{L"C:\\Upd\\DRVUPD.EXE", L"/s /n"}}},
      {"driver update in lower case is a program", 927, {}, {}, L"\"%sdrvupd.exe\" /FU \"", L"/s\n" + PrinterLines()},
      {"program with parameters", 930, {}, {}, L"\"C:\\T\\tool.exe\" /FU \"", L"/a b\n" + PrinterLines()},
      {"program without blank", 931, {}, {}, L"\"C:\\T\\tool.exe\""},
      {"quoted program in a folder with a blank", 932, {}, {}, L"\"C:\\Program Files\\T\\tool.exe\" /FU \"",
       L"/a\n" + PrinterLines()},
      {"a quote inside the program is refused", 933},
      {"below 950 a bar is part of the program", 925, {}, {}, L"\"C:\\T\\tool.exe|/x\" /FU \"", L"y\n" + PrinterLines()},
      {"shell with a bar", 955, {}, {{L"C:\\Doc\\guide.pdf", L"/x y"}}},
      {"shell with a slash", 956, {}, {{L"C:\\Doc\\view.exe", L"/p 2"}}},
      {"no value", 934},
  };
  auto frame = quillon_test::MakeFrame(printer_);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CallLog log;
    starter_.lines.clear();
    shell_.opened.clear();
    frame->OnUniAux(row.id);
    // A utility call may still be running when OnUniAux returns, so messages are pumped until the
    // probe answers 1 or the time limit passes, before the log is read.
    ASSERT_TRUE(quillon_test::PumpUntil([&] { return frame->UtyCall().CheckUtyCall(kUtyCallProbe) == 1; }, 10000));
    EXPECT_EQ(log.Lines("Ut"), row.utilityLog);
    EXPECT_EQ(shell_.opened, row.opened);
    if (row.program.empty()) {
      EXPECT_TRUE(starter_.lines.empty());
      continue;
    }
    ASSERT_EQ(starter_.lines.size(), 1u);
    const std::wstring& line = starter_.lines[0];
    // The command file's path is not known beforehand, so only the part up to its opening quote is
    // compared.
    EXPECT_EQ(line.substr(0, row.program.size()), row.program);
    if (row.fileText.empty()) {
      EXPECT_EQ(line, row.program);
      continue;
    }
    const CommandFile file = TakeCommandFile(line);
    EXPECT_EQ(file.text, row.fileText);
    EXPECT_TRUE(file.terminated);
  }
  // The utility library is not kept loaded between calls.
  EXPECT_EQ(::GetModuleHandleW((BinFolder() + L"standin_utility.dll").c_str()), nullptr);
  frame->DestroyWindow();
}

TEST_F(TrayCommands, StatusWindowAndPreferencesStartTheStatusProgram) {
  ASSERT_TRUE(printer_.Ready());
  auto frame = quillon_test::MakeFrame(printer_);
  const std::wstring program = L"\"" + BinFolder() + L"standin_launch_logger.exe\" /FU \"";
  const std::wstring lines = Announced(L"/P", printer_.Printer()) + L"\n/O5 \"FILE:\"\n/M8 \"RKV-T200\"\n";
  struct Row {
    const char* what;
    UINT command;
    std::wstring text;
  } rows[] = {{"status window", IDM_TRAY_STATUS_WINDOW, lines}, {"preferences", IDM_TRAY_PREFERENCES, lines + L"/E"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    starter_.lines.clear();
    ::SendMessageW(frame->Window(), WM_COMMAND, row.command, 0);
    // SendMessageW returns after the window procedure has handled the command, so the start can be
    // checked without pumping messages.
    ASSERT_EQ(starter_.lines.size(), 1u);
    EXPECT_EQ(starter_.lines[0].substr(0, program.size()), program);
    const CommandFile file = TakeCommandFile(starter_.lines[0]);
    EXPECT_EQ(file.text, row.text);
    EXPECT_TRUE(file.terminated);
  }
  frame->DestroyWindow();
}

TEST_F(TrayCommands, StatusProgramThatDoesNotStartLeavesNoFile) {
  ASSERT_TRUE(printer_.Ready());
  auto frame = quillon_test::MakeFrame(printer_);
  // The starter now reports failure but still records the line it was given, and StartRKVExe has
  // to answer 0.
  starter_.answer = false;
  EXPECT_EQ(frame->StartRKVExe(BinFolder() + L"standin_launch_logger.exe", 0), 0);
  ASSERT_EQ(starter_.lines.size(), 1u);
  const CommandFile file = TakeCommandFile(starter_.lines[0]);
  EXPECT_FALSE(file.path.empty());
  EXPECT_EQ(::GetFileAttributesW(file.path.c_str()), INVALID_FILE_ATTRIBUTES);
  frame->DestroyWindow();
}

}  // namespace
}  // namespace quillon
