// Interoperation with software nobody here wrote: Debian's SNMP agent
// answers the requests our builders make, and our decoder reads its
// responses; pyasn1's RFC 1157 message type reads every request form.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "monitor/core/protocol/snmp_message.h"
#include "monitor/core/protocol/snmp_request.h"
#include "monitor/core/status/status_info.h"
#include "monitor/core/protocol/tests/snmp_agent_process.h"
#include "testing/harness/pellark/status_reply_builders.h"

namespace pellark {
namespace {

using Bytes = std::vector<uint8_t>;
using test_replies::BinaryReply;
using test_replies::TextReply;

const std::string kWorkDir = PELLARK_SNMP_WORK_DIR;
const std::string kScripts = PELLARK_SNMP_SCRIPTS;
const std::string kPython = "/usr/bin/python3";
// An answer runs the pass script: at most this long, on a busy machine too.
constexpr int kAnswerMs = 10000;

// Identifiers written out independently of the builders: each frame byte is
// one sub-identifier of its own value.
std::string Dotted(const std::string& prefix, const Bytes& frame) {
  // Numbers are decimal and unencoded: a frame byte 0xC1 appears as .193, however many bytes the
  // builder needs for it.
  std::string s = prefix;
  for (uint8_t b : frame) s += "." + std::to_string(b);
  return s;
}
std::string CommandOid(uint32_t enterprise, const Bytes& frame) {
  return Dotted("1.3.6.1.4.1." + std::to_string(enterprise) + ".1.2.2.44.1.1.2.1", frame);
}
std::string NetWkOid(uint32_t enterprise, const Bytes& frame) {
  // r is the frame's plain byte count. A 5-byte name gives r = 15, so the branch is followed by
  // .18.8.0.15 and then the frame.
  const size_t r = frame.size();
  return Dotted("1.3.6.1.4.1." + std::to_string(enterprise) + ".1.2.2.40.1.1.2." + std::to_string(3 + r) + ".8.0." +
                    std::to_string(r),
                frame);
}
Bytes RjFrame(uint32_t id, uint8_t type, const Bytes& name) {
  // Repeats the layout of BuildRjFrame without calling it, so an error in the builder shows up as
  // a different identifier. Id 0x90 gives 90 00 00 00. The name must stay below 250 bytes to fit
  // the length byte.
  Bytes f = {'r', 'j', static_cast<uint8_t>(name.size() + 6), 0, 0, type, static_cast<uint8_t>(id),
             static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 24)};
  f.insert(f.end(), name.begin(), name.end());
  return f;
}

std::string Hex(const Bytes& b) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t v : b) {
    // Two digits for each byte, also for small ones: 0x0D gives 0d.
    s += digits[v >> 4];
    s += digits[v & 15];
  }
  return s;
}

Bytes Command(const Bytes& frame) {
  Bytes out;
  // A refusal is recorded as a test failure and an empty request is returned, as ASSERT macros
  // cannot be used in a function that returns a value.
  EXPECT_TRUE(BuildCommandRequest(SnmpSettings(), frame.data(), frame.size(), out));
  return out;
}

// ExtractSnmpReply drops the first byte of a value, so the agent has to send one more than the
// expected reply.
Bytes WithLeadByte(const Bytes& reply) {
  Bytes v = {0x01};
  v.insert(v.end(), reply.begin(), reply.end());
  return v;
}

// One exchange with the agent: the request sent, the identifier under which the agent finds the
// answer, and what the decoder must make of the response. The identifier is written out separately
// from the request, so an answer arrives only when both agree.
struct RoundTrip {
  const char* name;
  Bytes request;
  std::string oid;
  Bytes answer;  // the value the agent sends; empty: the agent knows no such OID
  SnmpReplyResult result;
  Bytes reply;
};

class SnmpAgentTest : public ::testing::Test {
 protected:
  // The agent's folder stays for a look after a failure.
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(dir_);
  }
  // The process id keeps test runs that happen at the same time in separate folders.
  std::string dir_ = kWorkDir + "/" + std::to_string(::getpid());
};

