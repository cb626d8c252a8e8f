// Any texts as the resource library's style texts of a cartridge warning
// dialog (icon position and size, background, and each text group's size,
// weight, face and colour): what the style takes from them stays within what
// a font and a colour take, and anything else keeps the default.
//
// Input: byte 0 picks the member, the rest are UTF-16 units (pairs of bytes),
// the texts in the order the style reads them, each ended by a zero unit; an
// empty text is a missing one.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "monitor/core/status/status_services.h"
#include "monitor/ui/dialogs/csic_warning/csic_warning_model.h"

namespace {

class StyleTexts : public pellark::StatusTexts {
 public:
  std::map<int, std::wstring> texts;
  bool LoadText(int id, std::wstring& out) const override {
    const auto it = texts.find(id);
    if (it == texts.end()) return false;
    out = it->second;
    return true;
  }
  const void* FindPage(uint32_t, int) const override { return nullptr; }
};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const pellark::CsicWarningMember& member = pellark::CsicWarningMemberOf(data[0] % pellark::kCsicWarningMembers);
  int ids[3 + 6 * 4] = {member.iconPosition, member.iconSize, member.background};
  for (int k = 0; k < 6; ++k) {
    for (int f = 0; f < 4; ++f) ids[3 + 4 * k + f] = member.styleBase + 10 * k + f;
  }
  StyleTexts texts;
  size_t next = 0;
  std::wstring text;
  for (size_t i = 1; i + 1 < size && next < sizeof ids / sizeof ids[0]; i += 2) {
    const wchar_t unit = static_cast<wchar_t>(data[i] | data[i + 1] << 8);
    if (unit != 0) {
      text.push_back(unit);
      continue;
    }
    if (!text.empty()) texts.texts[ids[next]] = text;
    ++next;
    text.clear();
  }
  if (!text.empty() && next < sizeof ids / sizeof ids[0]) texts.texts[ids[next]] = text;

  for (const auto& [id, value] : texts.texts) {
    uint32_t word = 0;
    if (pellark::ParseHexWord(value, word)) Check(value.size() <= 10);
    int32_t number = -1;
    if (pellark::ParseDecimalIn(value, 0, 1000, number)) Check(number >= 0 && number <= 1000);
  }
  const pellark::WarningStyle style = pellark::ReadWarningStyle(texts, member);
  Check(style.groupCount == (member.bodyCount == 4 ? 6u : 5u));
  Check(!style.hasBackground || style.background <= 0x00FFFFFFu);
  for (size_t k = 0; k < style.groupCount; ++k) {
    const pellark::WarningTextStyle& group = style.groups[k];
    Check(group.pointSize >= 1 && group.pointSize <= 400);
    Check(group.weight >= 0 && group.weight <= 1000);
    Check(!group.face.empty() && group.face.size() <= pellark::kFaceNameChars);
    Check(!group.hasColor || group.color <= 0x00FFFFFFu);
  }
  return 0;
}
