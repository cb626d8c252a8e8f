/*
 * Ties the key words of the tagged text to handlers that write what they parse straight into the
 * rank record. FindIcKey picks the table entry, and the text reader calls its handler with the
 * cursor just past the "=" or ">". Values are stored as they are read, so a fault further on
 * leaves the earlier ones in place. The "mode" section uses the "id", "id_row" and "fid" values at
 * once, so those lines must come before it in the text.
 */
#include "render/halftone/icdata/ic_data_keys.h"

#include <cstring>

#include "render/halftone/icdata/ic_mode_section.h"

namespace dithra {
namespace {

constexpr size_t kInkSetTextMax = sizeof(LutSeparation::inkSetText);

// Only the first five characters of the version are compared; seven are
// taken, as in <version="10_03">.
bool Version(RankCalibration&, IcTextCursor& text) {
  if (!text.ExpectText("\"10_0")) return false;
  text.Advance(2);
  return true;
}

// The field is a template argument, so one body serves the plain number keys and still fits the
// IcKeyHandler signature.
template <uint32_t RankCalibration::*Field>
bool Number(RankCalibration& cal, IcTextCursor& text) {
  return text.ReadNumber(&(cal.*Field));
}

bool InkNum(RankCalibration& cal, IcTextCursor& text) { return text.ReadNumber(&cal.reference.count); }

// K ":" then 1..20 numbers joined by "-", nothing between them.
bool IdRow(RankCalibration& cal, IcTextCursor& text) {
  // Rows count from 0 here but from 1 in the "mode" section: "0:50-52" fills idRows[0], which a
  // mode item calls row 1.
  uint32_t row = 0;
  if (!text.ReadNumber(&row) || row >= kRankRows || !text.Expect(':')) return false;
  uint8_t values[kRankInks];
  uint32_t m = 0;
  for (;;) {
    uint32_t v = 0;
    if (m == kRankInks || !text.ReadNumber(&v)) return false;
    values[m++] = static_cast<uint8_t>(v);
    if (text.Peek() == '>') break;
    if (!text.Expect('-')) return false;
  }
  std::memcpy(cal.idRows[row], values, m);
  cal.idValueCount = m;
  return true;
}

bool Fid(RankCalibration& cal, IcTextCursor& text) {
  uint32_t k = 0, v = 0;
  // K runs from 0 to 4; an 'f' item for row K + 1 pairs this value with rankText[K].
  if (!text.ReadNumber(&k) || k >= sizeof cal.fidValues || !text.Expect(':') || !text.ReadNumber(&v)) return false;
  cal.fidValues[k] = static_cast<uint8_t>(v);
  return true;
}

// One pair: a number, or two joined by a comma; each below 20.
bool ReadPair(IcTextCursor& text, uint8_t pair[2]) {
  // Without a comma b keeps its marker: "3" gives (3, none) and "3,4" gives (3, 4).
  uint32_t a = 0, b = kNoConvertInk;
  if (!text.ReadNumber(&a) || a >= kRankInks) return false;
  if (text.Expect(',') && (!text.ReadNumber(&b) || b >= kRankInks)) return false;
  pair[0] = static_cast<uint8_t>(a);
  pair[1] = static_cast<uint8_t>(b);
  return true;
}

// N ":" [NAME] "::" pairs: the line of this separation's ink set and
// ink_set text sets the conversion; any other line is skipped.
bool ColorCnv(RankCalibration& cal, IcTextCursor& text) {
  uint32_t inkSet = 0;
  if (!text.ReadNumber(&inkSet) || !text.Expect(':')) return false;
  char name[kInkSetTextMax + 1] = "";
  if (text.Peek() != ':' && text.ReadWord(name, kInkSetTextMax) == 0) return false;
  if (!text.Expect(':') || !text.Expect(':')) return false;
  const LutSeparation* s = cal.separation;
  if (!s) return false;
  char own[kInkSetTextMax + 1] = "";
  // The text is copied at full width into a buffer one byte longer, so it ends in NUL even when it
  // fills its array.
  std::memcpy(own, s->inkSetText, kInkSetTextMax);
  if (inkSet != s->config.inkSet || std::strcmp(name, own) != 0) return text.SkipTo('>');
  if (cal.convert) return false;  // a second line for this separation
  cal.convert = 1;
  // Places left at the marker end the list: ApplyColorConversion stops at the first pair whose
  // first ink is kNoConvertInk.
  std::memset(cal.convertPairs, kNoConvertInk, sizeof cal.convertPairs);
  for (uint32_t n = 0; text.Peek() != '>'; ++n) {
    // The count is tested before the pair is read, so a twenty-first pair is refused before it
    // could be written past the array.
    if (n == kRankInks || (n > 0 && !text.Expect(':')) || !ReadPair(text, cal.convertPairs[n])) return false;
  }
  return true;
}

const IcKey kKeys[] = {
    {"version", IcKeyKind::kValue, Version},
    {"ink_num", IcKeyKind::kValue, InkNum},
    {"id_row", IcKeyKind::kValue, Number<&RankCalibration::idRowCount>},
    {"id", IcKeyKind::kValue, IdRow},
    {"fid_row", IcKeyKind::kValue, Number<&RankCalibration::fidRowCount>},
    {"fid", IcKeyKind::kValue, Fid},
    {"color_cnv", IcKeyKind::kValue, ColorCnv},
    {"default_id_step", IcKeyKind::kValue, Number<&RankCalibration::idStep>},
    {"default_id_lowest_value", IcKeyKind::kValue, Number<&RankCalibration::idLowest>},
    {"default_rank_lower_limmt", IcKeyKind::kValue, Number<&RankCalibration::rankLower>},
    {"default_rank_upper_limmt", IcKeyKind::kValue, Number<&RankCalibration::rankUpper>},
    {"default_nc_range", IcKeyKind::kValue, Number<&RankCalibration::ncRange>},
    {"mode", IcKeyKind::kSection, ParseIcModeSection},
};

}  // namespace

// Compares over the length of the name alone, so a longer word such as "version2" is taken as
// "version". The first hit wins, so a new name must stand above any entry that is a prefix of it.
int32_t FindByPrefix(const char* const* names, int32_t count, const char* word) {
  for (int32_t i = 0; i < count; ++i) {
    if (std::strncmp(word, names[i], std::strlen(names[i])) == 0) return i;
  }
  return -1;
}

const IcKey* FindIcKey(const char* word) {
  constexpr int32_t kCount = sizeof kKeys / sizeof kKeys[0];
  const char* names[kCount];
  for (int32_t i = 0; i < kCount; ++i) names[i] = kKeys[i].name;
  const int32_t i = FindByPrefix(names, kCount, word);
  return i < 0 ? nullptr : &kKeys[i];
}

}  // namespace dithra
