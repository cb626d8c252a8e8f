// Any bytes, as a reply kept in a buffer of exactly their size: no read
// outside it, and the counts never exceed the record's capacities.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "monitor/core/status/status_info.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckRecord(const pellark::StatusBuff& s) {
  Check(s.byInkCount <= pellark::kInkSlots);
  Check(s.byInkCodeCount <= pellark::kInkCodes);
  Check(s.byWarningCount <= pellark::kWarnings);
  Check(s.byTankCount <= pellark::kTankBytes);
  Check(s.szJobName[pellark::kJobNameBytes] == 0);
  Check(s.bCancelRequest <= 1);
}

}  // namespace

// The first input byte picks a header to put in front of the rest, so that
// the search reaches both parsers without having to find the headers first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kHeaders[] = {"", "@BDC ST2\r\n", "@BDC ST\r\n"};
  const char* header = "";
  if (size) {
    header = kHeaders[data[0] % 3];
    ++data;
    --size;
  }
  const size_t headerSize = std::strlen(header);
  const size_t total = headerSize + size;
  std::unique_ptr<uint8_t[]> owned(new uint8_t[total ? total : 1]);
  std::memcpy(owned.get(), header, headerSize);
  if (size) std::memcpy(owned.get() + headerSize, data, size);
  const uint8_t* reply = owned.get();
  size = total;
  pellark::CStatusInfo info;
  pellark::StatusBuff s;
  info.ConvertStatusInfo(&s, reply, size);
  CheckRecord(s);
  // The two parsers also run on bytes whose header they did not check.
  pellark::ResetStatusBuff(s);
  info.ConvertBinaryStatus(&s, reply, size);
  CheckRecord(s);
  pellark::ResetStatusBuff(s);
  info.ConvertAsciiStatus(&s, reply, size);
  CheckRecord(s);
  return 0;
}
