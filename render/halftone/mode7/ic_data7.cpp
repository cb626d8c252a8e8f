/*
 * Turns the ink-configuration text into an IcData7State by reading lines in one fixed order: three
 * header lines, the ink count and id rows, the color_cnv rows, five defaults and the mode section.
 * ParseIcData7 moves the TextCursor and hands lines to the row parsers, which cut them into fields
 * and check them strictly. Counts read early bind what follows: inkNum fixes how many values an id
 * row and the chosen color_cnv row must hold. A failed call may leave the state partly filled, so
 * the return code decides whether it can be used.
 */
#include "render/halftone/mode7/ic_data7.h"

#include <cstring>

#include "render/halftone/mode7/ink_param_record.h"
#include "render/halftone/mode7/text_lines.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr char kColorCnvPrefix[] = "<color_cnv=";
constexpr int32_t kMaxPairValue = 20;

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// All digits (none reads as 0), within the 32-bit range.
bool ReadDigits(const char* p, size_t n, int32_t* out) {
  if (AllDigits(p, n) != kOk) return false;
  int64_t v = 0;
  for (size_t i = 0; i < n; ++i) {
    // The range test sits inside the loop, so v stays far within 64 bits however many digits
    // follow: 2147483647 passes, 2147483648 fails.
    v = v * 10 + (p[i] - '0');
    if (v > INT32_MAX) return false;
  }
  *out = static_cast<int32_t>(v);
  return true;
}

// A number that must have at least one digit.
bool ReadNumberField(const char* p, size_t n, int32_t* out) { return n > 0 && ReadDigits(p, n, out); }

bool IsRuleLetter(const char* field, size_t length) {
  return length > 0 && (field[0] == 'a' || field[0] == 'n' || field[0] == 'm');
}

// Reads the next line into `line`; false for a line that is too long or
// empty (a line is expected wherever this is called).
bool NextLine(TextCursor& cursor, char* line) { return ReadIcLine(cursor, line) > 0; }

// The pairs behind "::", up to '>': 0 with the count, or 768.
uint32_t ReadPairs(const char* p, int32_t first[kIcMaxInks], int32_t second[kIcMaxInks], int32_t* count) {
  const char* end = std::strchr(p, '>');
  if (!end) return kBadData;
  *count = 0;
  // Nothing between "::" and '>' is a valid empty list; the caller's comparison with inkNum then
  // decides.
  if (p == end) return kOk;
  while (true) {
    const char* stop = p;
    while (stop < end && *stop != ':') ++stop;
    // Checked before the store, so a twenty-first pair is refused instead of being written behind
    // the arrays.
    if (*count == kIcMaxInks) return kBadData;
    // A lone number stands for both halves of its pair: "3,5:7>" gives first {3, 7}, second {5, 7}
    // and a count of 2.
    const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(stop - p)));
    int32_t a = 0;
    int32_t b = 0;
    if (comma) {
      if (!ReadNumberField(p, static_cast<size_t>(comma - p), &a) ||
          !ReadNumberField(comma + 1, static_cast<size_t>(stop - comma - 1), &b)) {
        return kBadData;
      }
    } else {
      if (!ReadNumberField(p, static_cast<size_t>(stop - p), &a)) return kBadData;
      b = a;
    }
    if (a > kMaxPairValue || b > kMaxPairValue) return kBadData;
    first[*count] = a;
    second[*count] = b;
    ++*count;
    if (stop == end) return kOk;
    // A trailing ':' leaves p at the end, so the next pass meets an empty number and fails: "3:>"
    // is refused.
    p = stop + 1;
  }
}

}  // namespace

int32_t ReadIcLine(TextCursor& cursor, char* line) { return ReadTextLine(cursor, line, kIcLineCapacity, false); }

uint32_t AllDigits(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (!IsDigit(text[i])) return kBadData;
  }
  return kOk;
}

