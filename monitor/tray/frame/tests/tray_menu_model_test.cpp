#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/tray/app/command_line_parser.h"
#include "monitor/tray/frame/tray_menu_model.h"

namespace quillon {
namespace {

// Which of `items` extra items get a separator before them.
std::vector<int32_t> SeparatorsBefore(const std::wstring& value, int32_t items) {
  SeparatorCursor cursor(ParseSeparatorPositions(value));
  std::vector<int32_t> before;
  for (int32_t count = 1; count <= items; ++count) {
    if (cursor.Before(count)) before.push_back(count);
  }
  return before;
}

TEST(TrayMenuRules, SeparatorPositions) {
  struct Row {
    const char* what;
    std::wstring value;
    std::vector<int32_t> before;
  } rows[] = {
      {"one position", L"2", {2}},
      {"ascending positions", L"1,3", {1, 3}},
      {"descending: the first unmet position stops the rest", L"3,1", {3}},
      {"a position never reached stops later ones", L"9,2", {}},
      {"an extreme number is left out and the next place is compared", L"2147483647,2", {2}},
      {"the smallest number is left out as well", L"-2147483648,2", {2}},
      {"empty", L"", {}},
      {"text reads as 0, never met", L"x,1", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(SeparatorsBefore(row.value, 5), row.before);
  }
}

TEST(TrayMenuRules, SeparatorPlacesStopAt79) {
  std::wstring value;
  for (int i = 0; i < 79; ++i) value += L"-1,";
  value += L"1";  // the 80th place is never read
  EXPECT_TRUE(SeparatorsBefore(value, 3).empty());
}

// The extra items' lines as text: the id, or "-" for a separator.
std::vector<std::wstring> Lines(const std::vector<ExtraMenuLine>& lines) {
  std::vector<std::wstring> out;
  for (const ExtraMenuLine& line : lines) out.push_back(line.separator ? L"-" : std::to_wstring(line.id));
  return out;
}

// Sources for ids 920 to 998: those in `withValue` have a Menu value, those
// in `withText` a text in the library (its id as text).
std::vector<ExtraItemSource> Sources(const std::vector<int32_t>& withValue, const std::vector<int32_t>& withText) {
  std::vector<ExtraItemSource> sources;
  for (int32_t id = kFirstExtraId; id <= kLastExtraId; ++id) {
    ExtraItemSource source;
    source.id = id;
    for (int32_t v : withValue) source.hasValue = source.hasValue || v == id;
    for (int32_t t : withText) {
      if (t == id) source.text = std::to_wstring(id);
    }
    sources.push_back(source);
  }
  return sources;
}

TEST(TrayMenuRules, ExtraItemLines) {
  const std::vector<int32_t> all = {920, 921, 925, 930, 931, 998};
  struct Row {
    const char* what;
    std::vector<int32_t> withValue;
    std::vector<int32_t> withText;
    int32_t inkOrderId;
    bool inkOrderOffered;
    std::wstring separators;
    std::vector<std::wstring> lines;
  } rows[] = {
      {"values in any order come ascending, a separator before the second", {930, 925, 931}, all, 0, false, L"2",
       {L"925", L"-", L"930", L"931"}},
      {"no value, no item", {925}, all, 0, false, L"", {L"925"}},
      {"no text, no item, and it is not counted", {920, 921, 930}, {920, 930}, 0, false, L"2", {L"920", L"-", L"930"}},
      {"the ink-order item without ordering is left out and not counted", {920, 925, 930}, all, 925, false, L"2",
       {L"920", L"-", L"930"}},
      {"the ink-order item with ordering", {920, 925, 930}, all, 925, true, L"2", {L"920", L"-", L"925", L"930"}},
      {"descending positions: only the first is met", {920, 921, 930}, all, 0, false, L"3,1",
       {L"920", L"921", L"-", L"930"}},
      {"a separator before the first item", {920, 921}, all, 0, false, L"1", {L"-", L"920", L"921"}},
      {"the last id is an item too", {998}, all, 0, false, L"", {L"998"}},
      {"nothing set", {}, all, 0, false, L"1", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::vector<ExtraMenuLine> lines =
        PlanExtraItems(Sources(row.withValue, row.withText), row.inkOrderId, row.inkOrderOffered, row.separators);
    EXPECT_EQ(Lines(lines), row.lines);
  }
}

TEST(TrayMenuRules, ExtraItemLinesCarryTheLibraryText) {
  std::vector<ExtraItemSource> sources = {{920, true, L"Nozzle Check"}, {921, false, L"Unused"}, {930, true, L"Guide"}};
  const std::vector<ExtraMenuLine> lines = PlanExtraItems(sources, 0, false, L"");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, L"Nozzle Check");
  EXPECT_EQ(lines[1].text, L"Guide");
}

TEST(TrayMenuRules, EmptyNameMatchesNothing) {
  EXPECT_FALSE(ContainsName(L"C:\\Tools\\Order.exe MENU", L""));
  EXPECT_TRUE(ContainsName(L"C:\\TOOLS\\ORDER.EXE MENU", L"ORDER.EXE"));
  EXPECT_EQ(FileNameAfterLastBackslash(L"Order.exe"), L"");
  EXPECT_EQ(FileNameAfterLastBackslash(L"C:\\Tools\\Order.exe"), L"ORDER.EXE");
}

TEST(TrayMenuRules, ShellItemForms) {
  struct Row {
    const char* what;
    std::wstring param;
    std::wstring target;
    std::wstring arguments;
  } rows[] = {
      {"vertical bar", L"C:\\Doc\\guide.pdf | /x y ", L"C:\\Doc\\guide.pdf", L"/x y"},
      {"bar before slash", L"prog.exe|/a/b", L"prog.exe", L"/a/b"},
      {"slash", L"prog.exe /q", L"prog.exe", L"/q"},
      {"alone", L"  http:x  ", L"http:x", L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const ShellTarget out = SplitShellParam(row.param);
    EXPECT_EQ(out.target, row.target);
    EXPECT_EQ(out.arguments, row.arguments);
  }
}

TEST(TrayMenuRules, DriverUpdateTakesFolderAsText) {
  struct Row {
    const char* what;
    std::wstring param;
    std::wstring folder;
    std::wstring target;
    std::wstring arguments;
  } rows[] = {
      {"folder and switches", L"%sUPD.EXE  /silent /m", L"C:\\Up\\", L"C:\\Up\\UPD.EXE", L"/silent /m"},
      {"a percent in the folder stays", L"%sUPD.EXE", L"C:\\100%d\\", L"C:\\100%d\\UPD.EXE", L""},
      {"other directives stay as written", L"%sUPD.EXE /n %d %s", L"C:\\", L"C:\\UPD.EXE", L"/n %d %s"},
      {"no placeholder", L"UPD.EXE", L"C:\\", L"UPD.EXE", L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const ShellTarget out = DriverUpdateCommand(row.param, row.folder);
    EXPECT_EQ(out.target, row.target);
    EXPECT_EQ(out.arguments, row.arguments);
  }
}

TEST(TrayMenuRules, ProgramItemForms) {
  struct Row {
    const char* what;
    std::wstring param;
    std::wstring program;
    std::wstring parameters;
    bool hasParameters;
    bool valid;
  } rows[] = {
      {"program and parameters", L"C:\\T\\tool.exe /a \"b\"", L"C:\\T\\tool.exe", L"/a \"b\"", true, true},
      {"program alone", L"C:\\T\\tool.exe", L"C:\\T\\tool.exe", L"", false, true},
      {"quoted program in a folder with a blank", L"\"C:\\Program Files\\T\\tool.exe\" /a",
       L"C:\\Program Files\\T\\tool.exe", L"/a", true, true},
      {"quoted program alone", L"\"C:\\Program Files\\tool.exe\"", L"C:\\Program Files\\tool.exe", L"", false, true},
      {"open quote", L"\"C:\\Program Files\\tool.exe /a", L"", L"", false, false},
      {"text glued to the closing quote", L"\"C:\\a.exe\"x /b", L"C:\\a.exe", L"", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const ProgramItem item = SplitProgramParam(row.param);
    EXPECT_EQ(item.valid, row.valid);
    if (!row.valid) continue;
    EXPECT_EQ(item.program, row.program);
    EXPECT_EQ(item.parameters, row.parameters);
    EXPECT_EQ(item.hasParameters, row.hasParameters);
  }
}

TEST(TrayMenuRules, CommandFilesAnnounceLengths) {
  EXPECT_EQ(StatusCommandText(L"Printer A", L"USB001", L"M1", false),
            L"/P9 \"Printer A\"\n/O6 \"USB001\"\n/M2 \"M1\"\n");
  EXPECT_EQ(StatusCommandText(L"Printer A", L"USB001", L"M1", true),
            L"/P9 \"Printer A\"\n/O6 \"USB001\"\n/M2 \"M1\"\n/E");
}

// The agent's own tokenizer reads each name back whole from a program's
// command file, however the name is spelled: quotes and switches inside a
// name stay in the name.
TEST(TrayMenuRules, ProgramCommandFileReadsBack) {
  const std::wstring names[] = {L"Printer A", L"A\" /R \"", L"\\\\srv\\q/x", L"x\"\n/D \"evil"};
  for (const std::wstring& printer : names) {
    SCOPED_TRACE(testing::PrintToString(std::string(printer.begin(), printer.end())));
    CCommandLineParser parser(ProgramCommandText(L"/x", printer, L"M1", L"Drv \"2\"", L"USB001"));
    std::vector<std::pair<std::wstring, std::wstring>> tokens;
    parser.ForEachToken([&](int result, const std::wstring& name, const std::wstring& value) {
      if (result >= 0) tokens.emplace_back(name, value);
      return true;
    });
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"x", L""}, {L"P", printer}, {L"M", L"M1"}, {L"D", L"Drv \"2\""}, {L"O", L"USB001"}};
    EXPECT_EQ(tokens, expected);
  }
}

}  // namespace
}  // namespace quillon
