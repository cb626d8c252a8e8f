/*
 * Checks the decisions the progress client makes before and during its calls: library or RPC
 * service, which part of a printer name is the server, how to bind to that server, and how many
 * bytes a job-info write carries. Each test walks a table and compares plain results. Platform,
 * version, datatype and computer name are passed in as values, so no spooler, library or service
 * is needed and the rows give the same answer on any machine.
 */
#include "monitor/core/progress/nvma_rules.h"

#include <gtest/gtest.h>

namespace pellark {
namespace {

// RPC needs every condition at once, so most rows spoil a single one. A missing despooling value
// is read by version: on 10 it means off and the library is used, on 5 it means on and the service
// is chosen.
TEST(NvmaRulesTest, ChoosesTheServiceOnlyForEmfConnectionsWithDespooling) {
  struct Row {
    const char* name;
    bool nt;
    const wchar_t* printer;
    const wchar_t* datatype;
    uint32_t major;
    bool valuePresent;
    uint32_t word;
    bool rpc;
  } const rows[] = {
      {"connection, EMF, despooling on", true, L"\\\\srv\\P1", L"NT EMF 1.008", 6, true, 1, true},
      {"despooling value 0", true, L"\\\\srv\\P1", L"NT EMF 1.008", 6, true, 0, false},
      {"despooling value missing", true, L"\\\\srv\\P1", L"NT EMF 1.008", 10, false, 0, false},
      {"before version 6 despooling counts as on", true, L"\\\\srv\\P1", L"NT EMF 1.003", 5, false, 0, true},
      {"raw job", true, L"\\\\srv\\P1", L"RAW", 6, true, 1, false},
      {"datatype unknown", true, L"\\\\srv\\P1", L"", 6, true, 1, false},
      {"local printer", true, L"P1", L"NT EMF 1.008", 6, true, 1, false},
      {"empty server", true, L"\\\\\\P1", L"NT EMF 1.008", 6, true, 1, false},
      {"server without printer separator", true, L"\\\\srv", L"NT EMF 1.008", 6, true, 1, false},
      {"one leading backslash", true, L"\\srv\\P1", L"NT EMF 1.008", 6, true, 1, false},
      {"not the NT platform", false, L"\\\\srv\\P1", L"NT EMF 1.008", 6, true, 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    NvmaTransportFacts facts;
    facts.ntPlatform = row.nt;
    facts.printerName = row.printer;
    facts.firstJobDatatype = row.datatype;
    facts.osMajorVersion = row.major;
    facts.emfDespoolingValuePresent = row.valuePresent;
    facts.emfDespoolingFirstWord = row.word;
    EXPECT_EQ(row.rpc, ChooseNvmaRpc(facts));
  }
}

// Only a complete prefix of two backslashes, server and separator is split off; otherwise the
// server is empty and the name stays whole. The first separator after the server ends it, so later
// backslashes remain in the rest, as in P1\x.
TEST(NvmaRulesTest, SplitsTheServerPartOffThePrinterName) {
  struct Row {
    const wchar_t* printer;
    const wchar_t* server;
    const wchar_t* rest;
  } const rows[] = {
      {L"\\\\srv\\P1", L"srv", L"P1"},
      {L"\\\\srv\\P1\\x", L"srv", L"P1\\x"},
      {L"\\\\srv\\", L"srv", L""},
      {L"P1", L"", L"P1"},
      {L"\\\\srv", L"", L"\\\\srv"},
      {L"", L"", L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(row.printer)));
    EXPECT_EQ(row.server, PrinterServerPart(row.printer));
    EXPECT_EQ(row.rest, PrinterWithoutServer(row.printer));
  }
}

// The match with this computer's name is exact, so host1 goes to the named pipe although HOST1
// binds locally. The refused names hold characters with a meaning of their own in an RPC string
// binding, such as the colon and brackets.
TEST(NvmaRulesTest, PlansTheBinding) {
  struct Row {
    const char* name;
    const wchar_t* server;
    bool refused;
    const wchar_t* protocol;
    const wchar_t* address;
    const wchar_t* endpoint;
  } const rows[] = {
      {"empty server", L"", false, L"ncalrpc", L"", L""},
      {"dot", L".", false, L"ncalrpc", L"", L""},
      {"this computer", L"HOST1", false, L"ncalrpc", L"", L""},
      {"this computer in other letter case is another name", L"host1", false, L"ncacn_np", L"host1",
       L"\\pipe\\EP"},
      {"another server", L"srv", false, L"ncacn_np", L"srv", L"\\pipe\\EP"},
      {"at sign", L"a@b", true, L"", L"", L""},
      {"colon", L"srv:x", true, L"", L"", L""},
      {"brackets", L"srv[x]", true, L"", L"", L""},
      {"comma", L"srv,x", true, L"", L"", L""},
      {"backslash", L"srv\\x", true, L"", L"", L""},
      {"quote", L"srv\"", true, L"", L"", L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const NvmaBindingPlan plan = PlanNvmaBinding(row.server, L"EP", L"HOST1");
    // A refused plan leaves protocol, address and endpoint empty.
    EXPECT_EQ(row.refused, plan.refused);
    EXPECT_EQ(row.protocol, plan.protocolSequence);
    EXPECT_EQ(row.address, plan.networkAddress);
    EXPECT_EQ(row.endpoint, plan.endpoint);
  }
}

// Id 0 is text: 5 characters plus the terminator make 6 * 2 = 12 bytes. Id 21 takes three 16-bit
// codes, 6 bytes, and 102 and 103 take two 32-bit values, 8 bytes. Size 0 marks ids with no write
// size, among them 4, 22 and 23.
TEST(NvmaRulesTest, SizesJobInfoWritesByIdWithTheTextTerminator) {
  struct Row {
    uint32_t id;
    size_t textChars;
    uint32_t size;
  } const rows[] = {
      {0, 5, 12}, {1, 0, 2},   {2, 0, 16},  {3, 0, 4},   {100, 0, 4}, {101, 0, 4}, {104, 0, 4}, {200, 0, 4},
      {201, 0, 4}, {202, 0, 4}, {203, 0, 4}, {21, 0, 6}, {102, 0, 8}, {103, 0, 8}, {4, 0, 0},   {22, 0, 0},
      {23, 0, 0}, {204, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(row.size, NvmaSetJobInfoSize(row.id, row.textChars));
  }
}

}  // namespace
}  // namespace pellark