// *out holds kNoValue whenever the call fails, as ReadDigits writes only on success. For
// "<ink_num=8>" the value starts at offset 9 and stops before the '>'; text behind the '>' is not
// looked at.
uint32_t ReadKeyValue(const char* line, const char* key, int32_t* out) {
  *out = kNoValue;
  const size_t keyLength = std::strlen(key);
  // The tests run left to right: the '=' is looked at only once the key has matched, so the index
  // cannot pass the terminator of a short line.
  if (line[0] != '<' || std::strncmp(line + 1, key, keyLength) != 0 || line[1 + keyLength] != '=') return kBadData;
  const char* value = line + keyLength + 2;
  const char* end = std::strchr(value, '>');
  if (!end) return kBadData;
  if (!ReadDigits(value, static_cast<size_t>(end - value), out)) return kBadData;
  return kOk;
}

// The row number is compared as one digit, which is enough because ParseIcData7 asks for rows 0 to
// 3 at most. With inkNum 3, "<id=0:4-5-6>" fills row with 4, 5, 6; two or four values are refused,
// though those already read stay in row.
uint32_t ParseIdRow(const char* line, int32_t r, int32_t row[kIcMaxInks], int32_t inkNum) {
  if (!StartsWith(line, "<id=") || line[4] != static_cast<char>('0' + r) || line[5] != ':') return kBadData;
  const char* p = line + 6;
  const char* end = std::strchr(p, '>');
  if (!end) return kBadData;
  int32_t count = 0;
  if (p < end) {
    while (true) {
      const char* stop = p;
      while (stop < end && *stop != '-') ++stop;
      if (count == kIcMaxInks) return kBadData;
      if (!ReadNumberField(p, static_cast<size_t>(stop - p), &row[count])) return kBadData;
      ++count;
      if (stop == end) break;
      p = stop + 1;
    }
  }
  return count == inkNum ? kOk : kBadData;
}

// kOk has two meanings here: with colorCnv set the row is the job's, with colorCnv at kNoValue it
// belongs to another ink set or name. ParseIcData7 tells them apart by colorCnv alone. A row for
// another number is passed over on its first digit, so the rest of its text goes unchecked.
uint32_t ParseColorCnvRow(const char* rest, const IcDataJob& job, int32_t inkNum, IcData7State* state) {
  if (!IsDigit(rest[0])) return kBadData;
  state->colorCnv = rest[0] - '0';
  if (state->colorCnv != job.inkSet) {
    state->colorCnv = kNoValue;
    return kOk;
  }
  // "D::pairs" or "D:name::pairs".
  if (rest[1] != ':') return kBadData;
  const char* p = rest + 1;
  char name[20] = {};
  // p is on the first ':'. In "9::" the next character is a ':' too; in "9:abc::" it begins the
  // name, and after the copy p rests on the first of the two colons, so both forms meet at the
  // "::" test.
  if (p[1] != ':') {
    ++p;
    if (!IsLetter(*p)) return kBadData;
    size_t n = 0;
    while (p[n] != ':' && p[n] != '\0') {
      if (!IsLetter(p[n]) && !IsDigit(p[n]) && p[n] != '_') return kBadData;
      // At most 19 characters, so the zero-filled name keeps its terminator.
      if (++n > sizeof name - 1) return kBadData;
    }
    if (p[n] != ':') return kBadData;
    std::memcpy(name, p, n);
    p += n;
  }
  if (p[0] != ':' || p[1] != ':') return kBadData;
  p += 2;
  if (name[0] != '\0') {
    std::memcpy(state->colorCnvName, name, sizeof name);
    // A row without a name fits any job, and a job without an ink-set text takes any name; only
    // two texts that both exist must agree.
    if (job.inkSetText && job.inkSetText[0] != '\0' && std::strcmp(name, job.inkSetText) != 0) {
      state->colorCnv = kNoValue;
      return kOk;
    }
  }
  // Local arrays keep the state's pairs untouched until the whole list is read and its count
  // equals inkNum. Slots behind the count keep the kNoValue that ParseIcData7 put there.
  int32_t first[kIcMaxInks];
  int32_t second[kIcMaxInks];
  int32_t count = 0;
  if (ReadPairs(p, first, second, &count) != kOk || count != inkNum) {
    state->colorCnv = kNoValue;
    return kBadData;
  }
  std::memcpy(state->pairFirst, first, sizeof(int32_t) * static_cast<size_t>(count));
  std::memcpy(state->pairSecond, second, sizeof(int32_t) * static_cast<size_t>(count));
  return kOk;
}