// Writes the expected answers to a file, starts the agent with a pass script that reads them,
// sends each row's request and compares the decoded reply. The two status replies are then fetched
// again and parsed as printer status.
TEST_F(SnmpAgentTest, AgentAnswersOurRequestsAndWeDecodeItsResponses) {
  const uint32_t e = SnmpSettings::kDefaultEnterpriseNumber;
  const Bytes st = {0x73, 0x74, 0x01, 0x00, 0x01};
  const Bytes ii = {0x69, 0x69, 0x01, 0x00, 0x01};
  const Bytes ex = {0x65, 0x78, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x19, 0x00};
  const Bytes pe = {0x70, 0x65, 0x01, 0x00, 0x01};
  // 0xC1 and 0xFF lie above 0x7F, so both rj forms have to use two-byte sub-identifiers.
  const Bytes jobName = {'D', 'o', 'c', 0xC1, 0xFF};
  // A binary status reply long enough that the response needs long-form
  // lengths; it carries bytes the text form never has (0x00, 0x0D, 0xFF).
  std::vector<test_replies::Field> fields = {{0x01, {0x04}}, {0x02, {0x00}}, {0x0D, {0x0D, 0xFF, 0x00}}};
  test_replies::Field inks = {0x0F, {0x03}};
  // Eight groups of three bytes whose last byte is 0, 10, ... 70; the 70 is checked below as
  // byInkRemain[7].
  for (uint8_t k = 0; k < 8; ++k) inks.data.insert(inks.data.end(), {0x07, 0x05, static_cast<uint8_t>(10 * k)});
  fields.push_back(inks);
  // After the first byte comes the job id, low byte first: 78 56 34 12 is the 0x12345678 checked
  // below.
  Bytes job = {0x01, 0x78, 0x56, 0x34, 0x12};
  for (int i = 0; i < 32; ++i) job.push_back(static_cast<uint8_t>('a' + i % 26));
  fields.push_back({0x19, job});
  // Padding for length. The fields then hold 5 + 25 + 37 + 60 = 127 data bytes even before their
  // own headers, so the response cannot fit a one-byte length.
  fields.push_back({0x77, Bytes(60, 0xEE)});
  const Bytes binaryStatus = BinaryReply(fields);
  const Bytes textStatus = TextReply("ST:04;IQ:3C4BNA;WR:10,11;\x0c");
  const Bytes rjOk = {'r', 'j', ':', 'O', 'K', ';'};

  Bytes netWk, mibD4;
  ASSERT_TRUE(BuildNetWkRjRequest(SnmpSettings(), 0x00000090, 1, jobName.data(), jobName.size(), netWk));
  ASSERT_TRUE(BuildMibD4RjRequest(SnmpSettings(), 0x00000090, 1, jobName.data(), jobName.size(), mibD4));

  // The first two rows must stay in place: rows[0] is also used to probe the agent, and both are
  // fetched again by index for the status checks.
  const std::vector<RoundTrip> rows = {
      {"st: binary status reply", Command(st), CommandOid(e, st), WithLeadByte(binaryStatus), SnmpReplyResult::kReply,
       binaryStatus},
      {"ii: text status reply", Command(ii), CommandOid(e, ii), WithLeadByte(textStatus), SnmpReplyResult::kReply,
       textStatus},
      {"rj in the NetWk form", netWk, NetWkOid(e, RjFrame(0x90, 1, jobName)), WithLeadByte(rjOk),
       SnmpReplyResult::kReply, rjOk},
      {"rj in the MibD4 form", mibD4, CommandOid(e, RjFrame(0x90, 1, jobName)), WithLeadByte(rjOk),
       SnmpReplyResult::kReply, rjOk},
      {"ex answered with a single byte", Command(ex), CommandOid(e, ex), {0x01}, SnmpReplyResult::kShortValue, {}},
      {"pe: no such name", Command(pe), CommandOid(e, pe), {}, SnmpReplyResult::kErrorStatus, {}},
  };

  ::mkdir(kWorkDir.c_str(), 0755);
  ::mkdir(dir_.c_str(), 0755);
  const std::string answers = dir_ + "/answers.txt";
  {
    std::ofstream f(answers);
    for (const RoundTrip& r : rows) {
      // A row without an answer is left out of the file, which makes the agent report an unknown
      // name for it.
      if (!r.answer.empty()) f << r.oid << " " << Hex(r.answer) << "\n";
    }
  }
  test_snmp::SnmpAgentProcess agent;
  // The agent needs a moment to bind its port, and every answer starts the
  // pass script, which takes seconds on a busy machine: ask until it
  // answers, each time waiting twice as long as before up to the time an
  // answer may take, for at most a minute in all. A start whose port was
  // taken in the meantime ends at once and is tried again on another port.
  Bytes response;
  bool up = false;
  // One deadline for all three starts, so a restart does not extend the minute.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int start = 0; start < 3 && !up; ++start) {
    std::string error;
    // Start stops the agent of the previous round and picks a new port. The command is a plain
    // space-separated line, so the paths in it must not contain spaces.
    ASSERT_TRUE(agent.Start(dir_, ".1.3.6.1.4.1." + std::to_string(e),
                            kPython + " " + kScripts + "/snmp_pass_agent.py " + answers, error))
        << error;
    // The waits are 200, 400, 800, 1600, 3200, 6400 and then 10000 ms. Running ends the loop early
    // when the agent has quit, which leads to the next start.
    for (int waitMs = 200; !up && agent.Running() && std::chrono::steady_clock::now() < until;
         waitMs = std::min(2 * waitMs, kAnswerMs)) {
      up = test_snmp::ExchangeUdp(agent.port(), rows[0].request, response, waitMs);
    }
  }
  ASSERT_TRUE(up) << "the agent did not answer; its log:\n" << agent.Log();

  for (const RoundTrip& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(test_snmp::ExchangeUdp(agent.port(), r.request, response, kAnswerMs)) << agent.Log();
    const SnmpMessage m = DecodeSnmpMessage(response.data(), response.size());
    ASSERT_TRUE(m.valid) << Hex(response);
    EXPECT_EQ(m.pduTag, kSnmpGetResponse);
    EXPECT_EQ(m.community, "public");
    Bytes reply;
    EXPECT_EQ(ExtractSnmpReply(m, reply), r.result) << Hex(response);
    // Holds for the failing rows as well: ExtractSnmpReply clears the reply first, so it must
    // equal the empty one in the row.
    EXPECT_EQ(reply, r.reply);
    if (r.result == SnmpReplyResult::kErrorStatus) EXPECT_EQ(m.errorStatus, 2);  // noSuchName
  }

  // The status replies that came through the agent parse as sent.
  CStatusInfo info;
  StatusBuff s;
  Bytes reply;
  // Asked again because response now holds the answer to the last row.
  ASSERT_TRUE(test_snmp::ExchangeUdp(agent.port(), rows[0].request, response, kAnswerMs));
  ASSERT_EQ(ExtractSnmpReply(DecodeSnmpMessage(response.data(), response.size()), reply), SnmpReplyResult::kReply);
  // With one-byte lengths a message has at most 2 + 127 = 129 bytes, so this size shows that the
  // long form was really decoded.
  EXPECT_GT(response.size(), 130u);
  ASSERT_EQ(info.ConvertStatusInfo(&s, reply.data(), reply.size()), 1);
  EXPECT_EQ(s.byStatus, 0x04);
  EXPECT_EQ(s.byInkCount, 8);
  EXPECT_EQ(s.byInkRemain[7], 70);
  EXPECT_EQ(s.dwJobID, 0x12345678u);
  EXPECT_EQ(s.byTankCount, 3);
  ASSERT_TRUE(test_snmp::ExchangeUdp(agent.port(), rows[1].request, response, kAnswerMs));
  ASSERT_EQ(ExtractSnmpReply(DecodeSnmpMessage(response.data(), response.size()), reply), SnmpReplyResult::kReply);
  ASSERT_EQ(info.ConvertStatusInfo(&s, reply.data(), reply.size()), 1);
  // The text reply has IQ:3C4BNA, and the third pair, NA, is expected as 0xFF. The two warnings
  // come from WR:10,11.
  EXPECT_EQ(s.byInkRemain[2], 0xFF);
  EXPECT_EQ(s.byWarningCount, 2);

  // The destructor would do the same; its second Stop finds no pid and returns at once.
  agent.Stop();
}

