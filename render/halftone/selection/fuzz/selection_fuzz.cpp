// Any bytes as a selection table, matched against a job taken from the
// first bytes: the parser must stay inside the data and release its buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "render/halftone/selection/parse_selection_table.h"
#include "testing/harness/fuzz/recycling_memory.h"
#include "testing/harness/fuzz/reused_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::UseRecyclingMemory();  // the parser's 300-row work area on every call
  static fuzzing::ReusedRecord<dithra::LutSeparation> separations;
  static fuzzing::ReusedRecord<dithra::HtParamRecord> records;
  dithra::LutSeparation* s = &separations.Zeroed();
  s->record = &records.Zeroed();
  const uint8_t job[4] = {size > 0 ? data[0] : uint8_t{0}, size > 1 ? data[1] : uint8_t{0},
                          size > 2 ? data[2] : uint8_t{0}, size > 3 ? data[3] : uint8_t{0}};
  s->config.mode = job[0] & 3;
  s->config.colourType = job[1] & 1;
  s->config.outBits = 1 + (job[2] & 1);
  s->config.resX = s->config.resY = 720;
  s->sep.mediaCode = job[3] & 3;
  uint32_t error = 0;
  dithra::ParseSelectionTableLut(s, data, size, &error);
  return 0;
}
