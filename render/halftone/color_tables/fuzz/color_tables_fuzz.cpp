// Any bytes as a colour table of either layout (and as the auxiliary
// tables), read by a separation whose job comes from the first byte: every
// read must stay inside the data and nothing may leak.
#include <cstddef>
#include <cstdint>

#include "render/halftone/color_tables/auxiliary_tables.h"
#include "render/halftone/color_tables/header_color_table.h"
#include "render/halftone/color_tables/tagged_color_table.h"
#include "render/halftone/support/memory.h"
#include "testing/harness/fuzz/reused_record.h"

namespace {

void ReleaseAll(dithra::LutSeparation& s, dithra::HtParamRecord& r, dithra::ClutBlock& b) {
  if (r.extraGray) dithra::HtMemRelease(r.extraGray->valuesBlock);
  dithra::HtMemRelease(r.extraGrayBlock);
  dithra::HtMemRelease(r.inkTableBlock);
  dithra::HtMemRelease(r.headerBlobBlock);
  dithra::HtMemRelease(s.grayTableBlock);
  dithra::HtMemRelease(b.tableBlock);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t job = data[0];
  ++data;
  --size;
  static fuzzing::ReusedRecord<dithra::LutSeparation> separations;
  static fuzzing::ReusedRecord<dithra::HtParamRecord> records;
  dithra::LutSeparation* s = &separations.Zeroed();
  dithra::HtParamRecord* record = &records.Zeroed();
  dithra::ClutBlock clut{};
  s->record = record;
  s->config.colourType = job & 1;
  s->config.inkSet = (job >> 1) & 1;
  s->sep.kind = (job >> 2) & 2;
  s->sep.grayRule = (job & 8) ? 50 : 0;
  if (job & 0x10) {
    dithra::ReadTaggedColorTable(s, data, size);
  } else {
    dithra::ReadHeaderColorTable(s, data, size);
  }
  dithra::ReadClutBlock(s, data, size, &clut);
  dithra::ReadGammaClut(s, data, size);
  ReleaseAll(*s, *record, clut);
  return 0;
}
