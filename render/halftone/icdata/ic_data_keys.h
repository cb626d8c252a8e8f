// The keys of the tagged ic_data text and what each one sets in the rank
// record. A key line is looked up by the first table entry whose name is a
// prefix of its word ("id_row" before "id", "fid_row" before "fid").
#pragma once

#include <cstdint>

#include "render/halftone/icdata/ic_text_cursor.h"
#include "render/halftone/icdata/rank_calibration.h"

namespace dithra {

enum class IcKeyKind { kValue, kSection };  // <key=value> or <key>...</key>

// Reads the key's value or section from the cursor (after "=" or after the
// opening ">"), leaving it before the closing ">" or "</": false for a
// format error.
using IcKeyHandler = bool (*)(RankCalibration& cal, IcTextCursor& text);

struct IcKey {
  const char* name;
  IcKeyKind kind;
  IcKeyHandler handler;
};

// The entry for a key word, or null.
const IcKey* FindIcKey(const char* word);

// The first entry of `names` (count of them) that is a prefix of `word`: its index, or -1.
int32_t FindByPrefix(const char* const* names, int32_t count, const char* word);

}  // namespace dithra
