/*
 * Holds the table of known section tags and the readers behind it, each of which checks its fields
 * and stores them in the shared record. Most readers copy a few fixed fields. The abwp and ctcn
 * readers depend on counts found in the data, so they check the remaining length themselves before
 * going past their minimum size. A refused section can leave its part of the record half filled,
 * so the record is complete only after a result of 0.
 */
#include "render/halftone/mode7/tagged_sections.h"

#include <cstring>

#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

bool ValidInkCode(uint32_t code) { return code <= 12 || code == 254 || code == 255; }

// Toning channel 1..3 of an ink code, 0 when the code has none.
int32_t ToningChannel(uint32_t code) {
  switch (code) {
    case 0: case 1: case 4: case 7: case 11: return 1;
    case 2: case 5: return 2;
    case 3: return 3;
    default: return 0;
  }
}

int32_t ToningSlot(uint32_t code) {
  for (int32_t i = 0; i < 8; ++i) {
    if (kToningSlotCodes[i] == code) return i;
  }
  return -1;
}

uint32_t ReadRstp(const BlockFields& s, InkParamRecord& r) {
  if (s.LoadU8(4) != 8) return kBadData;
  r.rstp = 8;
  return kOk;
}

uint32_t ReadModl(const BlockFields& s, InkParamRecord& r) {
  r.modl = s.LoadU32LE(4);
  return kOk;
}

uint32_t ReadReso(const BlockFields& s, InkParamRecord& r) {
  r.reso[0] = s.LoadI16LE(4);
  r.reso[1] = s.LoadI16LE(6);
  return kOk;
}

uint32_t ReadMdia(const BlockFields& s, InkParamRecord& r) {
  r.mdia = s.LoadI16LE(4);
  return kOk;
}

uint32_t ReadInkd(const BlockFields& s, InkParamRecord& r) {
  int32_t out = 0;
  for (int v = 0; v < 18; ++v) {
    const int32_t value = s.LoadI16LE(4 + 2 * v);
    r.inkd[out++] = value;
    // From here on each value lands one field further: 18 values fill 19 fields, and the value at
    // index 7 goes to field 8.
    if (v == 6) r.inkd[out++] = value;  // value 7 fills two fields
  }
  return kOk;
}

uint32_t ReadCdbg(const BlockFields& s, InkParamRecord& r) {
  r.cdbg[0] = s.LoadI16LE(4);
  r.cdbg[1] = s.LoadI16LE(6);
  return kOk;
}

uint32_t ReadGama(const BlockFields& s, InkParamRecord& r) {
  r.gama = s.LoadU32LE(4);
  return kOk;
}

// The header's fields, then the ink codes, the level map and the curves,
// each as long as the header's counts say.
uint32_t ReadAbwp(const BlockFields& s, InkParamRecord& r) {
  r.abwpByte4 = s.LoadU8(4);
  r.inkCount = s.LoadU8(5);
  const uint8_t byte6 = s.LoadU8(6);
  if (byte6 < 1 || byte6 > 9) return kBadData;
  r.abwpByte6 = byte6;
  r.levelCount = s.LoadI16LE(7);
  r.gammaBase = s.LoadI16LE(9);
  if (r.gammaBase < 1) return kBadData;
  r.abwpByte11 = s.LoadU8(11);
  static const int32_t kFullScale[4] = {4080, 4095, 255, 65280};
  const uint8_t scale = s.LoadU8(12);
  if (scale > 3) return kBadData;
  r.fullScale = kFullScale[scale];
  // Both counts are bounded before they serve as loop limits, which keeps the writes inside the
  // record's arrays.
  if (r.inkCount > kMode7Inks) return kBadData;
  const uint64_t inks = static_cast<uint64_t>(r.inkCount);
  // Slots beyond inkCount keep 255, so no code from an earlier read survives.
  for (uint32_t& code : r.inkCodes) code = 255;
  constexpr uint64_t kCodesAt = 15;
  if (!s.Has(kCodesAt, inks)) return kBadData;
  for (uint64_t k = 0; k < inks; ++k) {
    if (!ValidInkCode(s.LoadU8(kCodesAt + k))) return kBadData;
    r.inkCodes[k] = s.LoadU8(kCodesAt + k);
  }
  if (r.levelCount > kMaxLevels) return kBadData;
  for (int32_t& level : r.levelMap) level = kNoValue;
  // The count is a signed 16-bit value. A negative one is accepted as "no levels" and must leave
  // before the cast below would turn it into a huge length.
  if (r.levelCount < 0) return kOk;
  const uint64_t levels = static_cast<uint64_t>(r.levelCount);
  const uint64_t mapAt = kCodesAt + inks;
  if (!s.Has(mapAt, levels)) return kBadData;
  for (uint64_t j = 0; j < levels; ++j) r.levelMap[j] = s.LoadU8(mapAt + j);
  // The three runs follow each other without gaps. With 8 inks and 4 levels the codes take bytes
  // 15 to 22, the map 23 to 26, and the 32 curve values the 64 bytes from 27 on.
  const uint64_t curvesAt = mapAt + levels;
  const uint64_t values = levels * inks;
  if (!s.Has(curvesAt, 2 * values)) return kBadData;
  // Stored as one run with inkCount values a level, not padded to eight.
  for (uint64_t i = 0; i < values; ++i) r.inkCurves[i] = s.LoadU16LE(curvesAt + 2 * i);
  return kOk;
}

