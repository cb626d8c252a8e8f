// Calls of every query export in any order against a query program that
// writes any values, on time or after its wait (the next call's pending
// answer): whatever the key holds, the client copies into the caller's
// buffers no more than their sizes say. Every buffer is exactly as large as
// its caller says, so a copy past it is caught.
//
// Input: byte 0 the number of calls, then per call 3 bytes {function and
// flags, size, size or level}, then records {name index, length, bytes} that
// the program writes over its skeleton answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "monitor/core/api/pellark_api.h"
#include "monitor/query64/client/tovel_client.h"
#include "testing/doubles/query_exchange/memory_host.h"

namespace {

const char* const kNames[] = {"DriverName",  "Length",      "Sign",           "Data",       "Genuine",
                              "PicResult",   "PicResultSign", "PicNo",        "PicSupportLevel", "PicData",
                              "PicDataLength", "PicIcData", "PicIcDataLength", "PicIcNum",  "PicTankData",
                              "PicTankDataLength", "PicTankNum", "PicMonitor", "PicTimer", "PicResultColorCode"};
constexpr size_t kCallBytes = 3;
constexpr size_t kMaxCalls = 6;

struct Record {
  const char* name;
  std::vector<uint8_t> bytes;
};

uint8_t* Allocate(size_t bytes) { return static_cast<uint8_t*>(std::calloc(bytes, 1)); }

template <typename T>
std::unique_ptr<T[]> Exact(size_t count) {
  return std::unique_ptr<T[]>(count ? new T[count]() : nullptr);
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t calls = std::min<size_t>(data[0] % kMaxCalls + 1, (size - 1) / kCallBytes);
  const uint8_t* call = data + 1;
  std::vector<Record> records;
  for (size_t at = 1 + calls * kCallBytes; at + 2 <= size;) {
    const char* name = kNames[data[at] % (sizeof kNames / sizeof kNames[0])];
    const size_t n = std::min<size_t>(data[at + 1], size - at - 2);
    records.push_back({name, std::vector<uint8_t>(data + at + 2, data + at + 2 + n)});
    at += 2 + n;
  }

  ferrox_test::MemoryHost host;
  bool onTime = true;
  host.program = [&](const ferrox_test::ProgramRun& run, ferrox_test::MemoryValues& v) {
    if (run.function == ferrox::kPicNone) {
      v.SetText("DriverName", host.driverName);
    } else {
      uint32_t asked = 0;
      v.Dword(run.function == ferrox::kPicInkName ? "PicColorCode" : "PicLevel", asked);
      v.SetDword("PicNo", static_cast<uint32_t>(run.function));
      v.SetDword("PicResult", 0);
      v.SetDword("PicResultSign", 0);
      v.SetDword("PicSupportLevel", 1);
      v.SetDword("PicResultColorCode", asked);
    }
    for (const Record& r : records) v.SetBytes(r.name, r.bytes);
    return onTime;
  };
  ferrox::CTovelClient client(host);
  const std::u16string printer = u"Test Printer A";
  for (size_t c = 0; c < calls; ++c, call += kCallBytes) {
    const int function = call[0] % 7;
    onTime = (call[0] & 0x08) == 0;
    const uint32_t level = (call[0] >> 4) & 3;
    uint32_t supportLevel = 0;
    switch (function) {
      case ferrox::kPicNone: {
        uint8_t* reply = nullptr;
        uint8_t genuine = 0;
        const int32_t length = client.GetPrinterStatusFromTovel(printer, level, &Allocate, &reply, &genuine);
        Check(reply == nullptr || length > 0);
        std::free(reply);
        break;
      }
      case ferrox::kPicRkvSpec:
      case ferrox::kPicStaticInkInfo: {
        uint32_t bytes = call[1] | call[2] << 8;
        std::unique_ptr<uint8_t[]> buffer = Exact<uint8_t>(bytes);
        if (function == ferrox::kPicRkvSpec) {
          client.GetRkvSpecFromTovel(printer, level, &supportLevel, buffer.get(), &bytes);
        } else {
          client.GetStaticInkInfoFromTovel(printer, level, &supportLevel, buffer.get(), &bytes);
        }
        break;
      }
      case ferrox::kPicInkStatus: {
        // The whole record with its buffers, or (flag 0x40) a caller's
        // buffer shorter than the record, of the size it says.
        const bool whole = (call[0] & 0x40) == 0;
        uint32_t bytes = whole ? static_cast<uint32_t>(sizeof(pellark::InkStatusRequest))
                               : call[1] % static_cast<uint32_t>(sizeof(pellark::InkStatusRequest));
        std::unique_ptr<uint8_t[]> record = Exact<uint8_t>(bytes);
        std::unique_ptr<uint8_t[]> ic, tank;
        if (whole) {
          auto* request = reinterpret_cast<pellark::InkStatusRequest*>(record.get());
          request->dwIcStatusSize = call[1] * 4u;
          request->dwMainteTankStatusSize = call[2] % 16u;
          ic = Exact<uint8_t>(request->dwIcStatusSize);
          tank = Exact<uint8_t>(request->dwMainteTankStatusSize);
          request->lpIcStatus = reinterpret_cast<pellark::IcStatus*>(ic.get());
          request->lpMainteTankStatus = tank.get();
        }
        client.GetInkStatusFromTovel(printer, level, &supportLevel, record.get(), &bytes);
        break;
      }
      case ferrox::kPicInkStatusEx: {
        const bool whole = (call[0] & 0x40) == 0;
        uint32_t bytes = whole ? static_cast<uint32_t>(sizeof(pellark::InkStatusExRequest))
                               : call[1] % static_cast<uint32_t>(sizeof(pellark::InkStatusExRequest));
        std::unique_ptr<uint8_t[]> record = Exact<uint8_t>(bytes);
        std::unique_ptr<uint8_t[]> ic;
        if (whole) {
          auto* request = reinterpret_cast<pellark::InkStatusExRequest*>(record.get());
          request->dwIcStatusExSize = call[1] * 4u;
          ic = Exact<uint8_t>(request->dwIcStatusExSize);
          request->lpIcStatusEx = reinterpret_cast<pellark::IcStatusEx*>(ic.get());
        }
        client.GetInkStatusExFromTovel(printer, level, &supportLevel, record.get(), &bytes);
        break;
      }
      case ferrox::kPicMonitorTimer: {
        uint32_t monitor = 0, timer = 0;
        client.GetRkvMonitorTimerFromTovel(printer, &monitor, &timer);
        break;
      }
      default: {
        uint32_t chars = call[1] % 64;
        std::unique_ptr<char16_t[]> name = Exact<char16_t>(chars);
        const uint32_t room = chars;
        client.GetInkNameFromTovel(printer, call[2] % 8, name.get(), &chars);
        // A name copied is ended within the caller's room.
        if (room > 0 && chars <= room && chars > 0) Check(name[chars - 1] == 0);
        break;
      }
    }
  }
  return 0;
}
