// The logo side of the cartridge checks: the texts a genuine chip carries,
// and the per-slot error flags the printer's own logo check reports in its
// status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pellark {

// The logo texts of a genuine chip: the maker's name and the brand text.
// Compared exactly, letter case included.
extern const wchar_t kMakerLogoText[];  // 5 characters
extern const wchar_t kBrandLogoText[];  // 10 characters

bool IsGenuineLogoText(const std::wstring& logo);

constexpr uint32_t kAllSlotsMask = 0x1FF;

// The slots whose logo check failed: bit i of
// ((flagWord >> 16) | flagWord) & mask & 0x1FF.
uint32_t LogoErrorBits(uint32_t flagWord, uint32_t mask);

// Clears `outBytes` bytes of `out` and sets out[i] = 1 for each failed slot
// i, writing only the flags that fit (at most nine). Returns the error bits.
uint32_t CheckLOGOflagErr(uint32_t flagWord, uint32_t mask, uint32_t* out, size_t outBytes);

}  // namespace pellark
