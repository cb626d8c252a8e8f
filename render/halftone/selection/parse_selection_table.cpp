/*
 * Picks the row of a halftone selection table that fits the current job and copies its settings
 * into the separation and its record. The text is parsed into temporary buffers for rows and
 * names, the rows are compared with the job, and the chosen row is copied out before the buffers
 * are released. The caller gets the row's CMM-ID, with 0 reserved for failure.
 */
#include "render/halftone/selection/parse_selection_table.h"

#include <cstring>

#include "render/halftone/selection/selection_text.h"
#include "render/halftone/support/memory.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

bool Matches(const SelectionRow& row, const LutSeparation& s) {
  // Below version 300 every row's OUT_BIT reads 1, so only 1-bit jobs match.
  return row.halftoneCode == static_cast<int32_t>(s.config.mode) && row.docTypeCode == s.docTypeCode &&
         row.mediaCode == s.sep.mediaCode && row.subType == s.sep.subType &&
         row.resX == static_cast<int32_t>(s.config.resX) && row.resY == static_cast<int32_t>(s.config.resY) &&
         row.outBits == static_cast<int32_t>(s.config.outBits);
}

void Fill(LutSeparation& s, const SelectionRow& row, int32_t version) {
  const bool colour = s.config.colourType != 0;
  s.colorTableId = static_cast<uint32_t>(row.cmmId);
  s.htId = static_cast<uint32_t>(row.htId);
  s.calibrationId = static_cast<uint32_t>(row.inkId);
  s.clutAId = static_cast<uint32_t>(row.clutAId);
  s.clutBId = static_cast<uint32_t>(row.clutBId);
  s.gammaClutId = static_cast<uint32_t>(row.gammaClutId);
  s.iccProfileId = static_cast<uint32_t>(row.srcProfId);
  // A row's smbId wins unless it is -1; then the colour or mono id is taken. With smbId -1, cSmbId
  // 12 and mSmbId 34, a colour job gets 12.
  int32_t next = row.smbId != -1 ? row.smbId : (colour ? row.cSmbId : row.mSmbId);
  s.nextAfterTableId = static_cast<uint32_t>(next);
  s.screenValue = static_cast<uint32_t>(colour ? row.colourScreen : row.monoScreen);
  // Clearing first keeps text from an earlier table out of any bytes that the copy does not reach.
  std::memset(s.inkSetText, 0, sizeof s.inkSetText);
  std::memcpy(s.inkSetText, row.inkSet, sizeof row.inkSet);
  std::memcpy(s.microText, row.micro, sizeof row.micro);

  HtParamRecord& r = *s.record;
  r.selectionVersion = static_cast<uint16_t>(version);
  r.colorTableId = s.colorTableId;
  r.htId = s.htId;
  r.nextId = s.nextAfterTableId;
  const int32_t values[5] = {row.bSmbId, row.upper, row.lower, row.left, row.right};
  for (int i = 0; i < 5; ++i) r.rowValues[i] = static_cast<uint32_t>(values[i]);
  r.screenValue = s.screenValue;
  for (int i = 0; i < 4; ++i) r.dotTableIds[i] = static_cast<uint32_t>(row.ozar[i]);
}

// Parses, matches and fills: the CMM-ID, or 0 with *error 768.
uint32_t Choose(LutSeparation& s, const uint8_t* text, size_t size, SelectionRow* rows, SelectionNames* names,
                uint32_t* error) {
  SelectionText table{};
  const bool parsed = ParseSelectionText(text, size, rows, names, &table);
  // The version is stored before the parse result is checked, so it is set even when the text is
  // refused.
  s.selectionVersion = static_cast<int16_t>(table.version);
  if (!parsed) {
    *error = kBadData;
    return 0;
  }
  s.areaCount = names->areaCount;
  for (int i = 0; i < 3; ++i) s.areaOffsets[i] = names->areaOffsets[i];
  // A mono job takes its document type from the table. This has to come before the matching, which
  // compares docTypeCode.
  if (s.config.colourType == 0) s.docTypeCode = static_cast<int16_t>(names->defaultDocType);

  const SelectionRow* chosen = nullptr;
  // The loop does not stop at a match, so a later row overrides an earlier one: if rows 2 and 5
  // both fit, row 5 is used.
  for (size_t i = 0; i < table.rowCount; ++i) {
    if (Matches(rows[i], s)) chosen = &rows[i];
  }
  // A CMM-ID of 0 could not be told from the failure result, so such a row is refused before
  // anything is copied from it.
  if (!chosen || chosen->cmmId == 0) {
    *error = kBadData;
    return 0;
  }
  Fill(s, *chosen, table.version);
  return static_cast<uint32_t>(chosen->cmmId);
}

}  // namespace

uint32_t ParseSelectionTableLut(LutSeparation* s, const uint8_t* text, size_t size, uint32_t* error) {
  *error = kOk;
  if (!s || !s->record || !text) {
    *error = kBadData;
    return 0;
  }
  MemBlock rowsBlock = nullptr;
  MemBlock namesBlock = nullptr;
  void* rows = nullptr;
  void* names = nullptr;
  uint32_t code = HtMemAllocLocked(kMaxSelectionRows * sizeof(SelectionRow), 1, &rowsBlock, &rows);
  if (code == kOk) {
    code = HtMemAllocLocked(sizeof(SelectionNames), 1, &namesBlock, &names);
    if (code != kOk) HtMemRelease(rowsBlock);
  }
  if (code != kOk) {
    *error = code;
    return 0;
  }
  uint32_t result = Choose(*s, text, size, static_cast<SelectionRow*>(rows), static_cast<SelectionNames*>(names), error);
  uint32_t releasedNames = HtMemRelease(namesBlock);
  uint32_t releasedRows = HtMemRelease(rowsBlock);
  // Both buffers are released whatever Choose returned, and the rows' failure is reported ahead of
  // the names'. An error from Choose takes precedence over either.
  uint32_t released = releasedRows != kOk ? releasedRows : releasedNames;
  if (*error == kOk && released != kOk) {
    *error = released;
    return 0;
  }
  return result;
}

}  // namespace dithra
