/*
 * Looks up colour bits by key and builds ink names from colour codes, walking one fixed table in
 * order for both.
 */
#include "monitor/core/info/ink_names.h"

namespace pellark {

// The -1 row must stay last, as both loops stop only there. Key 99 has bit 0, so JoinInkNames
// never loads its string.
const InkNameRow InkNameTable[kInkNameRows] = {
    {0, 1u << 0, 34100},   {1, 1u << 1, 34101},   {2, 1u << 2, 34102},   {3, 1u << 3, 34103},
    {4, 1u << 4, 34104},   {5, 1u << 5, 34105},   {6, 1u << 6, 34106},   {7, 1u << 7, 34107},
    {8, 1u << 8, 34108},   {9, 1u << 9, 34109},   {10, 1u << 10, 34110}, {11, 1u << 11, 34111},
    {12, 1u << 12, 34112}, {13, 0x80000000u, 34113}, {14, 0x2000u, 34114}, {99, 0u, 34199},
    {-1, 0u, 0},
};

uint32_t GetInkColorBit(int32_t colourKey) {
  for (const InkNameRow* row = InkNameTable; row->colourKey != -1; ++row) {
    if (row->colourKey == colourKey) return row->colourBit;
  }
  return 0;
}

std::wstring JoinInkNames(uint32_t colourCode, const InkNameLoader& load) {
  std::wstring name;
  uint32_t remaining = colourCode;
  for (const InkNameRow* row = InkNameTable; row->colourKey != -1; ++row) {
    if ((remaining & row->colourBit) == 0) continue;
    // The bit is spent before the load, so a later row sharing it is skipped even when this string
    // is missing.
    remaining &= ~row->colourBit;
    std::wstring text;
    if (!load(row->stringId, text)) continue;
    if (!name.empty()) name += L'/';
    name += text;
  }
  return name;
}

}  // namespace pellark
