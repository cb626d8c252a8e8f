/*
 * Parses the text of a halftone selection table and stops at the first row that fits the job and
 * carries a CMM-ID of 1 or more. The version line comes first, then the header, whose column
 * indices tell the row parser what each field means. The name lines stand behind the rows but are
 * read before them, through a copy of the cursor, because a row's halftone, media and document
 * type are stored as positions in those lists. The one row in the table struct is overwritten by
 * each line, so a match is copied out at once.
 */
#include "render/halftone/mode7/selection_table7.h"

#include <cstring>

#include "render/halftone/mode7/text_lines.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr int32_t kMinVersion = 500;

bool HasDoubleSlash(const char* line) { return std::strstr(line, "//") != nullptr; }

// An optional sign, then digits up to the first other character; no digits
// read as 0. False when the value leaves the 32-bit range.
bool ReadNumber(const char* p, size_t length, int32_t* out) {
  size_t i = 0;
  bool negative = false;
  if (i < length && (p[i] == '+' || p[i] == '-')) negative = p[i++] == '-';
  int64_t value = 0;
  for (; i < length && p[i] >= '0' && p[i] <= '9'; ++i) {
    value = value * 10 + (p[i] - '0');
    // Checking at every digit keeps the 64-bit value from overflowing on long input. The limit is
    // one above INT32_MAX so that -2147483648 still gets through; a positive 2147483648 is refused
    // after the sign is applied.
    if (value > int64_t{0x80000000}) return false;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return false;
  *out = static_cast<int32_t>(value);
  return true;
}

bool CopyName(const char* field, size_t length, char* slot, size_t width) {
  if (length + 1 > width) return false;
  std::memcpy(slot, field, length);
  slot[length] = '\0';
  return true;
}

// Position of the field among the first `slots` names, -1 when absent.
int32_t FindName(const char* field, size_t length, const char (*names)[kSelectionNameWidth], int32_t slots) {
  for (int32_t i = 0; i < slots; ++i) {
    // Blank slots are passed over, so an unused entry is never taken for a match.
    if (names[i][0] != '\0' && FieldIs(field, length, names[i])) return i;
  }
  return -1;
}

// A name line of at most `slots` + 1 names (the last one read and never
// matched); `mediaBase` non-null lets leading numeric fields set the base.
bool ReadNameLine(TextCursor& cursor, char (*names)[kSelectionNameWidth], int32_t slots, int32_t* mediaBase) {
  char line[kSelectionLineCapacity];
  int32_t length = ReadTextLine(cursor, line, sizeof line, true);
  if (length < 0) return false;
  LineFields fields;
  SplitFields(line, static_cast<size_t>(length), &fields);
  if (fields.overflow) return false;
  int32_t count = 0;
  bool inNames = false;
  for (int k = 0; k < fields.count; ++k) {
    const char* f = fields.field[k];
    size_t n = fields.length[k];
    // Only fields ahead of the first name can set the base, and the last of them wins. With "500
    // Plain 4x6" the base is 500, and 4x6 is stored as a name because Plain came before it.
    if (mediaBase && !inNames && n > 0 && f[0] >= '0' && f[0] <= '9') {
      if (!ReadNumber(f, n, mediaBase)) return false;
      continue;
    }
    inNames = true;
    if (n + 1 > kSelectionNameWidth) return false;
    if (count > slots) return false;
    if (count < slots) CopyName(f, n, names[count], kSelectionNameWidth);
    ++count;
  }
  return true;
}

}  // namespace

int32_t ReadSelectionVersion(TextCursor& cursor) {
  char line[kSelectionLineCapacity];
  while (!cursor.AtEnd()) {
    int32_t length = ReadTextLine(cursor, line, sizeof line, true);
    if (length < 0) return -1;
    const char* slash = std::strstr(line, "//");
    if (!slash) continue;
    // The number must follow the slashes directly: "//500" gives 500, while "// 500" has no digits
    // to read and gives 0, which is below the minimum version.
    const char* digits = slash + 2;
    size_t n = 0;
    while (digits[n] != '\0' && digits[n] != ' ' && digits[n] != '\t') ++n;
    int32_t version = 0;
    if (!ReadNumber(digits, n, &version)) return -1;
    return version;
  }
  return -1;
}

