// The halftone selection table's text as a whole: the version, the header
// rules, the rows and the name section. No job values are involved here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/selection/selection_row.h"

namespace dithra {

constexpr size_t kMaxNameListLength = 12;  // halftone names, document types
constexpr size_t kMaxMediaNames = 256;

struct SelectionNames {
  char halftone[kMaxNameListLength][12];
  int32_t halftoneCount;
  int32_t mediaBase;
  char media[kMaxMediaNames][50];
  int32_t mediaCount;
  char docType[kMaxNameListLength][12];
  int32_t docTypeCount;
  int32_t defaultDocType;
  uint32_t areaCount;
  uint32_t areaOffsets[3];
};

struct SelectionText {
  int32_t version;
  size_t rowCount;
};

// Parses `size` bytes of text into `rows` (room for kMaxSelectionRows) and
// `names`, and resolves every row's halftone, media and document-type codes.
// False for any fault of the text (the caller's 768); out->version is set as
// soon as it is known.
bool ParseSelectionText(const uint8_t* text, size_t size, SelectionRow* rows, SelectionNames* names,
                        SelectionText* out);

}  // namespace dithra
