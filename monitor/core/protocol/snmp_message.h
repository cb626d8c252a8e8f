// An SNMP version 1 message read from a BER tree, and the printer reply it
// carries: the value of its single variable binding without the value's
// first byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "monitor/core/protocol/ber_element.h"

namespace pellark {

constexpr uint8_t kSnmpGetResponse = 0xA2;
constexpr int kSnmpRequestId = 1;

struct SnmpMessage {
  bool valid = false;
  int version = 0;
  std::string community;
  uint8_t pduTag = 0;
  int requestId = 0;
  int errorStatus = 0;
  int errorIndex = 0;
  BerElement varBindList;     // offsets into raw
  std::vector<uint8_t> raw;   // the received bytes
};

// Reads message { INTEGER version (1 byte), OCTET STRING community, PDU {
// INTEGER id, INTEGER status, INTEGER index (1 byte each), SEQUENCE list } }.
// Any violation leaves valid false.
SnmpMessage DecodeSnmpMessage(const uint8_t* data, size_t size);

enum class SnmpReplyResult {
  kReply,          // reply holds the value without its first byte
  kInvalid,        // not a well-formed message
  kNotAResponse,   // the PDU is not a GetResponse
  kWrongRequest,   // the response answers another request id
  kErrorStatus,    // error status or error index not 0
  kNotOneBinding,  // the list does not hold exactly one variable binding
  kShortValue,     // the value has fewer than 2 bytes
};

// The reply of a GetResponse to our request: every failure means no reply.
SnmpReplyResult ExtractSnmpReply(const SnmpMessage& message, std::vector<uint8_t>& reply);

}  // namespace pellark
