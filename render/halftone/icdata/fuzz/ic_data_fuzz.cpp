// Any bytes as an ic_data resource, and any bytes as the caller's "CW:"
// list: the readers may refuse them but never read outside them, and what
// they accept keeps every count within the rank record's rows.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/halftone/icdata/cw_records.h"
#include "render/halftone/icdata/load_ic_data.h"
#include "testing/harness/fuzz/reused_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1) return 0;
  const uint8_t options = bytes[0];
  std::vector<uint8_t> data(bytes + 1, bytes + size);
  data.shrink_to_fit();  // exact size: any read past the end is caught

  static fuzzing::ReusedRecord<dithra::LutSeparation> separations;
  static fuzzing::ReusedRecord<dithra::HtParamRecord> records;
  static fuzzing::ReusedRecord<dithra::RankCalibration> calibrations;
  dithra::LutSeparation* s = &separations.Zeroed();
  dithra::HtParamRecord* r = &records.Zeroed();
  dithra::RankCalibration* cal = &calibrations.Zeroed();
  s->record = r;
  s->config.inkSet = options & 1 ? 9 : 1;
  s->config.resX = 720;
  s->config.resY = options & 2 ? 360 : 720;
  std::strcpy(s->inkSetText, options & 1 ? "CMYK8" : "CMYK4");
  std::strcpy(s->microText, options & 4 ? "M1" : "");
  r->inkCount = options & 1 ? 8 : 4;
  cal->separation = s;
  cal->paramRecord = r;
  cal->mode = dithra::kRankSingle;
  std::memcpy(cal->rankText, "22222", 5);

  // The "CW:" list carries no size and ends itself; end markers after a
  // copy stop every form the reader can be in (a key byte is read blind).
  std::vector<uint8_t> list(data);
  list.insert(list.end(), 5, 0xFF);
  list.shrink_to_fit();
  if (!(options & 8) || !dithra::ParseCwRecords(list.data(), *cal)) {
    cal->cwValueCount = (options >> 4) % 21;
    cal->cwRecordCount = 1 + (options >> 4) % 4;
    for (auto& row : cal->cwValues) std::memset(row, 50, sizeof row);
  }
  if (dithra::LoadIcData(*cal, data.data(), data.size()) == 0) {
    if (cal->measured.count > dithra::kRankInks || cal->reference.count > dithra::kRankInks ||
        cal->measured.columns > 3 || cal->reference.columns > 3) {
      __builtin_trap();
    }
  }
  return 0;
}
