// A print server that answers only SNMP, played by Debian's SNMP agent: the
// simulated printer forwards what is sent on the network channel to the
// agent and delivers its response as the received reply.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <fstream>
#include <string>

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/command/duo_cmd_chnl.h"
#include "monitor/core/protocol/snmp_settings.h"
#include "testing/harness/pellark/duo_test_support.h"

namespace pellark {
namespace {

using test_duo::SimulatedPrinter;

// A port of 0 means that no agent is available, and the tests then skip instead of failing.
int AgentPort() { return test_duo::SnmpAgentPort(PELLARK_SNMPD_DIR); }

// The printer has the network channel alone, so every exchange has to go through the agent
// listening on `port`.
sim::Scenario PrintServer(int port) {
  sim::Scenario s;
  s.deviceId = "MFG:NAVIR;CMD:KOLT,D4;MDL:Test Printer;";
  s.channels = {{kChannelNetwork, 0x8007}};
  s.Set("snmp_forward", port);
  return s;
}

std::string Text(const ReplyBytes& r) { return std::string(r.begin(), r.end()); }

TEST(SnmpPrintServer, TheStatusRequestOfAD4DeviceIsAnsweredByTheAgent) {
  const int port = AgentPort();
  if (port == 0) GTEST_SKIP() << "no SNMP agent (package snmpd)";
  // Checked when compiling: a changed default number stops the build here instead of showing up as
  // requests the agent does not answer.
  static_assert(SnmpSettings::kDefaultEnterpriseNumber == 4242, "the fixture's agent serves 4242");
  SimulatedPrinter sim(PrintServer(port));
  auto base = sim.MakeBase();
  CDuoApiEx2 ex(kDuoNameIsPrinter, L"PrinterA", kChannelNetwork, base.get());
  ASSERT_GE(ex.OpenChannel(), 0);
  EXPECT_EQ(ex.CheckPrintServer(), kPrintServerSnmp);
  ReplyBytes reply;
  // The 15 bytes are the 7 of "@BDC ST", the 2 of the line break and the 6 of "ST:04;".
  EXPECT_EQ(ex.GetPrinterStatus(&reply), 15);
  EXPECT_EQ(Text(reply), "@BDC ST\r\nST:04;");
  EXPECT_EQ(ex.LastSnmpErrorStatus(), 0);
  // The same buffer is passed again, and the new reply replaces the old one instead of being added
  // to it.
  EXPECT_EQ(ex.GetCsicReplacementReset(&reply), 6);
  EXPECT_EQ(Text(reply), "ex:OK;");
}

TEST(SnmpPrintServer, AnUnknownCommandGetsNoReply) {
  const int port = AgentPort();
  if (port == 0) GTEST_SKIP() << "no SNMP agent (package snmpd)";
  SimulatedPrinter sim(PrintServer(port));
  auto base = sim.MakeBase();
  CDuoApiEx2 ex(kDuoNameIsPrinter, L"PrinterA", kChannelNetwork, base.get());
  ASSERT_GE(ex.OpenChannel(), 0);
  FrameBytes wrapped;
  // CommonDUOSend is given finished bytes here, so the command is put into its SNMP message
  // beforehand.
  ASSERT_TRUE(ex.WrapCommand(PeFrame(), wrapped));
  ReplyBytes reply;
  EXPECT_EQ(ex.CommonDUOSend(wrapped.data(), static_cast<uint32_t>(wrapped.size()), &reply), 0);
  EXPECT_TRUE(reply.empty());
  // The result 0 alone would also fit an agent that stayed silent; the error status shows that it
  // answered and refused.
  EXPECT_NE(ex.LastSnmpErrorStatus(), 0) << "the agent answers noSuchName";
}

// Counts the notices only; the replies are read from the channel. The count is atomic because the
// worker's thread raises it.
struct Announced {
  std::atomic<int> count{0};
  static void Callback(void* user, UINT, WPARAM, LPARAM) { ++static_cast<Announced*>(user)->count; }
};

TEST(SnmpPrintServer, TheCommandChannelJudgesTheServerAndWrapsItsCommands) {
  const int port = AgentPort();
  if (port == 0) GTEST_SKIP() << "no SNMP agent (package snmpd)";
  SimulatedPrinter sim(PrintServer(port));
  auto base = sim.MakeBase();
  CDuoCmdChnl channel(kDuoNameIsPrinter, L"PrinterA", 0, base.get());
  const uint32_t candidates[] = {kChannelNetwork, 0};
  Announced announced;
  ASSERT_EQ(channel.StartBlockingThread(nullptr, 10, &Announced::Callback, &announced, candidates, sizeof(candidates)),
            1);
  // Both waits below share this deadline, so together they take at most about 15 seconds.
  const ULONGLONG until = ::GetTickCount64() + 15000;
  while (channel.GetPrintServerType() != kPrintServerSnmp && ::GetTickCount64() < until) ::Sleep(20);
  ASSERT_EQ(channel.GetPrintServerType(), kPrintServerSnmp);
  // The commands are queued only once the server is known to speak SNMP, so the check for a
  // wrapped command does not depend on when the worker finds that out.
  ASSERT_EQ(channel.SendCsicResetCommand(), 1);
  ASSERT_EQ(channel.SendInkInfoCommand(4, 2), 1);
  while (announced.count.load() < 2 && ::GetTickCount64() < until) ::Sleep(20);
  DuoCommandRecord record;
  ASSERT_EQ(channel.GetReply(record), 1);
  EXPECT_EQ(std::string(record.ReplyText()), "ex:OK;");
  // 0x30 is the tag of a BER sequence, with which an SNMP message begins.
  EXPECT_EQ(record.Command()[0], 0x30) << "sent inside an SNMP message";
  channel.PopReply();
  ASSERT_EQ(channel.GetReply(record), 1);
  EXPECT_EQ(std::string(record.ReplyText()), "ii:NA;");
  channel.EndBlockingThread(1);
}

}  // namespace
}  // namespace pellark