// A built request with the settings and the identifier that the outside decoder must find in it.
struct Request {
  std::string name;
  SnmpSettings settings;
  Bytes bytes;
  std::string oid;
};

// Combines 5 enterprise numbers and 2 communities with 8 command frames and with 4 ids by 4 names
// in two rj forms: 5 * 2 * (8 + 32) = 400 requests. The longest is a NetWk one with a 75-byte
// identifier and the community public, 75 + 6 + 24 = 105 bytes of content, which is below the
// limit of 127.
std::vector<Request> EveryRequestForm() {
  std::vector<Request> out;
  // The values sit at the edges of the base 128 form: 127 is the last with one byte, 128 the first
  // with two, and 0xFFFFFFFF needs all five.
  const uint32_t enterprises[] = {0, 127, 128, 4242, 0xFFFFFFFFu};
  const std::vector<Bytes> frames = {
      {0x73, 0x74, 0x01, 0x00, 0x01},                                // st
      {0x70, 0x65, 0x01, 0x00, 0x01},                                // pe
      {0x70, 0x6A, 0x01, 0x00, 0x01},                                // pj
      {0x72, 0x73, 0x01, 0x00, 0x01},                                // rs
      {0x65, 0x78, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x19, 0x00},  // ex
      {0x69, 0x69, 0x02, 0x00, 0x01, 0x00},                          // ii kind 1
      {0x69, 0x69, 0x01, 0x00, 0x01},                                // ii kind 2
      {0x69, 0x69, 0x02, 0x00, 0x01, 0x09},                          // ii slot 8
  };
  // 0x7F8081FF is sent as FF 81 80 7F, with bytes on both sides of the 0x80 border.
  const uint32_t ids[] = {0, 0x90, 0x7F8081FFu, 0xFFFFFFFFu};
  // The empty name tests a size of 0, for which data() may be null. Twenty bytes of 0xFE double to
  // 40 when encoded.
  const std::vector<Bytes> names = {{}, {'A', 'B'}, Bytes(32, 'n'), Bytes(20, 0xFE)};
  for (uint32_t e : enterprises) {
    SnmpSettings settings;
    settings.enterpriseNumber = e;
    for (const char* community : {"public", "x"}) {
      settings.community = community;
      const std::string tag = std::to_string(e) + "/" + community;
      for (const Bytes& f : frames) {
        Request r{"command " + Hex(f) + " " + tag, settings, {}, CommandOid(e, f)};
        // A refused request is skipped without a failure; the count check in the test below
        // notices if too many go missing.
        if (BuildCommandRequest(settings, f.data(), f.size(), r.bytes)) out.push_back(r);
      }
      for (uint32_t id : ids) {
        for (const Bytes& n : names) {
          const std::string what = " id " + std::to_string(id) + " name " + Hex(n) + " " + tag;
          Request w{"NetWk rj" + what, settings, {}, NetWkOid(e, RjFrame(id, 2, n))};
          if (BuildNetWkRjRequest(settings, id, 2, n.data(), n.size(), w.bytes)) out.push_back(w);
          Request d{"MibD4 rj" + what, settings, {}, CommandOid(e, RjFrame(id, 2, n))};
          if (BuildMibD4RjRequest(settings, id, 2, n.data(), n.size(), d.bytes)) out.push_back(d);
        }
      }
    }
  }
  return out;
}