uint32_t ReadEncd(const BlockFields& s, InkParamRecord& r) {
  // All five bytes are checked before any is stored, so a refusal leaves the earlier values
  // untouched.
  for (int i = 0; i < 5; ++i) {
    if (s.LoadU8(4 + i) > 3) return kBadData;
  }
  for (int i = 0; i < 5; ++i) r.encd[i] = s.LoadU8(4 + i);
  return kOk;
}

// The toning rows: eight ink codes at 8, three channel ranges at 16, eight
// rows of four abscissae at 28 and eight rows of six ordinates at 92.
constexpr uint64_t kCtcnRowsSize = 92 + 2 * 6 * 8;

// The section stores each range with its upper end first, while the table keeps the lower end
// first. No range other than -75 to 75 is accepted.
uint32_t ReadCtcnRanges(const BlockFields& s, ToningTable& t) {
  for (int c = 0; c < 3; ++c) {
    if (s.LoadI16LE(16 + 4 * c) != 75 || s.LoadI16LE(18 + 4 * c) != -75) return kBadData;
    t.ranges[c][0] = -75;
    t.ranges[c][1] = 75;
  }
  return kOk;
}

// Needs the ranges already in place, since each abscissa is checked against its channel's. Rows
// come in the section's own ink order and are stored by toning slot.
uint32_t ReadCtcnAbscissae(const BlockFields& s, ToningTable& t) {
  for (int row = 0; row < 8; ++row) {
    const uint32_t code = s.LoadU8(8 + row);
    const int32_t channel = ToningChannel(code);
    if (channel == 0) return kBadData;
    const int32_t slot = ToningSlot(code);
    for (int i = 0; i < 4; ++i) {
      const int32_t x = s.LoadI16LE(28 + 8 * row + 2 * i);
      if (x < t.ranges[channel - 1][0] || x > t.ranges[channel - 1][1]) return kBadData;
      t.abscissae[slot][i] = x;
    }
  }
  return kOk;
}

uint32_t ReadCtcnOrdinates(const BlockFields& s, ToningTable& t) {
  for (int row = 0; row < 8; ++row) {
    const int32_t slot = ToningSlot(s.LoadU8(8 + row));
    if (slot < 0) return kBadData;
    const uint64_t y = 92 + 12 * row;
    // With unit code 1 or 2 the third ordinate of each row has to be 0, so unitCode must be set
    // before this runs.
    if ((t.unitCode == 1 || t.unitCode == 2) && s.LoadI16LE(y + 4) != 0) return kBadData;
    for (int i = 0; i < 6; ++i) t.ordinates[slot][i] = s.LoadI16LE(y + 2 * i);
  }
  return kOk;
}

// Only a table with four abscissae has rows to read.
uint32_t ReadCtcn(const BlockFields& s, InkParamRecord& r) {
  ToningTable& t = r.toning;
  if (s.LoadU8(4) != 8) return kBadData;
  t.inkCount = 8;
  const uint8_t byte5 = s.LoadU8(5);
  if (byte5 < 1 || byte5 > 9) return kBadData;
  t.byte5 = byte5;
  t.abscissaCount = s.LoadU8(6);
  // The section's minimum size covers only bytes 4 to 6, so the unit code at 7 and the rows are
  // read only after the length check below. Leaving here keeps the table's other fields as they
  // were.
  if (t.abscissaCount != 4) return kOk;
  if (!s.Has(0, kCtcnRowsSize)) return kBadData;
  if (s.LoadU8(7) > 2) return kBadData;
  t.unitCode = s.LoadU8(7);
  for (uint32_t& code : t.inkCodes) code = 255;
  for (int i = 0; i < 8; ++i) {
    if (!ValidInkCode(s.LoadU8(8 + i))) return kBadData;
    t.inkCodes[i] = s.LoadU8(8 + i);
  }
  if (ReadCtcnRanges(s, t) != kOk) return kBadData;
  if (ReadCtcnAbscissae(s, t) != kOk) return kBadData;
  return ReadCtcnOrdinates(s, t);
}

// Each size reaches just past the last byte its reader loads unchecked: inkd needs 4 + 18 * 2 =
// 40, encd 4 + 5 = 9. A reader that loads further must raise its size here or check for itself.
const TaggedSection kTaggedSections[] = {
    {"rstp", 5, ReadRstp},  {"modl", 8, ReadModl},  {"reso", 8, ReadReso},  {"mdia", 6, ReadMdia},
    {"inkd", 40, ReadInkd}, {"cdbg", 8, ReadCdbg},  {"gama", 8, ReadGama},  {"abwp", 15, ReadAbwp},
    {"encd", 9, ReadEncd},  {"ctcn", 7, ReadCtcn},
};

}  // namespace

const TaggedSection* FindTaggedSection(const uint8_t* tag) {
  for (const TaggedSection& section : kTaggedSections) {
    // Compares four bytes only, because the tag in the block has no terminator.
    if (std::memcmp(section.tag, tag, 4) == 0) return &section;
  }
  return nullptr;
}

}  // namespace dithra
