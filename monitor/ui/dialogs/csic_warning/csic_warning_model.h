// What the four cartridge warning dialogs decide without a window: the
// member table (template, text ids, style ids, defaults), the style texts
// read from the resource library, and the ink lines of the failing slots.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace pellark {

class StatusTexts;

struct CsicWarningMember {
  const wchar_t* className;
  int templateId;
  int heading;
  int body[4];
  int bodyCount;  // 3, or 4 with control 32115
  int helpName;
  int iconPosition;
  int iconSize;
  int background;
  int styleBase;  // text group k: base + 10k + 0 size, + 1 weight, + 2 face, + 3 colour
  int defaultIconX;
  bool howToBuy;  // the How-to-buy button and its target text
};

constexpr size_t kCsicWarningMembers = 4;
// Members 0..3: templates 132..135.
const CsicWarningMember& CsicWarningMemberOf(size_t index);
// The member of a dialog kind (1 = 133, 2 = 134, 3 = 135, else 132), given
// which of the templates the resource library holds.
size_t CsicWarningMemberForKind(int kind, const std::function<bool(int templateId)>& hasTemplate);

// Parsing of style texts; false (and `out` unchanged) for anything else.
// Hexadecimal: 1 to 8 digits, an optional "0x" before them.
bool ParseHexWord(const std::wstring& text, uint32_t& out);
// Decimal within [low, high].
bool ParseDecimalIn(const std::wstring& text, int32_t low, int32_t high, int32_t& out);

// Longest face name a font takes (its face field holds 32 characters with
// the closing zero).
constexpr size_t kFaceNameChars = 31;
constexpr wchar_t kDefaultWarningFace[] = L"MS Sans Serif";

struct WarningTextStyle {
  int32_t pointSize = 9;
  int32_t weight = 0;
  std::wstring face = kDefaultWarningFace;
  bool hasColor = false;
  uint32_t color = 0;  // COLORREF 0x00BBGGRR
};

struct WarningStyle {
  int32_t iconX = 10;
  int32_t iconY = 10;
  int32_t iconWidth = 32;
  int32_t iconHeight = 32;
  bool hasBackground = false;
  uint32_t background = 0;  // COLORREF
  // Heading, ink lines, then the body texts (32112..32115).
  std::array<WarningTextStyle, 6> groups;
  size_t groupCount = 5;
};

// The member's style from its texts: a missing, empty or unusable text
// keeps the default (a face name too long for a font, a size or weight
// outside what a font takes, a colour beyond 24 bits).
WarningStyle ReadWarningStyle(const StatusTexts& texts, const CsicWarningMember& member);

constexpr size_t kWarningInkLines = 9;
// The ink lines: the text of each failing slot (flag 1) in slot order,
// filled from the first line without gaps; a slot without a text is
// skipped.
std::array<std::wstring, kWarningInkLines> MakeWarningInkLines(const uint32_t flags[kWarningInkLines],
                                                               const std::function<std::wstring(int slot)>& slotText);

}  // namespace pellark
