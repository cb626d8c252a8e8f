// One row of the halftone selection table as the parser keeps it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dithra {

constexpr size_t kMaxSelectionRows = 300;

struct SelectionRow {
  int32_t cmmId;
  int32_t htId;  // a cell of 0 is kept as -1
  int32_t halftoneCode;
  char halftone[12];
  int32_t docTypeCode;
  char docType[12];
  int32_t mediaCode;
  char media[52];
  int32_t subType;
  int32_t resX;
  int32_t resY;
  int32_t outBits;
  int32_t clutAId;      // cLUT-ID
  int32_t clutBId;      // eCnv-ID
  int32_t gammaClutId;  // csMat-ID
  int32_t inkId;
  int32_t cSmbId;
  int32_t mSmbId;
  int32_t colourScreen;
  int32_t monoScreen;
  char inkSet[16];
  int32_t smbId;
  int32_t bSmbId;
  int32_t upper, lower, left, right;
  char micro[16];
  int32_t srcProfId;
  int32_t ozar[4];  // ozar_dither, ozar_extbl, ozar_vinfo, ozar_tmp
};

static_assert(offsetof(SelectionRow, halftone) == 12, "SelectionRow");
static_assert(offsetof(SelectionRow, media) == 44, "SelectionRow");
static_assert(offsetof(SelectionRow, inkSet) == 144, "SelectionRow");
static_assert(offsetof(SelectionRow, micro) == 184, "SelectionRow");
static_assert(sizeof(SelectionRow) == 220, "SelectionRow");

}  // namespace dithra
