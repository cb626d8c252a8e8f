/*
 * Builds SNMP GetRequests whose object identifier carries a printer frame. Each public builder
 * clears its output, turns the frame into sub-identifiers, puts the enterprise prefix and a branch
 * in front, and hands the identifier to WrapGetRequest, which adds the message around it. The two
 * rj builders first get their frame through EncodeRjFrame. Size limits are checked before anything
 * is written to the output, so a refused request leaves it empty.
 */
#include "monitor/core/protocol/snmp_request.h"

#include "monitor/core/protocol/ber_element.h"

namespace pellark {
namespace {

// BER uses a set high bit in the first length byte to mark the long form, so 127 is the largest
// one-byte length.
constexpr size_t kMaxShortLength = 0x7F;
constexpr uint8_t kGetRequest = 0xA0;

// The first two numbers share one byte: 1 * 40 + 3 = 0x2B.
constexpr uint8_t kPrivateEnterprises[] = {0x2B, 0x06, 0x01, 0x04, 0x01};  // 1.3.6.1.4.1
constexpr uint8_t kCommandBranch[] = {0x01, 0x02, 0x02, 0x2C, 0x01, 0x01, 0x02, 0x01};
constexpr uint8_t kNetWkBranch[] = {0x01, 0x02, 0x02, 0x28, 0x01, 0x01, 0x02};
constexpr size_t kRjHeaderSize = 6;  // 'r', 'j', length (2), 0, name type

template <size_t N>
void Append(SnmpBytes& out, const uint8_t (&bytes)[N]) {
  out.insert(out.end(), bytes, bytes + N);
}

SnmpBytes EnterpriseOid(const SnmpSettings& settings) {
  SnmpBytes oid;
  Append(oid, kPrivateEnterprises);
  // The default 4242 is 33 * 128 + 18 and becomes A1 12.
  AppendSubIdentifier(settings.enterpriseNumber, oid);
  return oid;
}

// The rj frame with its id and name bytes as sub-identifiers. The six
// header bytes are copied as they are, so each must be a sub-identifier of
// its own (below 0x80).
bool EncodeRjFrame(uint32_t jobId, uint8_t nameType, const uint8_t* name, size_t nameSize, SnmpBytes& encoded,
                   size_t& frameSize) {
  SnmpBytes frame;
  if (!BuildRjFrame(jobId, nameType, name, nameSize, frame)) return false;
  // The length byte (name size + 6) reaches 0x80 with a name of 122 bytes, and a name type of 0x80
  // or more is refused here too. The frame has at least 10 bytes, so the six indexes exist.
  for (size_t i = 0; i < kRjHeaderSize; ++i) {
    if (frame[i] >= 0x80) return false;
  }
  encoded.assign(frame.begin(), frame.begin() + kRjHeaderSize);
  for (size_t i = kRjHeaderSize; i < frame.size(); ++i) AppendFrameByte(frame[i], encoded);
  // The size before encoding: a name byte 0xC1 takes two bytes in encoded but counts once here.
  frameSize = frame.size();
  return true;
}

// message { version 0, community, GetRequest { id 1, status 0, index 0,
// list { binding { oid, NULL } } } }, every length in short form.
bool WrapGetRequest(const SnmpSettings& settings, const SnmpBytes& oid, SnmpBytes& out) {
  out.clear();
  const size_t community = settings.community.size();
  // Sizes are added from the inside out, since each header is written before its content. For a
  // 5-byte command frame with the default settings the identifier has 5 + 2 + 8 + 5 = 20 bytes,
  // giving binding 24, list 26, pdu 37 and message 50, so 52 bytes in all.
  const size_t binding = 2 + oid.size() + 2;
  const size_t list = 2 + binding;
  const size_t pdu = 3 * 3 + 2 + list;
  const size_t message = 3 + 2 + community + 2 + pdu;
  // The sum comes to identifier + community + 24, so those two may share 103 bytes.
  if (message > kMaxShortLength) return false;  // the outermost length is the largest
  out.reserve(2 + message);
  auto header = [&out](uint8_t tag, size_t length) {
    out.push_back(tag);
    // The cast loses nothing, because each length passed in is at most message, already limited to
    // 0x7F.
    out.push_back(static_cast<uint8_t>(length));
  };
  auto smallInteger = [&](uint8_t value) {
    header(kBerInteger, 1);
    out.push_back(value);
  };
  header(kBerSequence, message);
  smallInteger(0);  // version 1 of the protocol
  header(kBerOctetString, community);
  out.insert(out.end(), settings.community.begin(), settings.community.end());
  header(kGetRequest, pdu);
  smallInteger(1);  // request id
  smallInteger(0);  // error status
  smallInteger(0);  // error index
  header(kBerSequence, list);
  header(kBerSequence, binding);
  header(kBerObjectIdentifier, oid.size());
  out.insert(out.end(), oid.begin(), oid.end());
  header(kBerNull, 0);
  return true;
}

bool BuildCommandRequestFromEncoded(const SnmpSettings& settings, const SnmpBytes& encoded, SnmpBytes& out) {
  SnmpBytes oid = EnterpriseOid(settings);
  Append(oid, kCommandBranch);
  oid.insert(oid.end(), encoded.begin(), encoded.end());
  return WrapGetRequest(settings, oid, out);
}

}  // namespace

void AppendSubIdentifier(uint32_t value, SnmpBytes& out) {
  // 32 bits in groups of 7 need at most 5 bytes. The groups are collected lowest first and written
  // highest first.
  uint8_t groups[5];
  size_t n = 0;
  // The loop body runs once even for 0, which must still produce one byte, 00.
  do {
    groups[n++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value);
  while (n > 1) out.push_back(static_cast<uint8_t>(groups[--n] | 0x80));
  out.push_back(groups[0]);
}

void AppendFrameByte(uint8_t byte, SnmpBytes& out) {
  if (byte < 0x80) {
    out.push_back(byte);
  } else {
    // 0xC1 becomes 81 41, which reads back as 1 * 128 + 0x41 = 0xC1.
    out.push_back(0x81);
    out.push_back(static_cast<uint8_t>(byte - 0x80));
  }
}

bool BuildRjFrame(uint32_t jobId, uint8_t nameType, const uint8_t* name, size_t nameSize, SnmpBytes& out) {
  out.clear();
  // The length byte counts what follows the fourth byte: 0, type, four id bytes and the name. A
  // null name is accepted when its size is 0.
  if (nameSize > 0xFF - 6 || (nameSize && !name)) return false;
  out = {'r', 'j', static_cast<uint8_t>(nameSize + 6), 0x00, 0x00, nameType};
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(jobId >> (8 * i)));
  out.insert(out.end(), name, name + nameSize);
  return true;
}

bool BuildCommandRequest(const SnmpSettings& settings, const uint8_t* frame, size_t frameSize, SnmpBytes& out) {
  // The frame must not lie inside out, which is cleared before the frame is read.
  out.clear();
  if (frameSize && !frame) return false;
  SnmpBytes encoded;
  for (size_t i = 0; i < frameSize; ++i) AppendFrameByte(frame[i], encoded);
  return BuildCommandRequestFromEncoded(settings, encoded, out);
}

// The frame goes in without a separate count or length, unlike the NetWk form.
bool BuildMibD4RjRequest(const SnmpSettings& settings, uint32_t jobId, uint8_t nameType, const uint8_t* name,
                         size_t nameSize, SnmpBytes& out) {
  out.clear();
  SnmpBytes encoded;
  size_t frameSize = 0;
  if (!EncodeRjFrame(jobId, nameType, name, nameSize, encoded, frameSize)) return false;
  return BuildCommandRequestFromEncoded(settings, encoded, out);
}

bool BuildNetWkRjRequest(const SnmpSettings& settings, uint32_t jobId, uint8_t nameType, const uint8_t* name,
                         size_t nameSize, SnmpBytes& out) {
  out.clear();
  SnmpBytes encoded;
  size_t frameSize = 0;
  if (!EncodeRjFrame(jobId, nameType, name, nameSize, encoded, frameSize)) return false;
  // The count and the frame length are single sub-identifiers.
  if (3 + frameSize >= 0x80) return false;
  SnmpBytes oid = EnterpriseOid(settings);
  Append(oid, kNetWkBranch);
  // Counts the sub-identifiers after it: 8, 0, the frame length and the frame itself. A 5-byte
  // name makes a 15-byte frame, so 12 08 00 0F is written. Bytes at or above 0x80 count once,
  // although they take two bytes.
  oid.push_back(static_cast<uint8_t>(3 + frameSize));
  oid.push_back(0x08);
  oid.push_back(0x00);
  oid.push_back(static_cast<uint8_t>(frameSize));
  oid.insert(oid.end(), encoded.begin(), encoded.end());
  return WrapGetRequest(settings, oid, out);
}

}  // namespace pellark
