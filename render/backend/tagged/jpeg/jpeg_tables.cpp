/*
 * Holds the constant quantisation and Huffman tables and selects among them by the image's
 * settings. Most are literals; the two extended AC symbol lists are derived from the standard ones
 * during static initialisation. The selectors return references to objects of static storage
 * duration, so callers may keep them without owning anything. A Huffman table's counts and its
 * symbol order together define its codes, so a change to one must be matched in the other.
 */
#include "render/backend/tagged/jpeg/jpeg_tables.h"

#include <algorithm>

namespace chromel {

namespace {

// Pair 1 (the band writer's). Pair 2 uses its luma table for both components.
const QuantTable kLuma1 = {
    1, 1, 1, 1, 1, 1, 1, 1,  //
    1, 1, 1, 1, 1, 1, 1, 1,  //
    1, 1, 1, 1, 1, 1, 1, 2,  //
    1, 1, 1, 1, 1, 1, 2, 2,  //
    1, 1, 1, 1, 1, 2, 2, 3,  //
    1, 1, 1, 1, 2, 2, 3, 3,  //
    1, 1, 1, 2, 2, 3, 3, 3,  //
    1, 1, 2, 2, 3, 3, 3, 3,  //
};
const QuantTable kChroma1 = {
    1, 1, 1, 1, 2, 3, 3, 3,  //
    1, 1, 1, 2, 3, 3, 3, 3,  //
    1, 1, 1, 3, 3, 3, 3, 3,  //
    1, 2, 3, 3, 3, 3, 3, 3,  //
    2, 3, 3, 3, 3, 3, 3, 3,  //
    3, 3, 3, 3, 3, 3, 3, 3,  //
    3, 3, 3, 3, 3, 3, 3, 3,  //
    3, 3, 3, 3, 3, 3, 3, 3,  //
};
const QuantTable kLuma0 = {
    2, 2, 2, 2, 3,  4,  5,  6,   //
    2, 2, 2, 2, 3,  4,  5,  6,   //
    2, 2, 2, 2, 4,  5,  7,  9,   //
    2, 2, 2, 4, 5,  7,  9,  12,  //
    3, 3, 4, 5, 8,  10, 12, 12,  //
    4, 4, 5, 7, 10, 12, 12, 12,  //
    5, 5, 7, 9, 12, 12, 12, 12,  //
    6, 6, 9, 12, 12, 12, 12, 12, //
};
// The header writes AC entries times the scale in a single byte. At scale 16 the largest entry
// here, 15, becomes 240; an entry of 16 would become 256 and be stored as 0. The first entry, the
// DC step, is written unscaled.
const QuantTable kChroma0 = {
    3,  3,  5,  9,  13, 15, 15, 15,  //
    3,  4,  6,  10, 14, 12, 12, 12,  //
    5,  6,  9,  14, 12, 12, 12, 12,  //
    9,  10, 14, 12, 12, 12, 12, 12,  //
    13, 14, 12, 12, 12, 12, 12, 12,  //
    15, 12, 12, 12, 12, 12, 12, 12,  //
    15, 12, 12, 12, 12, 12, 12, 12,  //
    15, 12, 12, 12, 12, 12, 12, 12,  //
};
// Not symmetric, unlike the tables above: row 0 ends 2, 3, 3 but column 0 ends 1, 3, 4. Swapping
// rows and columns would therefore change the quantisation.
const QuantTable kLumaAlt = {
    1, 1, 1, 1, 1, 2, 3, 3,  //
    1, 1, 1, 1, 1, 3, 3, 3,  //
    1, 1, 1, 1, 2, 3, 4, 3,  //
    1, 1, 1, 1, 3, 5, 5, 3,  //
    1, 1, 2, 3, 4, 6, 6, 4,  //
    1, 2, 3, 4, 5, 6, 7, 5,  //
    3, 4, 4, 5, 6, 7, 7, 6,  //
    4, 5, 5, 6, 7, 6, 6, 6,  //
};
const QuantTable kChromaAlt = {
    1, 1, 1, 2, 6, 6, 6, 6,  //
    1, 1, 1, 4, 6, 6, 6, 6,  //
    1, 1, 3, 6, 6, 6, 6, 6,  //
    2, 4, 6, 6, 6, 6, 6, 6,  //
    6, 6, 6, 6, 6, 6, 6, 6,  //
    6, 6, 6, 6, 6, 6, 6, 6,  //
    6, 6, 6, 6, 6, 6, 6, 6,  //
    6, 6, 6, 6, 6, 6, 6, 6,  //
};

// DC symbols are the magnitude sizes 0..15.
const uint8_t kDcSymbols[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// The standard tables of T.81 Annex K.3 and K.4.
const HuffmanSpec kDcLuma8 = {{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, kDcSymbols, 12};
const HuffmanSpec kDcChroma8 = {{0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}, kDcSymbols, 12};
// 12-bit samples need sizes up to 15; the first twelve codes stay those of Annex K.
const HuffmanSpec kDcLuma12 = {{0, 1, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}, kDcSymbols, 16};
// Three codes of 2 bits, then one of each length from 3 to 15, make 16. The luminance table
// instead ends at 13 bits, since five of its codes share length 3.
const HuffmanSpec kDcChroma12 = {{0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}, kDcSymbols, 16};

// T.81 Annex K.5: luminance AC.
const uint8_t kAcLumaSymbols[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
    0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
    0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
    0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
    0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
    0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa,
};
// T.81 Annex K.6: chrominance AC.
const uint8_t kAcChromaSymbols[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
    0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1,
    0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36,
    0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
    0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a,
    0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba,
    0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa,
};

// The counts up to length 10 add up to 28, and in the chrominance table to 32. Those are the
// prefixes the extended tables keep.
const HuffmanSpec kAcLuma = {{0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d}, kAcLumaSymbols, 162};
const HuffmanSpec kAcChroma = {{0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77}, kAcChromaSymbols, 162};

// The extended AC tables for sizes up to 15 keep the standard table's codes
// of lengths 2 to 10 (28 luminance, 32 chrominance symbols) and give every
// other symbol (EOB, ZRL and run/size for sizes 1..15) a 16-bit code, in
// ascending symbol order.
struct ExtendedSymbols {
  // 16 run lengths times 15 sizes give 240 symbols; EOB and ZRL make 242.
  std::array<uint8_t, 242> symbols{};

  // Copies the first `keep` standard symbols in their order, which preserves their codes, then
  // appends the remaining valid symbols. `keep` must end exactly where the 10-bit codes end, or
  // the counts in the specs no longer match the list.
  ExtendedSymbols(const uint8_t* standard, int keep) {
    int n = 0;
    for (int i = 0; i < keep; ++i) symbols[static_cast<size_t>(n++)] = standard[i];
    auto kept = [&](int s) { return std::find(standard, standard + keep, s) != standard + keep; };
    for (int s = 0; s < 256; ++s) {
      // Leaves out 0x10, 0x20 and so on up to 0xe0, a run with size 0 that has no meaning in
      // sequential coding: 256 less 14 is 242.
      const bool used = s == 0x00 || s == 0xf0 || (s & 0x0f) != 0;
      // Skipping the kept symbols prevents a second code for the same symbol and keeps `n` within
      // the array.
      if (used && !kept(s)) symbols[static_cast<size_t>(n++)] = static_cast<uint8_t>(s);
    }
  }
};

const ExtendedSymbols kAcLumaExtendedSymbols(kAcLumaSymbols, 28);
// The chrominance prefix already contains ZRL (0xf0), so it keeps its 10-bit code here; in the
// luminance table ZRL moves to 16 bits. EOB is in both prefixes.
const ExtendedSymbols kAcChromaExtendedSymbols(kAcChromaSymbols, 32);

// 0xd6 is 242 - 28 = 214 codes of 16 bits. The kept codes use the 10-bit values up to 1018, so the
// long ones start at 1019 * 64 = 0xFEC0 and end at 0xFF95, short of the all-ones code that JPEG
// reserves.
const HuffmanSpec kAcLumaExtended = {
    {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 0, 0, 0, 0, 0, 0xd6}, kAcLumaExtendedSymbols.symbols.data(), 242};
// Here 242 - 32 = 210, or 0xd2; the 16-bit codes start at 0xFEC0 as well.
const HuffmanSpec kAcChromaExtended = {
    {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 0, 0, 0, 0, 0, 0xd2}, kAcChromaExtendedSymbols.symbols.data(), 242};

}  // namespace

// The alternative pair overrides the table set. A set other than 0 or 2 gets pair 1, so an
// out-of-range value such as 5 does not fail here.
QuantPair QuantPairFor(int32_t tableSet, bool alternative) {
  if (alternative) return {kLumaAlt, kChromaAlt};
  switch (tableSet) {
    case 0:
      return {kLuma0, kChroma0};
    case 2:
      return {kLuma1, kLuma1};
    default:
      return {kLuma1, kChroma1};
  }
}

// Size 11, the largest in the 8-bit tables, covers differences up to 2047; size 15 reaches 32767.
const HuffmanSpec& DcSpec(bool chroma, bool twelveBit) {
  if (twelveBit) return chroma ? kDcChroma12 : kDcLuma12;
  return chroma ? kDcChroma8 : kDcLuma8;
}

// Chosen independently of the DC precision, so 12-bit DC tables can go with standard AC tables.
// The standard ones stop at size 10: a coefficient of 1023 has a code, while 1024 needs size 11
// and thus the extended table.
const HuffmanSpec& AcSpec(bool chroma, bool extended) {
  if (extended) return chroma ? kAcChromaExtended : kAcLumaExtended;
  return chroma ? kAcChroma : kAcLuma;
}

}  // namespace chromel