uint32_t ParseDualField(const char* field, size_t length, int32_t index, IcModeRecord* mode) {
  // Fields 4..9 alternate rule letter and number; field 10 is "&".
  if (index == 10) return FieldIs(field, length, "&") ? kOk : kBadData;
  if (index > 10) return kBadData;
  // Fields 4 and 5 give k = 0, 6 and 7 give 1, 8 and 9 give 2, so a letter shares its slot with
  // the number behind it. An empty number field reads 0, while an empty letter field is refused.
  const int32_t k = (index - 4) / 2;
  if ((index - 4) % 2 == 0) {
    if (!IsRuleLetter(field, length)) return kBadData;
    mode->letters[k] = field[0];
    return kOk;
  }
  return ReadDigits(field, length, &mode->numbers[k]) ? kOk : kBadData;
}

// Unlike a dual row, one letter is followed by four numbers: fields 5 to 8 land in numbers[0] to
// numbers[3].
uint32_t ParseSmbRateField(const char* field, size_t length, int32_t index, IcModeRecord* mode) {
  if (index == 4) {
    if (!IsRuleLetter(field, length)) return kBadData;
    mode->letters[0] = field[0];
    return kOk;
  }
  if (index >= 5 && index <= 8) return ReadDigits(field, length, &mode->numbers[index - 5]) ? kOk : kBadData;
  if (index == 9) return FieldIs(field, length, "&") ? kOk : kBadData;
  return kBadData;
}

uint32_t ParseModeRow(const char* line, const IcDataJob& job, IcModeRecord* mode) {
  LineFields f;
  SplitFields(line, std::strlen(line), &f);
  if (f.overflow) return kBadData;
  // Fields may end early: a missing one reads 0.
  int32_t res[2] = {0, 0};
  for (int i = 0; i < 2 && i < f.count; ++i) {
    // A '*' matches any resolution; an empty field reads 0 and so matches only a job resolution of
    // 0.
    if (f.length[i] > 0 && f.field[i][0] == '*') {
      res[i] = kNoValue;
    } else if (!ReadDigits(f.field[i], f.length[i], &res[i])) {
      return kBadData;
    }
  }
  // A row for another resolution is no error: its remaining fields go unchecked and the caller
  // moves on to the next row.
  if ((res[0] != kNoValue && res[0] != job.hRes) || (res[1] != kNoValue && res[1] != job.vRes)) return kOk;
  if (f.count < 3) {
    // No kind: the row's resolutions are kept, but no row is accepted yet.
    mode->hRes = res[0];
    mode->vRes = res[1];
    return kOk;
  }
  // Built in a local copy, so a field refused further on leaves the caller's record, and its
  // kIcNoMode, unchanged.
  IcModeRecord m{};
  m.hRes = res[0];
  m.vRes = res[1];
  if (FieldIs(f.field[2], f.length[2], "single")) {
    m.kind = kIcSingle;
  } else if (FieldIs(f.field[2], f.length[2], "dual")) {
    m.kind = kIcDual;
  } else if (FieldIs(f.field[2], f.length[2], "smbrate")) {
    m.kind = kIcSmbRate;
  } else {
    return kBadData;
  }
  for (int i = 3; i < f.count; ++i) {
    const int32_t index = i + 1;  // fields count from 1
    uint32_t code = kOk;
    if (m.kind == kIcSingle) {
      if (index == 4) {
        if (!IsRuleLetter(f.field[i], f.length[i])) return kBadData;
        m.letters[0] = f.field[i][0];
      } else if (index == 5) {
        if (!ReadDigits(f.field[i], f.length[i], &m.numbers[0])) return kBadData;
      } else if (index == 6) {
        if (!FieldIs(f.field[i], f.length[i], "&")) return kBadData;
      } else {
        return kBadData;
      }
    } else if (m.kind == kIcDual) {
      code = ParseDualField(f.field[i], f.length[i], index, &m);
    } else {
      code = ParseSmbRateField(f.field[i], f.length[i], index, &m);
    }
    if (code != kOk) return code;
  }
  *mode = m;
  return kOk;
}

