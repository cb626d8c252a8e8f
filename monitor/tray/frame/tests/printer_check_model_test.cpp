/*
 * Checks the decisions behind the agent's printer checks as plain functions, with no spooler,
 * registry or window involved. They settle when a printer counts as gone, when monitoring ends,
 * which name and record kind stand for the agent's printer, and how a record's path is split. The
 * larger cases are tables whose rows carry a text that SCOPED_TRACE adds to a failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "monitor/core/targets/target_records.h"
#include "monitor/tray/frame/printer_check_model.h"

namespace quillon {
namespace {

using pellark::PrinterPresence;

TEST(TrayPrinterCheckRules, OnlyTheSpoolersWordMakesAPrinterGone) {
  EXPECT_TRUE(PrinterGone(PrinterPresence::kGone));
  EXPECT_FALSE(PrinterGone(PrinterPresence::kPresent));
  // An unknown answer is not taken as gone, so a spooler that cannot be reached does not cost a
  // printer its entries.
  EXPECT_FALSE(PrinterGone(PrinterPresence::kUnknown));
  EXPECT_TRUE(AsksSpooler(L"Printer A"));
  EXPECT_FALSE(AsksSpooler(L""));
}

TEST(TrayPrinterCheckRules, MonitoringCheck) {
  struct Row {
    const char* what;
    PrinterPresence presence;
    bool switchedOff;
    bool asksSwitch;
    bool ends;
  } rows[] = {
      {"present, monitoring on", PrinterPresence::kPresent, false, true, false},
      {"present, monitoring off", PrinterPresence::kPresent, true, true, true},
      {"gone", PrinterPresence::kGone, false, false, true},
      {"gone, whatever the switch would say", PrinterPresence::kGone, true, false, true},
      {"cannot be asked: kept", PrinterPresence::kUnknown, false, false, false},
      {"cannot be asked: the switch is not asked", PrinterPresence::kUnknown, true, false, false},
  };
  // The switch counts only for a present printer. With `switchedOff` true, a present printer ends
  // monitoring, a gone one ends it without the switch being asked, and an unknown one goes on.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(AsksMonitoringSwitch(row.presence), row.asksSwitch);
    EXPECT_EQ(MonitoringEnds(row.presence, row.switchedOff), row.ends);
  }
}

TEST(TrayPrinterCheckRules, NameAndRecordOfTheAgentsPrinter) {
  const std::wstring printer = L"Printer A";
  const std::wstring port = L"USB001";
  const std::wstring none;
  // Comparing addresses shows that the function returns a reference to the argument it picked, not
  // a copy. An empty printer name makes the port stand in, for the name and for the record kind
  // alike.
  EXPECT_EQ(&AgentName(printer, port), &printer);
  EXPECT_EQ(&AgentName(none, port), &port);
  EXPECT_EQ(RecordKind(printer), pellark::kTargetByPrinter);
  EXPECT_EQ(RecordKind(none), pellark::kTargetByPort);
}

TEST(TrayPrinterCheckRules, RecordPathSplitsAtTheLastBackslash) {
  struct Row {
    const char* what;
    std::wstring path;
    bool split;
    std::wstring list;
    std::wstring name;
  } rows[] = {
      {"a record below its list", L"Software\\NAVIR\\RKV3\\RKVData\\NVLTarget\\P0000000000000003", true,
       L"Software\\NAVIR\\RKV3\\RKVData\\NVLTarget", L"P0000000000000003"},
      {"one level", L"List\\P1", true, L"List", L"P1"},
      {"a trailing backslash names nothing", L"List\\", true, L"List", L""},
      {"no backslash", L"P1", false, L"", L""},
      {"empty", L"", false, L"", L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RecordKeyPath out;
    // A trailing backslash still counts as a split, with an empty name: "List\" gives "List" and
    // "". Only a path without a backslash returns false, and then the output is not looked at.
    ASSERT_EQ(SplitRecordPath(row.path, out), row.split);
    if (!row.split) continue;
    EXPECT_EQ(out.list, row.list);
    EXPECT_EQ(out.name, row.name);
  }
}

}  // namespace
}  // namespace quillon
