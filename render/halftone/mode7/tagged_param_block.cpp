#include "render/halftone/mode7/tagged_param_block.h"

#include <cstring>

#include "render/halftone/support/byte_helpers.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr size_t kCountOffset = 20;
constexpr size_t kDirectoryOffset = 24;
constexpr size_t kEntrySize = 8;

int32_t Le16s(const uint8_t* p) { return static_cast<int16_t>(ReadLe16(p)); }

bool HasTag(Section s, const char* tag) { return s.size >= 4 && std::memcmp(s.data, tag, 4) == 0; }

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

uint32_t ReadSimpleSection(const char* tag, Section s, InkParamRecord& r) {
  struct Shape {
    const char* tag;
    size_t size;
  };
  static const Shape kShapes[] = {{"rstp", 5}, {"modl", 8}, {"reso", 8}, {"mdia", 6},
                                  {"cdbg", 8}, {"gama", 8}, {"encd", 9}};
  size_t need = 0;
  for (const Shape& shape : kShapes) {
    if (std::memcmp(shape.tag, tag, 4) == 0) need = shape.size;
  }
  if (!HasTag(s, tag) || s.size < need) return kBadData;
  const uint8_t* p = s.data;
  if (std::memcmp(tag, "rstp", 4) == 0) {
    if (p[4] != 8) return kBadData;
    r.rstp = 8;
  } else if (std::memcmp(tag, "modl", 4) == 0) {
    r.modl = ReadLe32(p + 4);
  } else if (std::memcmp(tag, "reso", 4) == 0) {
    r.reso[0] = Le16s(p + 4);
    r.reso[1] = Le16s(p + 6);
  } else if (std::memcmp(tag, "mdia", 4) == 0) {
    r.mdia = Le16s(p + 4);
  } else if (std::memcmp(tag, "cdbg", 4) == 0) {
    r.cdbg[0] = Le16s(p + 4);
    r.cdbg[1] = Le16s(p + 6);
  } else if (std::memcmp(tag, "gama", 4) == 0) {
    r.gama = ReadLe32(p + 4);
  } else {  // encd
    for (int i = 0; i < 5; ++i) {
      if (p[4 + i] > 3) return kBadData;
    }
    for (int i = 0; i < 5; ++i) r.encd[i] = p[4 + i];
  }
  return kOk;
}

}  // namespace

int32_t FindInkSlot(const InkParamRecord& record, uint32_t code) {
  for (int32_t i = 0; i < 8; ++i) {
    if (record.inkCodes[i] == code) return i;
  }
  return -1;
}

uint32_t ReadInkdSection(Section s, InkParamRecord& r) {
  if (!HasTag(s, "inkd") || s.size < 40) return kBadData;
  int32_t out = 0;
  for (int v = 0; v < 18; ++v) {
    int32_t value = Le16s(s.data + 4 + 2 * v);
    r.inkd[out++] = value;
    if (v == 6) r.inkd[out++] = value;  // value 7 fills two fields
  }
  return kOk;
}

uint32_t ReadAbwpSection(Section s, InkParamRecord& r) {
  if (!HasTag(s, "abwp") || s.size < 15) return kBadData;
  const uint8_t* p = s.data;
  r.abwpByte4 = p[4];
  r.inkCount = p[5];
  if (p[6] < 1 || p[6] > 9) return kBadData;
  r.abwpByte6 = p[6];
  r.levelCount = Le16s(p + 7);
  r.gammaBase = Le16s(p + 9);
  if (r.gammaBase < 1) return kBadData;
  r.abwpByte11 = p[11];
  static const int32_t kFullScale[4] = {4080, 4095, 255, 65280};
  if (p[12] > 3) return kBadData;
  r.fullScale = kFullScale[p[12]];
  if (r.inkCount > kMode7Inks) return kBadData;
  const size_t inks = static_cast<size_t>(r.inkCount);
  for (uint32_t& code : r.inkCodes) code = 255;
  if (s.size < 15 + inks) return kBadData;
  for (size_t k = 0; k < inks; ++k) {
    if (!ValidInkCode(p[15 + k])) return kBadData;
    r.inkCodes[k] = p[15 + k];
  }
  if (r.levelCount > kMaxLevels) return kBadData;
  for (int32_t& level : r.levelMap) level = kNoValue;
  if (r.levelCount < 0) return kOk;
  const size_t levels = static_cast<size_t>(r.levelCount);
  const size_t mapAt = 15 + inks;
  if (s.size < mapAt + levels) return kBadData;
  for (size_t j = 0; j < levels; ++j) r.levelMap[j] = p[mapAt + j];
  const size_t curvesAt = mapAt + levels;
  const size_t values = levels * inks;
  if (s.size - curvesAt < 2 * values) return kBadData;
  for (size_t i = 0; i < values; ++i) r.inkCurves[i] = ReadLe16(p + curvesAt + 2 * i);
  return kOk;
}

