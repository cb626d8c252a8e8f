/*
 * Forwards each reader call to the free function of the same name, handing the dot-table readers
 * the separation's own tables and weights to fill, and the version 4 reader its ink set as well.
 */
#include "render/halftone/dot_tables/dot_table_block.h"
#include "render/halftone/mode7/abwp_block.h"
#include "render/halftone/mode7/mode7_separation.h"
#include "render/halftone/mode7/mode7_workers.h"
#include "render/halftone/mode7/param_items.h"

namespace dithra {

uint32_t Mode7Readers::ReadParamItems(Mode7Separation& s, int32_t* nextCodeId) {
  // The qualifier matters: without it the name would find this member, which would call itself
  // without end.
  return dithra::ReadParamItems(s, nextCodeId);
}

uint32_t Mode7Readers::ReadDotTablesV3(Mode7Separation& s, const uint8_t* block, size_t size) {
  return dithra::ReadDotTablesV3(block, size, s.dotTables.tables, s.dotTables.dotWeights);
}

uint32_t Mode7Readers::ReadDotTablesV4(Mode7Separation& s, const uint8_t* block, size_t size) {
  return dithra::ReadDotTablesV4(block, size, static_cast<int32_t>(s.config.inkSet), s.dotTables.tables,
                                 s.dotTables.dotWeights);
}

uint32_t Mode7Readers::LoadAbwpBlock(Mode7Separation& s, const AbwpBlock& block) {
  return dithra::LoadAbwpBlock(s, block);
}

}  // namespace dithra