// Passes all requests to one run of the script, one hex line each, and expects one result line for
// each in the same order.
TEST(SnmpRequestOracle, PyAsn1DecodesEveryRequestForm) {
  const std::vector<Request> requests = EveryRequestForm();
  ASSERT_GT(requests.size(), 100u);
  ::mkdir(kWorkDir.c_str(), 0755);
  const std::string input = kWorkDir + "/requests-" + std::to_string(::getpid()) + ".hex";
  {
    // The scope closes the file, so that all lines are written before the script reads them.
    std::ofstream f(input);
    for (const Request& r : requests) f << Hex(r.bytes) << "\n";
  }
  // popen runs this through the shell, which handles the redirection. The paths are not quoted and
  // must have no spaces.
  const std::string command = kPython + " " + kScripts + "/snmp_decode_requests.py < " + input;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> lines;
  char buffer[1024];
  // fgets returns at most 1023 characters at a time, so a longer line would count as two and fail
  // the size check.
  while (std::fgets(buffer, sizeof(buffer), pipe)) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
  }
  EXPECT_EQ(::pclose(pipe), 0);
  // Deleted before the size check, which leaves the test when it fails.
  std::remove(input.c_str());
  // Must stop the test on a mismatch, since the loop indexes lines by the number of requests.
  ASSERT_EQ(lines.size(), requests.size()) << "python3-pyasn1 and python3-pyasn1-modules must be installed";
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(requests[i].name);
    // The numbers are those WrapGetRequest writes: version 0 before the community, then id 1,
    // status 0, index 0 and one binding, with the identifier and an empty value at the end.
    EXPECT_EQ(lines[i], "ok 0 " + requests[i].settings.community + " get-request 1 0 0 1 " + requests[i].oid +
                            " simple.empty");
  }
}

}  // namespace
}  // namespace pellark
