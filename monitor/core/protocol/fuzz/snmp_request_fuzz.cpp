// Any frame, job name, name type and enterprise number: a request is either
// refused or well-formed (it decodes as a GetRequest with short-form
// lengths and one variable binding).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/byte_reader.h"
#include "monitor/core/protocol/snmp_message.h"
#include "monitor/core/protocol/snmp_request.h"

namespace {

// Ends the process on a broken rule, which the fuzzer reports together with the input that caused
// it.
void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

// The input starts with 11 bytes: form, enterprise (4), name type, job id (4) and community
// length. The community follows, and what is left is the frame or the job name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  common::ByteReader in(data, size);
  uint8_t form = 0, nameType = 0, communitySize = 0;
  uint32_t enterprise = 0, jobId = 0;
  if (!in.U8(form) || !in.U32LE(enterprise) || !in.U8(nameType) || !in.U32LE(jobId) || !in.U8(communitySize)) return 0;
  pellark::SnmpSettings settings;
  settings.enterpriseNumber = enterprise;
  // The length is cut to what is left: a length byte of 200 with 30 bytes remaining gives a
  // 30-byte community and an empty frame.
  const size_t take = communitySize < in.remaining() ? communitySize : in.remaining();
  settings.community.assign(reinterpret_cast<const char*>(in.current()), take);
  in.Skip(take);
  pellark::SnmpBytes request;
  bool ok = false;
  // The remainder maps every form byte to a builder, e.g. 4 % 3 = 1 picks the NetWk form.
  switch (form % 3) {
    case 0:
      ok = pellark::BuildCommandRequest(settings, in.current(), in.remaining(), request);
      break;
    case 1:
      ok = pellark::BuildNetWkRjRequest(settings, jobId, nameType, in.current(), in.remaining(), request);
      break;
    default:
      ok = pellark::BuildMibD4RjRequest(settings, jobId, nameType, in.current(), in.remaining(), request);
      break;
  }
  if (!ok) {
    // A refusal must not leave a half-written request behind.
    Check(request.empty());
    return 0;
  }
  // At most 129 bytes: tag, one length byte, and 0x7F of content that the length byte must match.
  Check(request.size() >= 2 && request.size() <= 2 + 0x7F && request[1] == request.size() - 2);
  const pellark::SnmpMessage m = pellark::DecodeSnmpMessage(request.data(), request.size());
  Check(m.valid && m.pduTag == 0xA0 && m.requestId == 1 && m.community == settings.community);
  Check(m.varBindList.children.size() == 1);
  const pellark::BerElement& binding = m.varBindList.children[0];
  Check(binding.children.size() == 2 && binding.children[0].tag == 0x06 && binding.children[1].tag == 0x05);
  // The identifier ends on a complete sub-identifier.
  const pellark::BerElement& oid = binding.children[0];
  // A set high bit on the last byte would announce another byte that is not there.
  Check(oid.length > 0 && request[oid.valueOffset() + oid.length - 1] < 0x80);
  return 0;
}
