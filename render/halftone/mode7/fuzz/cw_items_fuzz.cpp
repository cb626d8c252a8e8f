// Any bytes as the caller's parameter items: the first byte picks which
// items the list holds, the rest is their data. The data carries no size,
// so it is padded as a terminated list would be; the readers may refuse it
// but never read past that.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/halftone/mode7/mode7_separation.h"
#include "render/halftone/mode7/param_items.h"
#include "testing/harness/fuzz/reused_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1) return 0;
  const uint8_t pick = bytes[0];
  // Five records of at most 129 bytes and their separators, then the end.
  std::vector<uint8_t> data(bytes + 1, bytes + size);
  for (int i = 0; i < 6 * 130; ++i) data.push_back(i % 2 ? 0xFF : 0xFE);
  data.shrink_to_fit();

  struct List {
    dithra::ParamList head;
    dithra::ParamItem items[4];
  } list{};
  int32_t n = 0;
  const int32_t density = 1024 + (pick >> 3);
  if (pick & 1) list.items[n++] = dithra::ParamItem{dithra::kDensityItemId, 0, &density};
  if (pick & 2) list.items[n++] = dithra::ParamItem{dithra::kCalibrationValuesItemId, 0, data.data()};
  if (pick & 4) list.items[n++] = dithra::ParamItem{dithra::kCwListItemId, 0, data.data()};
  list.head.count = n;

  // Cleared once: the readers set every field they are judged by below.
  static fuzzing::ReusedRecord<dithra::Mode7Separation> record;
  static dithra::Mode7Separation& s = record.Zeroed();
  s.paramList = &list.head;
  int32_t next = 0;
  if (dithra::ReadParamItems(s, &next) != 0) return 0;
  const dithra::CwRecords& cw = s.cwRecords;
  if (next == 990 && (cw.recordCount < 1 || cw.recordCount > 5 || cw.valueCount < 0 || cw.valueCount > 16)) {
    __builtin_trap();
  }
  if ((pick & 2) && s.record.calibration.valueCount > 127) __builtin_trap();
  return 0;
}
