/*
 * Compares the SNMP requests built for a command and for the two kinds of rj frame with byte
 * strings written out by hand. It then probes the parts they rest on: the base-128 sub-identifier
 * encoding, the largest sizes that fit, the community setting and the raw rj frame. The builders
 * return false and leave the output empty when a request would outgrow one-byte lengths. In the
 * size formulas E is the number of bytes the enterprise number takes and N that of the encoded
 * frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/core/protocol/snmp_request.h"

namespace pellark {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Tag 0x04, length 6, then the letters; a community of another length shifts all that follows and
// changes the outer length.
const Bytes kPublic = {0x04, 0x06, 'p', 'u', 'b', 'l', 'i', 'c'};
// Three INTEGERs: request id 1, error status 0, error index 0.
const Bytes kIdStatusIndex = {0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00};
// The identifier prefix 1.3.6.1.4.1; its first two numbers share one byte, 1 * 40 + 3 = 0x2B.
const Bytes kEnterprises = {0x2B, 0x06, 0x01, 0x04, 0x01};
// 4242 = 33 * 128 + 18, so the first byte is 33 with the continuation bit (0xA1) and the second is
// 18 (0x12).
const Bytes kEnterprise4242 = {0xA1, 0x12};  // E = 2

// Everything but the enterprise number keeps its default, including the community "public".
SnmpSettings Settings(uint32_t enterprise) {
  SnmpSettings s;
  s.enterpriseNumber = enterprise;
  return s;
}

// Written out from the request layouts, offset by offset.
TEST(SnmpRequest, StatusCommandGoldenBytes) {
  const Bytes st = {0x73, 0x74, 0x01, 0x00, 0x01};
  // The lengths add up from the inside: the identifier is 5 + 2 + 8 + 5 = 20 (0x14), the binding 2
  // + 20 + 2 = 24 (0x18), the list 26 (0x1A), the PDU 9 + 2 + 26 = 37 (0x25) and the message 3 + 8
  // + 2 + 37 = 50 (0x32).
  const Bytes expected = Cat({{0x30, 0x32, 0x02, 0x01, 0x00},
                              kPublic,
                              {0xA0, 0x25},
                              kIdStatusIndex,
                              {0x30, 0x1A, 0x30, 0x18, 0x06, 0x14},
                              kEnterprises,
                              kEnterprise4242,
                              {0x01, 0x02, 0x02, 0x2C, 0x01, 0x01, 0x02, 0x01},
                              st,
                              {0x05, 0x00}});
  Bytes out;
  ASSERT_TRUE(BuildCommandRequest(SnmpSettings(), st.data(), st.size(), out));
  EXPECT_EQ(out, expected);
  EXPECT_EQ(out.size(), 50u + 2u);  // 50 + E
}

TEST(SnmpRequest, RjNetWkGoldenBytes) {
  const uint8_t name[] = {'A', 'B'};
  // Frame 72 6A 08 00 00 01 90 00 00 00 41 42 (R = 12); the id byte 0x90
  // becomes 81 10 (N = 13).
  const Bytes encoded = {0x72, 0x6A, 0x08, 0x00, 0x00, 0x01, 0x81, 0x10, 0x00, 0x00, 0x00, 0x41, 0x42};
  // Two lengths are at work. The identifier's 0x1F counts encoded bytes, 5 + 2 + 7 + 4 + 13 = 31,
  // while the 0x0C just before the frame equals the 12 bytes it had before encoding.
  const Bytes expected = Cat({{0x30, 0x3D, 0x02, 0x01, 0x00},
                              kPublic,
                              {0xA0, 0x30},
                              kIdStatusIndex,
                              {0x30, 0x25, 0x30, 0x23, 0x06, 0x1F},
                              kEnterprises,
                              kEnterprise4242,
                              {0x01, 0x02, 0x02, 0x28, 0x01, 0x01, 0x02},
                              {0x0F, 0x08, 0x00, 0x0C},
                              encoded,
                              {0x05, 0x00}});
  Bytes out;
  ASSERT_TRUE(BuildNetWkRjRequest(SnmpSettings(), 0x00000090, 1, name, sizeof(name), out));
  EXPECT_EQ(out, expected);
  EXPECT_EQ(out.size(), 48u + 2u + 13u);
}

TEST(SnmpRequest, RjMibD4GoldenBytes) {
  const uint8_t name[] = {'A', 'B'};
  const Bytes encoded = {0x72, 0x6A, 0x08, 0x00, 0x00, 0x01, 0x81, 0x10, 0x00, 0x00, 0x00, 0x41, 0x42};
  // The same frame behind the prefix of the status command, without the four bytes that the NetWk
  // form puts before it: 5 + 2 + 8 + 13 = 28 (0x1C).
  const Bytes expected = Cat({{0x30, 0x3A, 0x02, 0x01, 0x00},
                              kPublic,
                              {0xA0, 0x2D},
                              kIdStatusIndex,
                              {0x30, 0x22, 0x30, 0x20, 0x06, 0x1C},
                              kEnterprises,
                              kEnterprise4242,
                              {0x01, 0x02, 0x02, 0x2C, 0x01, 0x01, 0x02, 0x01},
                              encoded,
                              {0x05, 0x00}});
  Bytes out;
  ASSERT_TRUE(BuildMibD4RjRequest(SnmpSettings(), 0x00000090, 1, name, sizeof(name), out));
  EXPECT_EQ(out, expected);
}

// Seven bits go into each byte, highest group first, with the top bit set on all but the last.
// 16384 is 1 * 128 * 128 and needs three bytes; a full 32-bit value needs five, the first holding
// only 4 bits.
TEST(SnmpRequest, FrameBytesAndEnterpriseNumbersAsSubIdentifiers) {
  struct Row {
    const char* name;
    uint32_t value;
    Bytes expected;
  } rows[] = {
      {"zero", 0, {0x00}},
      {"127", 127, {0x7F}},
      {"128", 128, {0x81, 0x00}},
      {"4242", 4242, {0xA1, 0x12}},
      {"16384", 16384, {0x81, 0x80, 0x00}},
      {"largest", 0xFFFFFFFFu, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Bytes out;
    AppendSubIdentifier(r.value, out);
    EXPECT_EQ(out, r.expected);
  }
  // The counter is an int because a uint8_t would wrap to 0 and never reach 256.
  for (int b = 0; b < 256; ++b) {
    Bytes frame, id;
    AppendFrameByte(static_cast<uint8_t>(b), frame);
    AppendSubIdentifier(static_cast<uint32_t>(b), id);
    EXPECT_EQ(frame, id) << b;  // the two-byte form is the BER form of the byte's value
  }
}

// The outer length must stay at or below 0x7F, so a request has at most 129 bytes. A command takes
// 45 + E + its length: with E = 2, 82 bytes give exactly 129 and 83 are refused. An rj frame adds
// 10 header bytes to the name, so 69 letters give N = 79 and 48 + 2 + 79 = 129.
TEST(SnmpRequest, LengthsOnBothSidesOfTheShortFormLimit) {
  const Bytes name69(69, 'n'), name70(70, 'n'), name66(66, 'n'), name67(67, 'n');
  struct Row {
    const char* name;
    uint32_t enterprise;
    int kind;  // 0 command, 1 NetWk rj, 2 MibD4 rj
    size_t frameOrName;
    bool ok;
    size_t size;
  } rows[] = {
      {"command L = 84 - E", 4242, 0, 82, true, 45 + 2 + 82},
      {"command L = 85 - E", 4242, 0, 83, false, 0},
      {"command with a 5-byte enterprise", 0xFFFFFFFFu, 0, 79, true, 45 + 5 + 79},
      {"command with a 5-byte enterprise, one more", 0xFFFFFFFFu, 0, 80, false, 0},
      {"NetWk N = 79", 4242, 1, 69, true, 48 + 2 + 79},
      {"NetWk N = 80", 4242, 1, 70, false, 0},
      {"MibD4 N = 82", 4242, 2, 72, true, 45 + 2 + 82},
      {"MibD4 N = 83", 4242, 2, 73, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Bytes data(r.frameOrName, 'n');
    // Not empty at the start, so that size 0 in the refused rows shows the builder cleared it.
    Bytes out = {1};
    bool ok = false;
    if (r.kind == 0) ok = BuildCommandRequest(Settings(r.enterprise), data.data(), data.size(), out);
    // Id 1 and a header byte of 0 keep each header byte of the frame in one encoded byte, so N is
    // the name's length plus 10.
    if (r.kind == 1) ok = BuildNetWkRjRequest(Settings(r.enterprise), 1, 0, data.data(), data.size(), out);
    if (r.kind == 2) ok = BuildMibD4RjRequest(Settings(r.enterprise), 1, 0, data.data(), data.size(), out);
    EXPECT_EQ(ok, r.ok);
    EXPECT_EQ(out.size(), r.size);
    if (ok) {
      // The outer length leaves out its own two bytes, tag and length.
      EXPECT_EQ(out[1], out.size() - 2);
      EXPECT_LE(out[1], 0x7F);
    }
  }
}

TEST(SnmpRequest, CommunityIsASetting) {
  SnmpSettings settings;
  EXPECT_EQ(settings.community, "public");
  settings.community = "private1";
  const uint8_t st[] = {0x73, 0x74, 0x01, 0x00, 0x01};
  Bytes out;
  ASSERT_TRUE(BuildCommandRequest(settings, st, sizeof(st), out));
  EXPECT_EQ(out[1], 48 + 2 + 2);
  // The community starts at offset 5, after the outer header (2) and the version (3), and takes 2
  // + 8 bytes.
  EXPECT_EQ(Bytes(out.begin() + 5, out.begin() + 15), Bytes({0x04, 0x08, 'p', 'r', 'i', 'v', 'a', 't', 'e', '1'}));
  settings.community = std::string(100, 'c');
  EXPECT_FALSE(BuildCommandRequest(settings, st, sizeof(st), out));
  // `out` still held the earlier request; a refusal must not leave it there to be sent.
  EXPECT_TRUE(out.empty());
}

TEST(SnmpRequest, RjFrameAndRefusedHeaders) {
  const uint8_t name[] = {'x', 'y', 'z'};
  Bytes frame;
  ASSERT_TRUE(BuildRjFrame(0x04030201, 0x02, name, sizeof(name), frame));
  // The id is stored lowest byte first. The 9 counts what follows the first four bytes: a zero,
  // the header byte, 4 id bytes and 3 letters.
  EXPECT_EQ(frame, Bytes({0x72, 0x6A, 0x09, 0x00, 0x00, 0x02, 0x01, 0x02, 0x03, 0x04, 'x', 'y', 'z'}));
  // A header byte of 0x80 or more would be copied into the identifier as a
  // continuation byte: the request would be malformed.
  Bytes out;
  EXPECT_FALSE(BuildNetWkRjRequest(SnmpSettings(), 1, 0x80, name, sizeof(name), out));
  EXPECT_FALSE(BuildMibD4RjRequest(SnmpSettings(), 1, 0xFF, name, sizeof(name), out));
  // 0x7F is the last value taken. The id bytes have no such limit, as they are encoded: 0x90
  // became 81 10 above.
  EXPECT_TRUE(BuildNetWkRjRequest(SnmpSettings(), 1, 0x7F, name, sizeof(name), out));
}

}  // namespace
}  // namespace pellark
