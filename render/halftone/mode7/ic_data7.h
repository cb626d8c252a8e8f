// The ink-configuration text as the kind-7 separation reads it: strictly,
// line by line in a fixed order, for ink set 9 and the job's resolutions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/mode7/ink_param_record.h"

namespace dithra {

constexpr int32_t kIcMaxInks = 20;
constexpr size_t kIcLineCapacity = 128;  // 127 characters and the terminator

enum IcModeKind : uint32_t { kIcSingle = 0, kIcDual = 1, kIcSmbRate = 2, kIcNoMode = 3 };

struct IcModeRecord {
  int32_t hRes, vRes;  // -999 for '*'
  int32_t letters[3];  // single: one; dual: three; smbrate: one
  int32_t numbers[4];  // single: one; dual: three; smbrate: four
  uint32_t kind;
};

struct IcData7State {
  uint32_t invalid;  // 1 until the version line was accepted
  char colorCnvName[20];
  int32_t colorCnv;  // the accepted color_cnv number, -999 while none
  int32_t pairFirst[kIcMaxInks];
  int32_t pairSecond[kIcMaxInks];
  IcModeRecord mode;
  int32_t idRows[4][kIcMaxInks];
  int32_t inkNum;
  int32_t idRow;
  int32_t defaults[5];  // step, lowest value, rank lower, rank upper, nc range
  uint8_t reserved[192];
};
static_assert(sizeof(IcData7State) == 768, "IcData7State");

// What the text is read for.
struct IcDataJob {
  int32_t inkSet;      // 9
  const char* inkSetText;  // the selected row's ink_set text, may be empty
  int32_t hRes, vRes;
};

class TextCursor;

// One line of the text: its length, or -1 when it is longer than 127.
int32_t ReadIcLine(TextCursor& cursor, char* line);
// "<key=value>": 0 with *out the value (empty reads 0), or 768.
uint32_t ReadKeyValue(const char* line, const char* key, int32_t* out);
uint32_t ParseIdRow(const char* line, int32_t r, int32_t row[kIcMaxInks], int32_t inkNum);
// `rest` is the text behind "<color_cnv=".
uint32_t ParseColorCnvRow(const char* rest, const IcDataJob& job, int32_t inkNum, IcData7State* state);
// One mode row: 0 with *mode left alone when its resolutions are not the
// job's, its resolutions only when it ends before its kind (so that no row
// is accepted yet), or the whole row; 768 for a field it may not hold.
uint32_t ParseModeRow(const char* line, const IcDataJob& job, IcModeRecord* mode);
uint32_t ParseDualField(const char* field, size_t length, int32_t index, IcModeRecord* mode);
uint32_t ParseSmbRateField(const char* field, size_t length, int32_t index, IcModeRecord* mode);
// 0 when the `length` characters are all decimal digits (none is fine), else 768.
uint32_t AllDigits(const char* text, size_t length);

uint32_t ParseIcData7(const uint8_t* text, size_t size, const IcDataJob& job, IcData7State* state);

}  // namespace dithra
