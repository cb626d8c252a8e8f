// Any datagram: decoding stays inside it, nesting is bounded, and a reply is
// always a part of the datagram.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "monitor/core/protocol/snmp_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> datagram(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(datagram.get(), data, size);
  const pellark::SnmpMessage m = pellark::DecodeSnmpMessage(datagram.get(), size);
  std::vector<uint8_t> reply;
  const pellark::SnmpReplyResult result = pellark::ExtractSnmpReply(m, reply);
  if (result == pellark::SnmpReplyResult::kReply) {
    if (reply.empty() || reply.size() >= size) std::abort();
  } else if (!reply.empty()) {
    std::abort();
  }
  return 0;
}
