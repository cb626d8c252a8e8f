/*
 * Turns received bytes into an SnmpMessage and takes the printer's reply out of it.
 * DecodeSnmpMessage keeps its own copy of the bytes, parses that copy into a BER tree and checks
 * the tree step by step, setting valid at the very end. ExtractSnmpReply then works from the
 * stored binding list, whose offsets have meaning only together with raw of the same message.
 */
#include "monitor/core/protocol/snmp_message.h"

namespace pellark {
namespace {

// Looks at bits 7 and 5 alone: 0xA0 and 0xA2 pass, a SEQUENCE (0x30) does not.
bool IsPdu(uint8_t tag) { return (tag & 0xA0) == 0xA0; }

// A one-byte INTEGER, read as the signed value it encodes.
bool ReadSmallInteger(const BerElement& e, const std::vector<uint8_t>& raw, int& out) {
  if (e.tag != kBerInteger || e.length != 1) return false;
  // The cast keeps the sign: 0xFF reads as -1, not 255.
  out = static_cast<int8_t>(raw[e.valueOffset()]);
  return true;
}

}  // namespace

SnmpMessage DecodeSnmpMessage(const uint8_t* data, size_t size) {
  SnmpMessage m;
  if (!data) return m;
  m.raw.assign(data, data + size);
  BerElement root;
  if (!ParseBerElement(m.raw.data(), m.raw.size(), root) || root.tag != kBerSequence) return m;
  if (root.children.size() < 3) return m;
  const BerElement& community = root.children[1];
  const BerElement& pdu = root.children[2];
  // From here on a failure can leave earlier fields filled in, so callers must look at valid
  // first.
  if (!ReadSmallInteger(root.children[0], m.raw, m.version)) return m;
  if (community.tag != kBerOctetString) return m;
  m.community.assign(m.raw.begin() + community.valueOffset(), m.raw.begin() + community.valueOffset() + community.length);
  if (!IsPdu(pdu.tag) || pdu.children.size() < 4) return m;
  m.pduTag = pdu.tag;
  if (!ReadSmallInteger(pdu.children[0], m.raw, m.requestId) || !ReadSmallInteger(pdu.children[1], m.raw, m.errorStatus) ||
      !ReadSmallInteger(pdu.children[2], m.raw, m.errorIndex)) {
    return m;
  }
  if (pdu.children[3].tag != kBerSequence) return m;
  // Goes through root because pdu is a const reference, from which std::move would copy the
  // subtree. It comes last, as it empties that part of the tree.
  m.varBindList = std::move(root.children[2].children[3]);
  m.valid = true;
  return m;
}

SnmpReplyResult ExtractSnmpReply(const SnmpMessage& m, std::vector<uint8_t>& reply) {
  reply.clear();
  if (!m.valid) return SnmpReplyResult::kInvalid;
  if (m.pduTag != kSnmpGetResponse) return SnmpReplyResult::kNotAResponse;
  if (m.requestId != kSnmpRequestId) return SnmpReplyResult::kWrongRequest;
  // Tested before the bindings, so an error response is reported as an error whatever value it
  // carries.
  if (m.errorStatus != 0 || m.errorIndex != 0) return SnmpReplyResult::kErrorStatus;
  if (m.varBindList.children.size() != 1) return SnmpReplyResult::kNotOneBinding;
  const BerElement& binding = m.varBindList.children[0];
  if (binding.children.empty()) return SnmpReplyResult::kShortValue;
  // The value's tag is not examined: its bytes are the printer's text.
  const BerElement& value = binding.children.back();
  if (value.length < 2) return SnmpReplyResult::kShortValue;
  // For a value 01 73 74, length is 3 and the reply becomes 73 74.
  const size_t start = value.valueOffset() + 1;
  reply.assign(m.raw.begin() + start, m.raw.begin() + value.valueOffset() + value.length);
  return SnmpReplyResult::kReply;
}

}  // namespace pellark