uint32_t ParseIcData7(const uint8_t* text, size_t size, const IcDataJob& job, IcData7State* state) {
  std::memset(state, 0, sizeof *state);
  state->invalid = 1;
  // The cleared value 0 would mean kIcSingle, so the kind is set apart for the mode loop to see
  // that no row was taken yet.
  state->mode.kind = kIcNoMode;
  TextCursor cursor(text, size);
  char line[kIcLineCapacity];
  if (!NextLine(cursor, line) || std::strcmp(line, "zzzz") != 0) return kBadData;
  if (!NextLine(cursor, line) || std::strcmp(line, "<ic_data>") != 0) return kBadData;
  if (!NextLine(cursor, line) || std::strcmp(line, "<version=\"10_03\">") != 0) return kBadData;
  state->invalid = 0;

  if (!NextLine(cursor, line) || ReadKeyValue(line, "ink_num", &state->inkNum) != kOk) return kBadData;
  if (state->inkNum > kIcMaxInks) return kBadData;
  if (!NextLine(cursor, line) || ReadKeyValue(line, "id_row", &state->idRow) != kOk) return kBadData;
  // A count of 4 or more ends the reading here as a success, with mode.kind still kIcNoMode and
  // the pairs and defaults still 0.
  if (state->idRow >= 4) return kOk;
  for (int32_t r = 0; r < state->idRow; ++r) {
    if (!NextLine(cursor, line) || ParseIdRow(line, r, state->idRows[r], state->inkNum) != kOk) return kBadData;
  }

  for (int i = 0; i < kIcMaxInks; ++i) state->pairFirst[i] = state->pairSecond[i] = kNoValue;
  state->colorCnv = kNoValue;
  bool accepted = false;
  if (!NextLine(cursor, line)) return kBadData;
  // The first row that fits wins; later color_cnv rows are skipped without being parsed.
  while (StartsWith(line, kColorCnvPrefix)) {
    if (!accepted) {
      if (ParseColorCnvRow(line + sizeof kColorCnvPrefix - 1, job, state->inkNum, state) != kOk) return kBadData;
      accepted = state->colorCnv != kNoValue;
    }
    if (!NextLine(cursor, line)) return kBadData;
  }
  if (!accepted) return kBadData;

  static const char* const kDefaults[5] = {"default_id_step", "default_id_lowest_value", "default_rank_lower_limmt",
                                           "default_rank_upper_limmt", "default_nc_range"};
  for (int i = 0; i < 5; ++i) {
    // The color_cnv loop has already fetched the first default's line, so reading another one for
    // i = 0 would lose it.
    if (i > 0 && !NextLine(cursor, line)) return kBadData;
    if (ReadKeyValue(line, kDefaults[i], &state->defaults[i]) != kOk) return kBadData;
  }
  if (!NextLine(cursor, line) || std::strcmp(line, "<mode>") != 0) return kBadData;
  while (true) {
    if (!NextLine(cursor, line)) return kBadData;
    if (std::strcmp(line, "</mode>") == 0) break;
    // Once a row is accepted the others are passed over unparsed, but the section must still be
    // closed by "</mode>".
    if (state->mode.kind != kIcNoMode) continue;
    if (ParseModeRow(line, job, &state->mode) != kOk) return kBadData;
  }
  if (state->mode.kind == kIcNoMode) return kBadData;
  if (!NextLine(cursor, line) || std::strcmp(line, "</ic_data>") != 0) return kBadData;
  return kOk;
}

}  // namespace dithra
