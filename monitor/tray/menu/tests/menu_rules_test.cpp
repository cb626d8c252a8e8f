/*
 * Checks the text rules behind the tray menu without a window or a registry: where separators
 * fall, how an item's parameter splits into program and arguments, which names match and what a
 * command file says. Several cases are tables run row by row, with the row's description traced so
 * that a failure names it. The separator cases share a helper that counts items from 1, as the
 * menu builder does. The last command file case closes the circle by feeding generated text to the
 * agent's own parser.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/tray/app/command_line_parser.h"
#include "monitor/tray/menu/menu_rules.h"
#include "monitor/tray/utility/utility_rules.h"

namespace quillon {
namespace {

// Which of `items` extra items get a separator before them.
std::vector<int32_t> SeparatorsBefore(const std::wstring& value, int32_t items) {
  // One cursor serves all counts because it keeps its place in the list between calls; the counts
  // must therefore be asked in ascending order.
  SeparatorCursor cursor(ParseSeparatorPositions(value));
  std::vector<int32_t> before;
  for (int32_t count = 1; count <= items; ++count) {
    if (cursor.Before(count)) before.push_back(count);
  }
  return before;
}

// Each row runs five items. With "3,1" the cursor waits for 3 through items 1 and 2, meets it,
// then waits for 1 while items 4 and 5 go by, so a single separator results.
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

// An empty name must match nothing, although a plain substring search finds an empty string in any
// text; otherwise a driver without a program name would claim every menu item.
TEST(TrayMenuRules, EmptyNameMatchesNothing) {
  EXPECT_FALSE(ContainsName(L"C:\\Tools\\Order.exe MENU", L""));
  EXPECT_TRUE(ContainsName(L"C:\\TOOLS\\ORDER.EXE MENU", L"ORDER.EXE"));
  // A value without a backslash gives an empty name, not the whole text, so callers must be ready
  // for an empty result from a value that is set.
  EXPECT_EQ(FileNameAfterLastBackslash(L"Order.exe"), L"");
  EXPECT_EQ(FileNameAfterLastBackslash(L"C:\\Tools\\Order.exe"), L"ORDER.EXE");
}

// The bar takes precedence over the slash: "prog.exe|/a/b" is cut at the bar and both slashes stay
// in the arguments. A cut at a slash keeps that slash as part of the arguments, and blanks around
// both parts go.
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

// The folder goes in for the leading %s as plain text, not through a format call, so a %d in the
// folder or a second %s in the parameter comes through unchanged. The result is then split into
// target and arguments.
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
    // For a refused item only the valid flag is part of the rule; its other fields are not
    // compared, so no caller should read them.
    if (!row.valid) continue;
    EXPECT_EQ(item.program, row.program);
    EXPECT_EQ(item.parameters, row.parameters);
    EXPECT_EQ(item.hasParameters, row.hasParameters);
  }
}

TEST(TrayMenuRules, CommandFilesAnnounceLengths) {
  // The number after each switch letter is the length of the quoted text: "Printer A" has nine
  // characters, hence /P9. The last argument adds a closing /E without a line break.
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
    // The names are plain ASCII, so narrowing them character by character for the trace loses
    // nothing.
    SCOPED_TRACE(testing::PrintToString(std::string(printer.begin(), printer.end())));
    CCommandLineParser parser(ProgramCommandText(L"/x", printer, L"M1", L"Drv \"2\"", L"USB001"));
    std::vector<std::pair<std::wstring, std::wstring>> tokens;
    parser.ForEachToken([&](int result, const std::wstring& name, const std::wstring& value) {
      if (result >= 0) tokens.emplace_back(name, value);
      return true;
    });
    // The whole list is compared, so a switch that leaked out of a printer name, such as the /D
    // inside the fourth one, would show up as an extra or altered pair.
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"x", L""}, {L"P", printer}, {L"M", L"M1"}, {L"D", L"Drv \"2\""}, {L"O", L"USB001"}};
    EXPECT_EQ(tokens, expected);
  }
}

TEST(TrayUtilityRules, ParameterAndEntries) {
  std::wstring library;
  int32_t id = 0;
  ASSERT_TRUE(ParseUtilityParam(L"C:\\U\\util.dll /U2", library, id));
  EXPECT_EQ(library, L"C:\\U\\util.dll");
  EXPECT_EQ(id, 2);
  // The switch letter is case-sensitive: /U2 is accepted, /u2 refused.
  EXPECT_FALSE(ParseUtilityParam(L"C:\\U\\util.dll /u2", library, id));

  struct Row {
    int32_t id;
    const char* name;
    bool called;
  } rows[] = {{1, "UtPrintNozzleTestPatternW", true}, {2, "UtCleanHeadW", true},     {3, "UtAlignGapW", true},
              {5, "UtInkReplacementW", false},        {11, "UtAutoCleanHeadW", true}, {13, "WndMaintenanceTankReplacementW", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const UtilityExport* entry = FindUtilityExport(row.id);
    // Stops the test here on a missing entry, since the next checks dereference it.
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name, row.name);
    EXPECT_EQ(entry->called, row.called);
  }
  // 0 and 14 lie just outside the ids 1 to 13 and have no entry, so callers must check for null.
  EXPECT_EQ(FindUtilityExport(0), nullptr);
  EXPECT_EQ(FindUtilityExport(14), nullptr);
}

}  // namespace
}  // namespace quillon
