// Any resource library as the tip list sees it: a count text, which tips and
// conditional pairs load, and a help text, then any run of the view's steps
// (next tip, low ink and non-genuine on and off, cleared). The list never
// holds more than the tips that load, and the current tip is always one of
// it or none.
//
// Input: byte 0 the flags (bit 0 the low-ink pair loads, bit 1 the
// non-genuine pair, bit 2 the count), bytes 1..13 one bit per numbered tip,
// byte 14 the number of steps n, n step bytes, then UTF-16 units (pairs of
// bytes): the count text, a zero unit, a help text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "monitor/resources/resource_ids.h"
#include "monitor/ui/views/tip/tip_model.h"

namespace {

constexpr size_t kLoadBits = 13;
constexpr size_t kHeaderBytes = 1 + kLoadBits + 1;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderBytes) return 0;
  const uint8_t flags = data[0];
  const uint8_t* loads = data + 1;
  const size_t steps = std::min<size_t>(data[kHeaderBytes - 1], size - kHeaderBytes);
  const uint8_t* step = data + kHeaderBytes;
  std::wstring texts[2];
  size_t which = 0;
  for (size_t i = kHeaderBytes + steps; i + 1 < size; i += 2) {
    const wchar_t unit = static_cast<wchar_t>(data[i] | data[i + 1] << 8);
    if (unit == 0 && which == 0) {
      which = 1;
      continue;
    }
    texts[which].push_back(unit);
  }
  Check(pellark::ParseTipNumber(texts[0]) >= 0 && pellark::ParseTipNumber(texts[1]) >= 0);

  const pellark::TipTextLoader load = [&](int id, std::wstring* text) {
    if (id == IDS_TIP_COUNT) {
      if (!(flags & 4)) return false;
      *text = texts[0];
      return true;
    }
    if (id == IDS_TIP_LOW_INK_TEXT || id == IDS_TIP_LOW_INK_HELP) return (flags & 1) != 0;
    if (id == IDS_TIP_NON_GENUINE_TEXT || id == IDS_TIP_NON_GENUINE_HELP) return (flags & 2) != 0;
    const int k = id >= IDS_TIP_HELP_BASE ? id - IDS_TIP_HELP_BASE : id - IDS_TIP_TEXT_BASE;
    Check(k >= 0 && k < pellark::kMaxTips);
    if (!((loads[k / 8 % kLoadBits] >> (k % 8)) & 1)) return false;
    *text = texts[1];
    return true;
  };
  pellark::TipList list;
  list.Load(load);
  Check(list.Pairs().size() <= static_cast<size_t>(pellark::kMaxTips));
  for (size_t s = 0; s < steps; ++s) {
    switch (step[s] % 6) {
      case 0: list.Next(); break;
      case 1: list.SetLowInk(true); break;
      case 2: list.SetLowInk(false); break;
      case 3: list.SetNonGenuine(true); break;
      case 4: list.SetNonGenuine(false); break;
      default: list.Clear(); break;
    }
    const int current = list.Current();
    const int count = static_cast<int>(list.Pairs().size());
    Check(current >= -1 && current < count && (current == -1) == (list.CurrentPair() == nullptr));
    Check(count <= pellark::kMaxTips + 2);
  }
  return 0;
}
