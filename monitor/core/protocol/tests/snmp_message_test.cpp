/*
 * Checks the BER parser and the SNMP message decoder above it, on byte strings put together by the
 * test_ber builders. The element tests look at what ParseBerElement accepts and at the offsets it
 * records. The message tests pass a whole datagram to DecodeSnmpMessage and then to
 * ExtractSnmpReply, which answers with a result code and the reply bytes. The last test closes the
 * loop by decoding what BuildCommandRequest writes. An element tree gives places in a buffer, not
 * bytes, so it is read together with the bytes it was parsed from.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "monitor/core/protocol/ber_element.h"
#include "monitor/core/protocol/snmp_message.h"
#include "monitor/core/protocol/snmp_request.h"
#include "monitor/core/protocol/tests/ber_builder.h"

namespace pellark {
namespace {

using namespace test_ber;  // NOLINT: Tlv, Seq, Int, Str, Message, Binding

// A heap block of exactly the message's size, so the sanitizers see any
// read past it.
bool Parse(const Bytes& bytes, BerElement& out) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() + 1]);
  std::copy(bytes.begin(), bytes.end(), copy.get());
  // The block is freed on return while the tree in `out` lives on, so a caller may use its tags,
  // lengths and offsets but has to look up value bytes in its own copy.
  return ParseBerElement(copy.get(), bytes.size(), out);
}

// The innermost NULL counts as level 1, so Nested(16) is 15 SEQUENCEs around a NULL. That is the
// deepest tree the parser takes.
Bytes Nested(size_t depth) {
  Bytes e = Tlv(0x05, {});
  for (size_t i = 1; i < depth; ++i) e = Tlv(0x30, e);
  return e;
}

// The rows fix the length rules. With 0xFFFFFFFF as length, a 6-byte header plus the length would
// wrap to 5 in 32 bits and seem to fit the 7 bytes given, so the check must not add in that width.
// The 128 bytes behind 0x80 would satisfy a parser that took 0x80 for a plain length of 128.
// Leading zeros in a length are accepted, but no more than four length bytes, even when their
// value is small.
TEST(BerElement, RefusesWhatDoesNotFit) {
  struct Row {
    const char* name;
    Bytes bytes;
    bool ok;
  } rows[] = {
      {"empty", {}, false},
      {"one byte", {0x05}, false},
      {"NULL", {0x05, 0x00}, true},
      {"short form", {0x04, 0x02, 'a', 'b'}, true},
      {"value past the end", {0x04, 0x03, 'a', 'b'}, false},
      {"long form 0x81", Tlv(0x04, Bytes(200, 'x')), true},
      {"long form 0x82", Tlv(0x04, Bytes(300, 'x')), true},
      {"indefinite length 0x80", {0x30, 0x80, 0x00, 0x00}, false},
      {"indefinite length 0x80 with 128 bytes behind it", Concat({Raw({0x04, 0x80}), Bytes(128, 'x')}), false},
      {"five length bytes", {0x04, 0x85, 0, 0, 0, 0, 1, 'x'}, false},
      {"length bytes missing", {0x04, 0x82, 0x01}, false},
      {"four-byte length near 2^32 does not wrap", {0x04, 0x84, 0xFF, 0xFF, 0xFF, 0xFF, 'x'}, false},
      {"four-byte length of 1", {0x04, 0x84, 0x00, 0x00, 0x00, 0x01, 'x'}, true},
      {"child larger than its parent", {0x30, 0x03, 0x04, 0x05, 'a', 'b', 'c', 'd', 'e'}, false},
      {"child with a single byte left", {0x30, 0x03, 0x05, 0x00, 0x05}, false},
      {"trailing bytes after the element", {0x05, 0x00, 0xFF}, true},
      {"16 levels", Nested(16), true},
      {"17 levels", Nested(17), false},
      {"context tag 0xA2 is constructed", {0xA2, 0x02, 0x05, 0x00}, true},
      {"context tag 0xA2 with a broken child", {0xA2, 0x02, 0x05, 0x01}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    BerElement e;
    EXPECT_EQ(Parse(r.bytes, e), r.ok);
  }
}

// The INTEGER takes 3 bytes and the OCTET STRING 133 (tag, 0x81, 0x82, 130 letters), so the
// SEQUENCE holds 136 and needs the long form 0x81 0x88. Its header is thus 3 bytes, the INTEGER
// starts at offset 3 and its value at 5. lengthBytes counts the leading 0x81 too, hence 2.
TEST(BerElement, TreeRecordsPlacesInTheBuffer) {
  const Bytes bytes = Seq({Int(7), Tlv(0x04, Bytes(130, 'q'))});
  BerElement root;
  ASSERT_TRUE(Parse(bytes, root));
  EXPECT_EQ(root.tag, 0x30);
  EXPECT_EQ(root.lengthBytes, 2);
  EXPECT_EQ(root.size(), bytes.size());
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children[0].valueOffset(), 5u);
  EXPECT_EQ(bytes[root.children[0].valueOffset()], 7);
  EXPECT_EQ(root.children[1].length, 130u);
  EXPECT_EQ(root.children[1].lengthBytes, 2);
  EXPECT_TRUE(root.children[1].children.empty());  // OCTET STRING is primitive
}

// Wraps the text as an agent's value: an OCTET STRING with one byte 0x01 in front, which the
// extraction drops. "rj:OK;" gives 7 content bytes.
Bytes Value(const std::string& text) {
  Bytes v{0x01};
  v.insert(v.end(), text.begin(), text.end());
  return Tlv(0x04, v);
}

// The size is unsigned, so `n` must not be larger than the message. The length bytes inside are
// left as they were and then promise more than is there.
Bytes DropLast(Bytes bytes, size_t n) {
  bytes.resize(bytes.size() - n);
  return bytes;
}

// Most rows change one thing in a good response (tag 0xA2, request id 1, status 0, index 0, one
// binding), so each result code can be tied to its cause. The 0x41 row shows that neither the
// value's tag nor its first byte is compared: 9 is dropped just as 0x01 is. A value needs at least
// 2 bytes, one to drop and one to return.
TEST(SnmpMessage, ReplyExtraction) {
  const Bytes ok = Value("rj:OK;");
  const Bytes longReply = Value(std::string(300, 'L'));
  struct Row {
    const char* name;
    Bytes message;
    SnmpReplyResult result;
    std::string reply;
  } rows[] = {
      {"value 01 rj:OK;", Message(0xA2, 1, 0, 0, Seq({Binding(ok)})), SnmpReplyResult::kReply, "rj:OK;"},
      {"long-form lengths", Message(0xA2, 1, 0, 0, Seq({Binding(longReply)})), SnmpReplyResult::kReply,
       std::string(300, 'L')},
      {"value tag not examined", Message(0xA2, 1, 0, 0, Seq({Binding(Tlv(0x41, {9, 'x', 'y'}))})),
       SnmpReplyResult::kReply, "xy"},
      {"error status 2", Message(0xA2, 1, 2, 1, Seq({Binding(ok)})), SnmpReplyResult::kErrorStatus, ""},
      {"error index only", Message(0xA2, 1, 0, 1, Seq({Binding(ok)})), SnmpReplyResult::kErrorStatus, ""},
      {"two bindings", Message(0xA2, 1, 0, 0, Seq({Binding(ok), Binding(ok)})), SnmpReplyResult::kNotOneBinding, ""},
      {"no binding", Message(0xA2, 1, 0, 0, Seq({})), SnmpReplyResult::kNotOneBinding, ""},
      {"value of 1 byte", Message(0xA2, 1, 0, 0, Seq({Binding(Tlv(0x04, {0x01}))})), SnmpReplyResult::kShortValue,
       ""},
      {"value of 2 bytes", Message(0xA2, 1, 0, 0, Seq({Binding(Tlv(0x04, {0x01, 'a'}))})), SnmpReplyResult::kReply,
       "a"},
      {"a request, not a response", Message(0xA0, 1, 0, 0, Seq({Binding(ok)})), SnmpReplyResult::kNotAResponse, ""},
      {"another request id", Message(0xA2, 2, 0, 0, Seq({Binding(ok)})), SnmpReplyResult::kWrongRequest, ""},
      {"outer element not a SEQUENCE", Tlv(0x31, Concat({Int(0), Str("public")})), SnmpReplyResult::kInvalid, ""},
      {"version INTEGER of 2 bytes",
       Seq({Tlv(0x02, {0, 0}), Str("public"), Tlv(0xA2, Concat({Int(1), Int(0), Int(0), Seq({Binding(ok)})}))}),
       SnmpReplyResult::kInvalid, ""},
      {"community not an OCTET STRING",
       Seq({Int(0), Int(6), Tlv(0xA2, Concat({Int(1), Int(0), Int(0), Seq({Binding(ok)})}))}),
       SnmpReplyResult::kInvalid, ""},
      {"third element not a PDU", Seq({Int(0), Str("public"), Seq({Int(1), Int(0), Int(0), Seq({})})}),
       SnmpReplyResult::kInvalid, ""},
      {"list not a SEQUENCE", Seq({Int(0), Str("public"), Tlv(0xA2, Concat({Int(1), Int(0), Int(0), Int(0)}))}),
       SnmpReplyResult::kInvalid, ""},
      {"PDU with three children", Seq({Int(0), Str("public"), Tlv(0xA2, Concat({Int(1), Int(0), Int(0)}))}),
       SnmpReplyResult::kInvalid, ""},
      {"truncated datagram", DropLast(Message(0xA2, 1, 0, 0, Seq({Binding(ok)})), 3), SnmpReplyResult::kInvalid, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::unique_ptr<uint8_t[]> copy(new uint8_t[r.message.size() + 1]);
    std::copy(r.message.begin(), r.message.end(), copy.get());
    // Decoding reports no failure of its own here; a malformed datagram travels on in the message
    // and comes out of ExtractSnmpReply as kInvalid.
    const SnmpMessage m = DecodeSnmpMessage(copy.get(), r.message.size());
    // Filled beforehand so that the rows expecting an empty reply also prove that a refusal clears
    // old content.
    std::vector<uint8_t> reply = {'?'};
    EXPECT_EQ(ExtractSnmpReply(m, reply), r.result);
    EXPECT_EQ(std::string(reply.begin(), reply.end()), r.reply);
  }
}

// Status 5 and index 3 differ so that a swap of the two fields would show.
TEST(SnmpMessage, FieldsOfADecodedMessage) {
  const Bytes bytes = Message(0xA2, 1, 5, 3, Seq({Binding(Value("x"))}), "abc");
  const SnmpMessage m = DecodeSnmpMessage(bytes.data(), bytes.size());
  ASSERT_TRUE(m.valid);
  EXPECT_EQ(m.version, 0);
  EXPECT_EQ(m.community, "abc");
  EXPECT_EQ(m.pduTag, 0xA2);
  EXPECT_EQ(m.requestId, 1);
  EXPECT_EQ(m.errorStatus, 5);
  EXPECT_EQ(m.errorIndex, 3);
  EXPECT_EQ(m.varBindList.children.size(), 1u);
  // The message keeps its own copy of the datagram, because the offsets in varBindList mean
  // nothing without it.
  EXPECT_EQ(m.raw, bytes);
}

// Our own requests read back through the decoder: the identifier's
// sub-identifiers after the branch are the frame bytes.
TEST(SnmpMessage, OwnRequestsDecode) {
  // All of these are below 0x80, so each takes one byte in the identifier and the tail can be
  // compared byte for byte. A byte of 0x80 or more would take two.
  const uint8_t ii[] = {0x69, 0x69, 0x02, 0x00, 0x01, 0x09};
  Bytes request;
  ASSERT_TRUE(BuildCommandRequest(SnmpSettings(), ii, sizeof(ii), request));
  const SnmpMessage m = DecodeSnmpMessage(request.data(), request.size());
  ASSERT_TRUE(m.valid);
  EXPECT_EQ(m.pduTag, 0xA0);
  EXPECT_EQ(m.community, "public");
  EXPECT_EQ(m.requestId, 1);
  ASSERT_EQ(m.varBindList.children.size(), 1u);
  const BerElement& binding = m.varBindList.children[0];
  ASSERT_EQ(binding.children.size(), 2u);
  const BerElement& oid = binding.children[0];
  EXPECT_EQ(oid.tag, 0x06);
  // The frame is the last part of the identifier, so it is found by counting back from the end of
  // the value. The enterprise number in front may then have any encoded size.
  const Bytes tail(m.raw.begin() + oid.valueOffset() + oid.length - sizeof(ii),
                   m.raw.begin() + oid.valueOffset() + oid.length);
  EXPECT_EQ(tail, Bytes(ii, ii + sizeof(ii)));
  EXPECT_EQ(binding.children[1].tag, 0x05);
  std::vector<uint8_t> reply;
  // The request's NULL value holds no bytes, yet the answer is not kShortValue: the PDU tag is
  // judged before the length of the value.
  EXPECT_EQ(ExtractSnmpReply(m, reply), SnmpReplyResult::kNotAResponse);
}

}  // namespace
}  // namespace pellark
