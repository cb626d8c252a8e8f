// One call of PrGetInkStatus as its callers make it: nine records and room
// for eight maintenance tanks, the header's sizes filled in.
#pragma once

#include <cstdint>

#include "monitor/core/api/pellark_api.h"

namespace pellark_test {

inline int32_t CallInkStatus(pellark::PrGetInkStatusFn call, const wchar_t* printer) {
  pellark::IcStatus records[pellark::kRecordSlots] = {};
  uint8_t tanks[16] = {};
  pellark::InkStatusRequest request = {};
  request.dwIcStatusSize = sizeof(records);
  request.lpIcStatus = records;
  request.dwMainteTankStatusSize = sizeof(tanks);
  request.lpMainteTankStatus = tanks;
  uint32_t size = pellark::kInkStatusRequestBytes;
  uint32_t support = 0;
  return call(printer, 1, &support, &request, &size);
}

}  // namespace pellark_test
