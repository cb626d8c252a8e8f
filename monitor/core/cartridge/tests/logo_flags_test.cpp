// The printer's logo flags as per-slot error flags.
#include <gtest/gtest.h>

#include <vector>

#include "monitor/core/cartridge/logo_flags.h"

namespace pellark {
namespace {

TEST(LogoFlags, ErrorBitsTable) {
  struct Case {
    const char* name;
    uint32_t word, mask, bits;
  };
  const std::vector<Case> cases = {
      {"high half bit 2 flags slot 2", 0x00040000, 0x1FF, 0x004},
      {"low and high halves join", 0x00010100, 0x1FF, 0x101},
      {"mask keeps only its slots", 0x01FF01FF, 0x00F, 0x00F},
      {"bits above slot 8 ignored", 0xFE00FE00, 0xFFFFFFFF, 0},
      {"no word", 0xFFFFFFFF, 0x1FF, 0x1FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t flags[9];
    EXPECT_EQ(CheckLOGOflagErr(c.word, c.mask, flags, sizeof(flags)), c.bits);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(flags[i], (c.bits >> i) & 1u) << i;
  }
}

TEST(LogoFlags, WritesOnlyWhatFits) {
  // Four flags' room inside a larger block: the bytes behind stay.
  uint32_t block[12];
  for (uint32_t& v : block) v = 0xAAAAAAAA;
  CheckLOGOflagErr(0x1FF, 0x1FF, block, 4 * sizeof(uint32_t));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(block[i], 1u);
  for (int i = 4; i < 12; ++i) EXPECT_EQ(block[i], 0xAAAAAAAAu);
  // A size that is not whole flags: the partial flag is cleared, not set.
  uint32_t partial[2] = {0xAAAAAAAA, 0xAAAAAAAA};
  CheckLOGOflagErr(0x3, 0x1FF, partial, 6);
  EXPECT_EQ(partial[0], 1u);
  EXPECT_NE(partial[1], 1u);
  EXPECT_EQ(CheckLOGOflagErr(0x3, 0x1FF, nullptr, 36), 0x3u);
}

TEST(LogoFlags, GenuineTextsAreExact) {
  EXPECT_TRUE(IsGenuineLogoText(kMakerLogoText));
  EXPECT_TRUE(IsGenuineLogoText(kBrandLogoText));
  EXPECT_FALSE(IsGenuineLogoText(L"Navir"));
  EXPECT_FALSE(IsGenuineLogoText(L"NAVIR "));
  EXPECT_FALSE(IsGenuineLogoText(L""));
}

}  // namespace
}  // namespace pellark