uint32_t ReadSelectionHeader(TextCursor& cursor, SelectionColumns* c) {
  *c = SelectionColumns{-1, -1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  char line[kSelectionLineCapacity];
  int32_t length = ReadTextLine(cursor, line, sizeof line, true);
  if (length < 0) return kBadData;
  LineFields fields;
  SplitFields(line, static_cast<size_t>(length), &fields);
  if (fields.overflow) return kBadData;
  struct Known {
    const char* name;
    int32_t* index;
  };
  // Both SMB-ID spellings fill the same index. A name that is not in this list is ignored, and its
  // column is later skipped in each row.
  const Known known[] = {{"OUT_BIT", &c->outBit},  {"ink_set", &c->inkSet},   {"CMM-ID", &c->cmmId},
                         {"INK-ID", &c->inkId},    {"SMB-ID", &c->smbId},     {"cSMB-ID", &c->smbId},
                         {"ozar_dither", &c->ozarDither}, {"Halftone", &c->halftone}, {"media", &c->media},
                         {"H-RES", &c->hRes},      {"V-RES", &c->vRes},       {"DocType", &c->docType},
                         {"subType", &c->subType}, {"Micro", &c->micro}};
  for (int k = 0; k < fields.count; ++k) {
    for (const Known& name : known) {
      // A name that occurs twice leaves the index of its last column.
      if (FieldIs(fields.field[k], fields.length[k], name.name)) *name.index = k;
    }
  }
  // An ink_set column other than the first must stand directly to the right of OUT_BIT: at index 5
  // it needs OUT_BIT at 4. An ink_set that is absent or in column 0 is exempt.
  if (c->inkSet >= 1 && c->outBit != c->inkSet - 1) return kBadData;
  return kOk;
}

uint32_t ReadSelectionNames(const TextCursor& from, SelectionTable7* table) {
  // Working on a copy leaves the caller's cursor at the first row, ready for the row loop.
  TextCursor cursor = from;
  size_t pos = cursor.position();
  while (pos + 1 < cursor.end() && !(cursor.At(pos) == '/' && cursor.At(pos + 1) == '/')) ++pos;
  if (pos + 1 >= cursor.end()) return kBadData;
  cursor.Seek(pos);
  cursor.SkipPhysicalLine();
  // The media line may have no leading number, and positions then count from 0.
  table->mediaBase = 0;
  if (!ReadNameLine(cursor, table->halftoneNames, kSelectionNameSlots, nullptr)) return kBadData;
  if (!ReadNameLine(cursor, table->mediaNames, kSelectionMediaSlots, &table->mediaBase)) return kBadData;
  if (!ReadNameLine(cursor, table->docTypeNames, kSelectionNameSlots, nullptr)) return kBadData;
  return kOk;
}

uint32_t ParseSelectionRow(const char* line, size_t length, SelectionTable7* table) {
  SelectionRow7& row = table->row;
  // A field the row does not reach stays -1, so as a job key it matches only a job that asks for
  // -1.
  row.cmmId = row.inkId = row.smbId = row.ozarDither = row.subType = -1;
  row.hRes = row.vRes = row.outBit = row.halftone = row.docType = row.media = -1;
  LineFields fields;
  SplitFields(line, length, &fields);
  if (fields.overflow) return kBadData;
  const SelectionColumns& c = table->columns;
  // Columns the header lacks have index -1 and never equal k. The tests run in order, so when two
  // names share an index the earlier test takes the field; cmmId, which defaults to column 0,
  // comes first.
  for (int k = 0; k < fields.count; ++k) {
    const char* f = fields.field[k];
    size_t n = fields.length[k];
    int32_t* number = nullptr;
    if (k == c.cmmId) {
      number = &row.cmmId;
    } else if (k == c.inkId) {
      number = &row.inkId;
    } else if (k == c.smbId) {
      number = &row.smbId;
    } else if (k == c.ozarDither) {
      number = &row.ozarDither;
    } else if (k == c.halftone) {
      row.halftone = FindName(f, n, table->halftoneNames, kSelectionNameSlots);
      // A name missing from its list fails the whole table, not just this row.
      if (row.halftone < 0) return kBadData;
    } else if (k == c.media) {
      int32_t index = FindName(f, n, table->mediaNames, kSelectionMediaSlots);
      if (index < 0) return kBadData;
      // The media id is the base plus the name's position, so base 500 and the fourth name give
      // 503. The sum is formed in 64 bits so that a large base is refused instead of wrapping.
      int64_t media = int64_t{table->mediaBase} + index;
      if (media > INT32_MAX) return kBadData;
      row.media = static_cast<int32_t>(media);
    } else if (k == c.hRes) {
      number = &row.hRes;
    } else if (k == c.vRes) {
      number = &row.vRes;
    } else if (k == c.docType) {
      row.docType = FindName(f, n, table->docTypeNames, kSelectionNameSlots);
      if (row.docType < 0) return kBadData;
    } else if (k == c.subType) {
      number = &row.subType;
    } else if (k == c.outBit) {
      number = &row.outBit;
    } else if (k == c.inkSet) {
      // A text in column 0 is not kept, so its length does not matter.
      if (c.inkSet == 0) {
        row.inkSet[0] = '\0';
      } else if (!CopyName(f, n, row.inkSet, sizeof row.inkSet)) {
        return kBadData;
      }
    } else if (k == c.micro) {
      row.micro[0] = '\0';
      if (!CopyName(f, n, row.micro, sizeof row.micro)) return kBadData;
    }
    if (number && !ReadNumber(f, n, number)) return kBadData;
  }
  return kOk;
}

// A match can still return a CMM-ID below 1, since the row's value is passed on unchanged; the
// caller decides whether it is usable.
int32_t MatchSelectionRow(const SelectionRow7& row, const SelectionJob& job, SelectionChoice* choice) {
  if (row.halftone != job.halftone || row.docType != job.docType || row.media != job.media ||
      row.subType != job.subType || row.hRes != job.hRes || row.vRes != job.vRes || row.outBit != job.outBits) {
    return -1;
  }
  choice->cmmId = row.cmmId;
  choice->inkId = row.inkId;
  choice->smbId = row.smbId;
  choice->ozarDither = row.ozarDither;
  std::memcpy(choice->inkSet, row.inkSet, sizeof choice->inkSet);
  std::memcpy(choice->micro, row.micro, sizeof choice->micro);
  return row.cmmId;
}

uint32_t ParseSelectionTable7(const uint8_t* text, size_t size, const SelectionJob& job, SelectionTable7* table,
                              SelectionChoice* choice) {
  TextCursor cursor(text, size);
  table->version = ReadSelectionVersion(cursor);
  if (table->version < kMinVersion) return kBadData;
  cursor.SkipPhysicalLine();
  if (ReadSelectionHeader(cursor, &table->columns) != kOk) return kBadData;
  if (ReadSelectionNames(cursor, table) != kOk) return kBadData;
  char line[kSelectionLineCapacity];
  while (!cursor.AtEnd()) {
    int32_t length = ReadTextLine(cursor, line, sizeof line, true);
    // Reaching the "//" line means the rows ran out without a usable match.
    if (length < 0 || HasDoubleSlash(line)) return kBadData;
    if (ParseSelectionRow(line, static_cast<size_t>(length), table) != kOk) return kBadData;
    SelectionChoice candidate{};
    // A row that matches with CMM-ID 0 or less is passed over and the search goes on. The separate
    // candidate keeps such a row from touching *choice.
    if (MatchSelectionRow(table->row, job, &candidate) >= 1) {
      *choice = candidate;
      return kOk;
    }
  }
  return kBadData;
}

}  // namespace dithra
