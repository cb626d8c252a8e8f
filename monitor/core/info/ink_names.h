// The ink names the information exports hand out: the rows that give each
// colour key its colour bit and the resource string of its name, and the
// names of a colour code's bits joined with "/". Platform-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace pellark {

struct InkNameRow {
  int32_t colourKey;  // -1 ends the table
  uint32_t colourBit;
  int32_t stringId;
};

constexpr size_t kInkNameRows = 17;
extern const InkNameRow InkNameTable[kInkNameRows];

// The bit of the first row with that colour key; 0 when there is none.
uint32_t GetInkColorBit(int32_t colourKey);

// Loads a resource string; false when it is missing.
using InkNameLoader = std::function<bool(int32_t stringId, std::wstring& out)>;

// The names of the rows whose bit is set in `colourCode`, in table order,
// joined with "/"; each bit is named once. Empty when no bit names an ink
// (or no name loads).
std::wstring JoinInkNames(uint32_t colourCode, const InkNameLoader& load);

}  // namespace pellark