uint32_t ReadCtcnRanges(Section s, ToningTable& t) {
  for (int c = 0; c < 3; ++c) {
    if (Le16s(s.data + 16 + 4 * c) != 75 || Le16s(s.data + 18 + 4 * c) != -75) return kBadData;
    t.ranges[c][0] = -75;
    t.ranges[c][1] = 75;
  }
  return kOk;
}

uint32_t ReadCtcnAbscissae(Section s, ToningTable& t) {
  for (int row = 0; row < 8; ++row) {
    const uint32_t code = s.data[8 + row];
    const int32_t channel = ToningChannel(code);
    if (channel == 0) return kBadData;
    const int32_t slot = ToningSlot(code);
    for (int i = 0; i < 4; ++i) {
      int32_t x = Le16s(s.data + 28 + 8 * row + 2 * i);
      if (x < t.ranges[channel - 1][0] || x > t.ranges[channel - 1][1]) return kBadData;
      t.abscissae[slot][i] = x;
    }
  }
  return kOk;
}

uint32_t ReadCtcnOrdinates(Section s, ToningTable& t) {
  for (int row = 0; row < 8; ++row) {
    const int32_t slot = ToningSlot(s.data[8 + row]);
    if (slot < 0) return kBadData;
    const uint8_t* y = s.data + 92 + 12 * row;
    if ((t.unitCode == 1 || t.unitCode == 2) && Le16s(y + 4) != 0) return kBadData;
    for (int i = 0; i < 6; ++i) t.ordinates[slot][i] = Le16s(y + 2 * i);
  }
  return kOk;
}

uint32_t ReadCtcnSection(Section s, InkParamRecord& r) {
  ToningTable& t = r.toning;
  if (!HasTag(s, "ctcn") || s.size < 7) return kBadData;
  if (s.data[4] != 8) return kBadData;
  t.inkCount = 8;
  if (s.data[5] < 1 || s.data[5] > 9) return kBadData;
  t.byte5 = s.data[5];
  t.abscissaCount = s.data[6];
  if (t.abscissaCount != 4) return kOk;
  constexpr size_t kCtcnSize = 92 + 2 * 6 * 8;
  if (s.size < kCtcnSize) return kBadData;
  if (s.data[7] > 2) return kBadData;
  t.unitCode = s.data[7];
  for (uint32_t& code : t.inkCodes) code = 255;
  for (int i = 0; i < 8; ++i) {
    if (!ValidInkCode(s.data[8 + i])) return kBadData;
    t.inkCodes[i] = s.data[8 + i];
  }
  if (ReadCtcnRanges(s, t) != kOk) return kBadData;
  if (ReadCtcnAbscissae(s, t) != kOk) return kBadData;
  return ReadCtcnOrdinates(s, t);
}

uint32_t ReadTaggedParamBlock(const uint8_t* block, size_t size, InkParamRecord& record) {
  if (!block || size < kDirectoryOffset) return kBadData;
  const int32_t n = static_cast<int32_t>(ReadLe32(block + kCountOffset));
  if (n < 1) return kOk;
  for (int32_t k = 0; k < n; ++k) {
    const size_t entry = kDirectoryOffset + kEntrySize * static_cast<size_t>(k);
    if (entry + kEntrySize > size) return kBadData;
    const char* tag = reinterpret_cast<const char*>(block + entry);
    static const char* const kKnown[] = {"rstp", "modl", "reso", "mdia", "inkd",
                                         "cdbg", "gama", "abwp", "encd", "ctcn"};
    bool known = false;
    for (const char* name : kKnown) known = known || std::memcmp(tag, name, 4) == 0;
    if (!known) continue;
    const int32_t offset = static_cast<int32_t>(ReadLe32(block + entry + 4));
    if (offset < 0 || static_cast<size_t>(offset) >= size) return kBadData;
    const Section s{block + offset, size - static_cast<size_t>(offset)};
    uint32_t code;
    if (std::memcmp(tag, "inkd", 4) == 0) {
      code = ReadInkdSection(s, record);
    } else if (std::memcmp(tag, "abwp", 4) == 0) {
      code = ReadAbwpSection(s, record);
    } else if (std::memcmp(tag, "ctcn", 4) == 0) {
      code = ReadCtcnSection(s, record);
    } else {
      code = ReadSimpleSection(tag, s, record);
    }
    if (code != kOk) return code;
  }
  return kOk;
}

}  // namespace dithra
