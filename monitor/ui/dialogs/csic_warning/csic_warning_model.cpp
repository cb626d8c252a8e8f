/*
 * Supplies the data behind the warning dialogs: which member row to use, how the warning looks and
 * which ink lines it lists. A row of the constant table names the resource ids, and
 * ReadWarningStyle loads the texts behind them and turns them into numbers, colours and faces.
 * Each text is checked on its own, so a missing or malformed one leaves just its own default in
 * place. Nothing is kept between calls.
 */
#include "monitor/ui/dialogs/csic_warning/csic_warning_model.h"

#include <algorithm>

#include "common/numeric.h"
#include "monitor/core/status/status_services.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

// The order is fixed by the callers: the dialog classes pass 0 to 3 as their row, and a dialog
// kind of 1 to 3 is used directly as an index. Rows with three bodies hold 0 as the fourth body
// id.
constexpr CsicWarningMember kMembers[kCsicWarningMembers] = {
    {L"CCsicFY06WrDlg", IDD_CSIC_WARNING_1, IDS_CSICWR1_HEADING,
     {IDS_CSICWR1_BODY1, IDS_CSICWR1_BODY2, IDS_CSICWR1_BODY3, 0}, 3, IDS_CSICWR1_HELP_NAME,
     IDS_CSICWR1_ICON_POSITION, IDS_CSICWR1_ICON_SIZE, IDS_CSICWR1_BACKGROUND, IDS_CSICWR1_STYLE, 10, false},
    {L"CCsicFY06WrDlg2", IDD_CSIC_WARNING_2, IDS_CSICWR2_HEADING,
     {IDS_CSICWR2_BODY1, IDS_CSICWR2_BODY2, IDS_CSICWR2_BODY3, 0}, 3, IDS_CSICWR2_HELP_NAME,
     IDS_CSICWR2_ICON_POSITION, IDS_CSICWR2_ICON_SIZE, IDS_CSICWR2_BACKGROUND, IDS_CSICWR2_STYLE, 20, false},
    {L"CCsicFY06WrDlg3", IDD_CSIC_WARNING_3, IDS_CSICWR3_HEADING,
     {IDS_CSICWR3_BODY1, IDS_CSICWR3_BODY2, IDS_CSICWR3_BODY3, IDS_CSICWR3_BODY4}, 4, IDS_CSICWR3_HELP_NAME,
     IDS_CSICWR3_ICON_POSITION, IDS_CSICWR3_ICON_SIZE, IDS_CSICWR3_BACKGROUND, IDS_CSICWR3_STYLE, 20, false},
    {L"CCsicFY06WrDlg4", IDD_CSIC_WARNING_4, IDS_CSICWR4_HEADING,
     {IDS_CSICWR4_BODY1, IDS_CSICWR4_BODY2, IDS_CSICWR4_BODY3, IDS_CSICWR4_BODY4}, 4, IDS_CSICWR4_HELP_NAME,
     IDS_CSICWR4_ICON_POSITION, IDS_CSICWR4_ICON_SIZE, IDS_CSICWR4_BACKGROUND, IDS_CSICWR4_STYLE, 20, true},
};

// An empty text counts as missing, so callers keep their default for it.
bool Text(const StatusTexts& texts, int id, std::wstring& out) {
  out.clear();
  return texts.LoadText(id, out) && !out.empty();
}

}  // namespace

// An index past the end gives the last row instead of reading beyond the table.
const CsicWarningMember& CsicWarningMemberOf(size_t index) {
  return kMembers[std::min(index, kCsicWarningMembers - 1)];
}

// Row 0 serves as the fallback and is returned without asking for its template. Kind 1 means the
// second row, not the first.
size_t CsicWarningMemberForKind(int kind, const std::function<bool(int templateId)>& hasTemplate) {
  if (kind >= 1 && kind <= 3 && hasTemplate(kMembers[kind].templateId)) return static_cast<size_t>(kind);
  return 0;
}

// Accepts one to eight hex digits with an optional 0x, and leaves `out` alone on failure. A bare
// "0x" is too short to lose its prefix and fails at the x. Eight digits just fill 32 bits, so the
// shift drops nothing.
bool ParseHexWord(const std::wstring& text, uint32_t& out) {
  size_t start = 0;
  if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) start = 2;
  const size_t digits = text.size() - start;
  if (digits == 0 || digits > 8) return false;
  uint32_t value = 0;
  for (size_t i = start; i < text.size(); ++i) {
    const int digit = common::HexDigitValue(static_cast<uint32_t>(text[i]));
    if (digit < 0) return false;
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  out = value;
  return true;
}

bool ParseDecimalIn(const std::wstring& text, int32_t low, int32_t high, int32_t& out) {
  // Nine digits reach at most 999999999, which fits an int32_t, so the sum below cannot overflow.
  // Signs and blanks are refused.
  if (text.empty() || text.size() > 9) return false;
  int32_t value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    value = value * 10 + (c - L'0');
  }
  if (value < low || value > high) return false;
  out = value;
  return true;
}

WarningStyle ReadWarningStyle(const StatusTexts& texts, const CsicWarningMember& member) {
  WarningStyle style;
  style.iconX = member.defaultIconX;
  style.groupCount = member.bodyCount == 4 ? 6 : 5;
  std::wstring text;
  uint32_t word = 0;
  if (Text(texts, member.iconPosition, text) && ParseHexWord(text, word)) {
    // The high half is x and the low half y, both signed: 0x0014FFFB gives x 20 and y -5. The size
    // below is split the same way but stays unsigned.
    style.iconX = static_cast<int16_t>(word >> 16);
    style.iconY = static_cast<int16_t>(word & 0xFFFF);
  }
  if (Text(texts, member.iconSize, text) && ParseHexWord(text, word)) {
    style.iconWidth = static_cast<int32_t>(word >> 16);
    style.iconHeight = static_cast<int32_t>(word & 0xFFFF);
  }
  // A word with any of the top eight bits set is refused, and the style then has no background.
  if (Text(texts, member.background, text) && ParseHexWord(text, word) && word <= 0x00FFFFFFu) {
    style.hasBackground = true;
    style.background = word;
  }
  for (size_t k = 0; k < style.groupCount; ++k) {
    WarningTextStyle& group = style.groups[k];
    // Text ids go in steps of ten per group, so group 2 starts at styleBase + 20; offsets 0 to 3
    // are point size, weight, face and colour.
    const int base = member.styleBase + static_cast<int>(10 * k);
    int32_t number = 0;
    if (Text(texts, base + 0, text) && ParseDecimalIn(text, 1, 400, number)) group.pointSize = number;
    if (Text(texts, base + 1, text) && ParseDecimalIn(text, 0, 1000, number)) group.weight = number;
    // A face that does not fit a font's face field keeps the default.
    if (Text(texts, base + 2, text) && text.size() <= kFaceNameChars) group.face = text;
    if (Text(texts, base + 3, text) && ParseHexWord(text, word) && word <= 0x00FFFFFFu) {
      group.hasColor = true;
      group.color = word;
    }
  }
  return style;
}

std::array<std::wstring, kWarningInkLines> MakeWarningInkLines(const uint32_t flags[kWarningInkLines],
                                                               const std::function<std::wstring(int slot)>& slotText) {
  std::array<std::wstring, kWarningInkLines> lines;
  size_t next = 0;
  for (size_t slot = 0; slot < kWarningInkLines; ++slot) {
    if (flags[slot] != 1) continue;
    std::wstring text = slotText(static_cast<int>(slot));
    if (!text.empty()) lines[next++] = std::move(text);
  }
  return lines;
}

}  // namespace pellark
