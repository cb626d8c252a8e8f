// Any values in the exchange key: the reader never reads past a value, never
// takes more than its limits, and an answer it gives agrees with itself.
#include <cstdint>
#include <cstdlib>

#include "monitor/query64/client/reply_reader.h"
#include "testing/doubles/query_exchange/memory_host.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

const char* const kNames[] = {"DriverName",  "Length",      "Sign",           "Data",       "Genuine",
                              "PicResult",   "PicResultSign", "PicNo",        "PicSupportLevel", "PicData",
                              "PicDataLength", "PicIcData", "PicIcDataLength", "PicIcNum",  "PicTankData",
                              "PicTankDataLength", "PicTankNum", "PicMonitor", "PicTimer", "PicResultColorCode"};

}  // namespace

// The input is a list of (name index, size, bytes) records; the first byte
// picks the function to read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int function = data[0] % 7;
  ferrox_test::MemoryValues values;
  size_t at = 1;
  while (at + 2 <= size) {
    const char* name = kNames[data[at] % (sizeof(kNames) / sizeof(kNames[0]))];
    size_t n = data[at + 1];
    at += 2;
    if (n > size - at) n = size - at;
    values.SetBytes(name, std::vector<uint8_t>(data + at, data + at + n));
    at += n;
  }
  if (function == 0) {
    ferrox::StatusReply reply;
    if (ferrox::ReadStatusReply(values, u"D", reply)) {
      Check(reply.length <= 0 || reply.data.size() == static_cast<size_t>(reply.length));
      Check(reply.length > 0 || reply.data.empty());
    }
  } else {
    ferrox::PicReply reply;
    if (ferrox::ReadPicReply(values, function, reply)) {
      Check(reply.picNo == static_cast<uint32_t>(function));
      Check(reply.data.size() <= ferrox::kMaxPicValueBytes);
      Check(function != ferrox::kPicInkStatus || reply.data.empty() ||
            reply.data.size() >= ferrox::kInkStatusHeaderBytes);
      Check(function != ferrox::kPicInkName || reply.data.size() % 2 == 0);
    }
  }
  return 0;
}
