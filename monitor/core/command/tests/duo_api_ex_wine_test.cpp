// One command and its reply on an open channel, local and through SNMP,
// against the simulated printer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/command/duo_api_ex2.h"
#include "monitor/core/protocol/snmp_request.h"
#include "testing/harness/pellark/duo_test_support.h"

namespace pellark {
namespace {

using test_duo::SimulatedPrinter;

std::string Text(const ReplyBytes& r) { return std::string(r.begin(), r.end()); }

// One simulated printer setting with the result and the reply text it must lead to; a negative
// result goes with an empty reply.
struct Exchange {
  const char* name;
  sim::Scenario scenario;
  int32_t expected;
  std::string reply;
};

// The standard simulated printer with one setting changed, so a row differs from the good case in
// a single point.
sim::Scenario With(const char* key, const char* value) {
  sim::Scenario s = test_duo::Printer();
  s.Set(key, value);
  return s;
}

// The result doubles as the reply length, so "pe:OK;" and "pe:NG;" both give 6: a printer's
// refusal is still a successful exchange. Silence gives 0, and library errors come through
// unchanged.
TEST(DuoApiEx, LocalExchanges) {
  const std::vector<Exchange> cases = {
      {"OK reply", test_duo::Printer(), 6, "pe:OK;"},
      {"NG reply", With("reply.pe", "NG"), 6, "pe:NG;"},
      {"nothing arrives", With("reply.pe", "none"), 0, ""},
      {"a failed send is the result", With("result.DUOSend", "-7"), -7, ""},
      {"a failed receive is the result", With("result.DUOReceive", "-3"), -3, ""},
      {"the library writes more than it was given room for",
       With("receive_length", "4000"), 6, "pe:OK;"},
      {"a reply size no printer sends", With("receive_size", "4294967295"), kCommandNoMemory, ""},
  };
  for (const Exchange& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedPrinter sim(c.scenario);
    auto base = sim.MakeBase();
    CDuoApiEx ex(kDuoNameIsPrinter, L"PrinterA", kChannelLocal5, base.get());
    ASSERT_TRUE(ex.IsSelected());
    ASSERT_GE(ex.OpenChannel(), 0);
    const FrameBytes pe = PeFrame();
    // Filled beforehand so that the rows expecting no text also prove that old content is cleared.
    ReplyBytes reply = {1, 2, 3};
    EXPECT_EQ(ex.CommonDUOSend(pe.data(), static_cast<uint32_t>(pe.size()), &reply), c.expected);
    EXPECT_EQ(Text(reply), c.reply);
  }
}

TEST(DuoApiEx, ClosedChannelSendsNothing) {
  SimulatedPrinter sim(test_duo::Printer());
  auto base = sim.MakeBase();
  CDuoApiEx ex(kDuoNameIsPrinter, L"PrinterA", kChannelLocal5, base.get());
  const FrameBytes pe = PeFrame();
  ReplyBytes reply;
  // The log is checked as well as the result: the refusal must come before the library is called.
  EXPECT_EQ(ex.CommonDUOSend(pe.data(), 5, &reply), kCommandChannelClosed);
  EXPECT_EQ(sim.Log().Count("call DUOSend"), 0);
}

// The reset is sent in its plain form on one local channel and refused elsewhere. On the network
// channel nothing has judged the print server here, so its type is still -1 and the reset is
// refused without a send.
TEST(DuoApiEx, ReplacementResetByChannel) {
  struct Row {
    const char* name;
    uint32_t channel;
    bool open;
    int32_t expected;
    int sends;
  };
  const Row rows[] = {
      {"plain ex on 0x10000005", kChannelLocal5, true, 6, 1},
      {"not on 0x10000003", kChannelLocal3, true, kCommandNotForThisChannel, 0},
      {"not on the network channel of a non-SNMP server", kChannelNetwork, true, kCommandNotForThisChannel, 0},
      {"closed", kChannelLocal5, false, kCommandChannelClosed, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    sim::Scenario s = test_duo::Printer();
    // All three channels are offered so that selection succeeds in each row and the result comes
    // from the reset call itself.
    s.channels = {{kChannelLocal5, 0x0007}, {kChannelNetwork, 0x8007}, {kChannelLocal3, 0x0003}};
    SimulatedPrinter sim(s);
    auto base = sim.MakeBase();
    CDuoApiEx2 ex(kDuoNameIsPrinter, L"PrinterA", r.channel, base.get());
    ASSERT_TRUE(ex.IsSelected());
    if (r.open) {
      ASSERT_GE(ex.OpenChannel(), 0);
    }
    ReplyBytes reply;
    EXPECT_EQ(ex.GetCsicReplacementReset(&reply), r.expected);
    const sim::SimLog log = sim.Log();
    EXPECT_EQ(log.Count("call DUOSend"), r.sends) << log.Text();
    if (r.sends) {
      // These are the ten bytes of the "ex" frame in hex, which shows that it went out unwrapped.
      EXPECT_NE(log.Text().find("data=65780600000000001900"), std::string::npos);
    }
  }
}

// The device ID is judged before anything is sent, so rows without a usable "D4" expect no send.
// With "D4" listed, one wrapped status request goes out, and its missing answer gives 0 rather
// than -1.
TEST(DuoApiEx2, PrintServerJudgement) {
  struct Row {
    const char* name;
    std::string deviceId;
    uint32_t channel;
    int expected;
    int sends;
  };
  const Row rows[] = {
      {"no D4 among the command sets", "MFG:NAVIR;CMD:KOLT,RKVST;MDL:X;", kChannelNetwork, -1, 0},
      {"no CMD field", "MFG:NAVIR;MDL:X;", kChannelNetwork, -1, 0},
      {"CMD field without its end", "MFG:NAVIR;MDL:X;CMD:KOLT,D4", kChannelNetwork, -1, 0},
      {"D4 but no SNMP answer", "MFG:NAVIR;CMD:KOLT,D4;MDL:X;", kChannelNetwork, 0, 1},
      {"not the network channel", "MFG:NAVIR;CMD:KOLT,D4;MDL:X;", kChannelLocal5, -1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    sim::Scenario s = test_duo::Printer();
    s.deviceId = r.deviceId;
    s.channels = {{kChannelLocal5, 0x0007}, {kChannelNetwork, 0x8007}};
    SimulatedPrinter sim(s);
    auto base = sim.MakeBase();
    CDuoApiEx2 ex(kDuoNameIsPrinter, L"PrinterA", r.channel, base.get());
    ASSERT_GE(ex.OpenChannel(), 0);
    EXPECT_EQ(ex.CheckPrintServer(), r.expected);
    // The judgement must be stored as well as returned, since the command forms are later chosen
    // from the stored type.
    EXPECT_EQ(ex.GetPrintServerType(), r.expected);
    EXPECT_EQ(sim.Log().Count("call DUOSend"), r.sends);
  }
}

// SNMP responses as a print server might send them, each with the reply it
// must give: anything malformed ends in no reply, never in an error code.
std::string Hex(const std::vector<uint8_t>& b) { return sim::ToHex(b); }

// Builds a response from the inside out, because each BER length must be known before its content
// is placed. With the value "rj:OK;" the value takes 9 bytes, its binding 14, the list 16, the PDU
// 27 and the message body 40, so the whole is 42 bytes. The lengths are written as single bytes,
// which holds only below 128, so test values must stay short.
std::vector<uint8_t> Response(uint8_t version, uint8_t errorStatus, const std::vector<std::vector<uint8_t>>& values) {
  std::vector<uint8_t> list;
  for (const auto& v : values) {
    std::vector<uint8_t> binding = {0x06, 0x03, 0x2B, 0x06, 0x01};
    binding.insert(binding.end(), v.begin(), v.end());
    list.push_back(0x30);
    list.push_back(static_cast<uint8_t>(binding.size()));
    list.insert(list.end(), binding.begin(), binding.end());
  }
  std::vector<uint8_t> pdu = {0x02, 0x01, 0x01, 0x02, 0x01, errorStatus, 0x02, 0x01, 0x00, 0x30,
                              static_cast<uint8_t>(list.size())};
  pdu.insert(pdu.end(), list.begin(), list.end());
  std::vector<uint8_t> msg = {0x02, 0x01, version, 0x04, 0x06, 'p', 'u', 'b', 'l', 'i', 'c', 0xA2,
                              static_cast<uint8_t>(pdu.size())};
  msg.insert(msg.end(), pdu.begin(), pdu.end());
  std::vector<uint8_t> out = {0x30, static_cast<uint8_t>(msg.size())};
  out.insert(out.end(), msg.begin(), msg.end());
  return out;
}

// Puts a 0x01 byte before the text, and the length counts it: "rj:OK;" is stored with length 7.
// The unwrapped reply leaves that byte out, so six bytes are expected back.
std::vector<uint8_t> OctetValue(const std::string& text) {
  std::vector<uint8_t> v = {0x04, static_cast<uint8_t>(text.size() + 1), 0x01};
  v.insert(v.end(), text.begin(), text.end());
  return v;
}

// Each damaged response breaks one thing the decoder must check, and the result must be 0 with an
// empty reply. The well-formed row proves that the undamaged bytes do decode, so the zeros are not
// caused by the builder.
TEST(DuoApiEx2, MalformedResponsesAlwaysEndInNoReply) {
  const std::vector<uint8_t> good = Response(0, 0, {OctetValue("rj:OK;")});
  std::vector<uint8_t> notSequence = good;
  notSequence[0] = 0x31;
  std::vector<uint8_t> wideVersion = good;
  // Index 3 is the length of the version INTEGER. Raising it to 2 also makes the version swallow
  // the tag that follows it.
  wideVersion[3] = 0x02;  // version INTEGER of 2 bytes
  // The outer length still says 40, but only 35 bytes follow it.
  std::vector<uint8_t> truncated(good.begin(), good.end() - 5);
  std::vector<uint8_t> longLength = good;
  // Claims 127 content bytes where 40 are present.
  longLength[1] = 0x7F;
  std::vector<uint8_t> badLengthForm = good;
  // In BER, 0x85 announces a length held in the next five bytes.
  badLengthForm[1] = 0x85;
  struct Row {
    const char* name;
    std::vector<uint8_t> response;
    int32_t expected;
    std::string reply;
  };
  const std::vector<Row> rows = {
      {"well formed", good, 6, "rj:OK;"},
      {"outer element not a SEQUENCE", notSequence, 0, ""},
      {"version of two bytes", wideVersion, 0, ""},
      {"error status 2", Response(0, 2, {OctetValue("rj:OK;")}), 0, ""},
      {"two variable bindings", Response(0, 0, {OctetValue("a"), OctetValue("b")}), 0, ""},
      {"no variable binding", Response(0, 0, {}), 0, ""},
      {"value of one byte", Response(0, 0, {{0x04, 0x01, 0x01}}), 0, ""},
      {"cut short", truncated, 0, ""},
      {"length past the end", longLength, 0, ""},
      {"length form 0x85", badLengthForm, 0, ""},
      {"a single byte", {0x30}, 0, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    sim::Scenario s = test_duo::Printer();
    s.channels = {{kChannelNetwork, 0x8007}};
    // The same response answers whatever command is sent, so the test does not depend on the bytes
    // of the wrapped request.
    s.Set("reply.*", "hex:" + Hex(r.response));
    SimulatedPrinter sim(s);
    auto base = sim.MakeBase();
    CDuoApiEx2 ex(kDuoNameIsPrinter, L"PrinterA", kChannelNetwork, base.get());
    ASSERT_GE(ex.OpenChannel(), 0);
    ReplyBytes reply;
    EXPECT_EQ(ex.GetPrinterStatus(&reply), r.expected);
    EXPECT_EQ(Text(reply), r.reply);
    // The network receive waits two seconds at most.
    EXPECT_NE(sim.Log().Text().find("timeout=2000"), std::string::npos);
  }
}

// Builds the three forms without opening a channel. The local form is checked against literal
// bytes, and the two network forms against the request builders with default settings, which the
// object also starts with.
TEST(DuoApiEx2, JobResetForms) {
  const uint8_t name[] = {'a', 'b', 'c'};
  FrameBytes local;
  ASSERT_TRUE(CDuoApiEx2::BuildLocalRJcommand(0x90, 1, name, 3, local));
  EXPECT_EQ(local, (FrameBytes{0x72, 0x6A, 0x09, 0x00, 0x00, 0x01, 0x90, 0x00, 0x00, 0x00, 'a', 'b', 'c'}));

  SimulatedPrinter sim(test_duo::Printer());
  auto base = sim.MakeBase();
  // Channel 0 is enough because building a frame uses the object's SNMP settings and not an open
  // channel.
  CDuoApiEx2 ex(kDuoNameIsPrinter, L"PrinterA", 0, base.get());
  FrameBytes netwk;
  FrameBytes mib;
  FrameBytes expected;
  ASSERT_TRUE(ex.BuildNetWkRJcommand(0x90, 1, name, 3, netwk));
  ASSERT_TRUE(BuildNetWkRjRequest(SnmpSettings(), 0x90, 1, name, 3, expected));
  EXPECT_EQ(netwk, expected);
  ASSERT_TRUE(ex.BuildNetWkRJcommandMibD4(0x90, 1, name, 3, mib));
  ASSERT_TRUE(BuildMibD4RjRequest(SnmpSettings(), 0x90, 1, name, 3, expected));
  EXPECT_EQ(mib, expected);
  // 81 10 00 00 00: the job id 0x90 as sub-identifiers.
  const FrameBytes id = {0x81, 0x10, 0x00, 0x00, 0x00};
  // The id's four bytes go low byte first, each as its own sub-identifier in base 128. 0x90 is
  // 144, or 1 * 128 + 16, and so needs two bytes, 81 10; the three zero bytes take one each.
  EXPECT_NE(std::search(netwk.begin(), netwk.end(), id.begin(), id.end()), netwk.end());

  // A 120-byte name would fit the local form, which takes up to 246, but both network forms must
  // refuse it.
  std::vector<uint8_t> longName(120, 'x');
  EXPECT_FALSE(ex.BuildNetWkRJcommand(1, 0, longName.data(), longName.size(), netwk));
  EXPECT_FALSE(ex.BuildNetWkRJcommandMibD4(1, 0, longName.data(), longName.size(), mib));
}

}  // namespace
}  // namespace pellark
