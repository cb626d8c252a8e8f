/*
 * Compares logo texts with the two genuine ones and folds the printer's flag word into one error
 * bit per slot.
 */
#include "monitor/core/cartridge/logo_flags.h"

#include <cstring>

#include "monitor/core/cartridge/csic_record.h"

namespace pellark {

const wchar_t kMakerLogoText[] = L"NAVIR";
const wchar_t kBrandLogoText[] = L"RKV Inkjet";

static_assert(sizeof(kMakerLogoText) / sizeof(wchar_t) == 5 + 1);
static_assert(sizeof(kBrandLogoText) / sizeof(wchar_t) == 10 + 1);

bool IsGenuineLogoText(const std::wstring& logo) { return logo == kMakerLogoText || logo == kBrandLogoText; }

uint32_t LogoErrorBits(uint32_t flagWord, uint32_t mask) {
  // Either half can report a slot: 0x00020001 with mask 0x1FF gives 0x3, slots 0 and 1; with mask
  // 0x1 only slot 0 remains.
  return ((flagWord >> 16) | flagWord) & mask & kAllSlotsMask;
}

uint32_t CheckLOGOflagErr(uint32_t flagWord, uint32_t mask, uint32_t* out, size_t outBytes) {
  const uint32_t bits = LogoErrorBits(flagWord, mask);
  if (!out) return bits;
  std::memset(out, 0, outBytes);
  const size_t fit = outBytes / sizeof(uint32_t);
  for (size_t i = 0; i < kCsicSlots && i < fit; ++i) out[i] = (bits >> i) & 1u;
  return bits;
}

}  // namespace pellark
