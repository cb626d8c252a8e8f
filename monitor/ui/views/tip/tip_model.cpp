/*
 * Keeps the rotating tips as pairs of string ids with an index, without touching a window. Load
 * fills the list through the caller's loader and sets the conditional pairs aside; SetLowInk and
 * SetNonGenuine later splice them in or out, correcting the index so that Next carries on from the
 * right tip. The flag bits record what was reported, whether or not a pair could be listed.
 */
#include "monitor/ui/views/tip/tip_model.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "common/numeric.h"

#include "monitor/resources/resource_ids.h"

namespace pellark {

bool TipControlEnabled(int id, bool viewEnabled, bool tipsShown, bool helpFile) {
  const bool on = viewEnabled && tipsShown;
  return id == IDC_TIP_HELP ? on && helpFile : on;
}

int32_t ParseTipNumber(const std::wstring& text) {
  size_t i = 0;
  int base = 10;
  if (text.size() >= 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
    base = 16;
    i = 2;
  }
  if (i >= text.size()) return 0;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const wchar_t c = text[i];
    const int digit = common::HexDigitValue(c);
    if (digit < 0 || digit >= base) return 0;
    value = value * base + digit;
    // Checked after each digit, so the 64-bit product never exceeds INT32_MAX * 16 + 15 and cannot
    // overflow.
    if (value > INT32_MAX) return 0;
  }
  return static_cast<int32_t>(value);
}

void TipList::Load(const TipTextLoader& load) {
  pairs_.clear();
  current_ = -1;
  flags_ = 0;
  std::wstring text;
  int n = load(IDS_TIP_COUNT, &text) ? std::min(ParseTipNumber(text), kMaxTips) : 0;
  auto both = [&](int a, int b) {
    std::wstring ignored;
    return load(a, &ignored) && load(b, &ignored);
  };
  lowInk_ = TipPair{};
  nonGenuine_ = TipPair{};
  // A library that counts no tips has none, the conditional ones included.
  // Otherwise the count includes each conditional pair that loads, and both
  // are kept even where they use the count up.
  if (n <= 0) return;
  if (both(IDS_TIP_LOW_INK_TEXT, IDS_TIP_LOW_INK_HELP)) {
    lowInk_ = TipPair{IDS_TIP_LOW_INK_TEXT, IDS_TIP_LOW_INK_HELP};
    --n;
  }
  if (both(IDS_TIP_NON_GENUINE_TEXT, IDS_TIP_NON_GENUINE_HELP)) {
    nonGenuine_ = TipPair{IDS_TIP_NON_GENUINE_TEXT, IDS_TIP_NON_GENUINE_HELP};
    --n;
  }
  // With a count of 10 and both conditional pairs loaded, k runs from 0 to 7. A pair that fails to
  // load still uses its turn, so the list can end up shorter than n.
  for (int k = 0; k < n; ++k) {
    const int help = IDS_TIP_HELP_BASE + k;
    if (both(help - 100, help)) pairs_.push_back(TipPair{help - 100, help});
  }
}

const TipPair* TipList::CurrentPair() const {
  return current_ >= 0 && current_ < static_cast<int>(pairs_.size()) ? &pairs_[static_cast<size_t>(current_)] : nullptr;
}

void TipList::Next() {
  if (pairs_.empty()) {
    current_ = -1;
    return;
  }
  if (current_ >= 0 && current_ + 1 < static_cast<int>(pairs_.size())) {
    ++current_;
  } else {
    current_ = 0;
  }
}

void TipList::Remove(int textId, int flag) {
  flags_ &= ~flag;
  for (size_t i = 0; i < pairs_.size(); ++i) {
    if (pairs_[i].text != textId) continue;
    pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
    const int removed = static_cast<int>(i);
    // Of three tips with index 2 current, removing index 0 moves the index to 1, the same tip;
    // removing index 2 leaves two tips, so the index wraps to 0.
    if (pairs_.empty()) {
      current_ = -1;
    } else if (current_ > removed) {
      --current_;
    } else if (current_ >= static_cast<int>(pairs_.size())) {
      current_ = 0;
    }
    return;
  }
}

void TipList::SetLowInk(bool on) {
  if (on == LowInkListed()) return;
  if (!on) {
    Remove(IDS_TIP_LOW_INK_TEXT, 1);
    return;
  }
  flags_ |= 1;
  if (lowInk_.text != 0) pairs_.push_back(lowInk_);
}

void TipList::SetNonGenuine(bool on) {
  if (on == NonGenuineListed()) return;
  if (!on) {
    Remove(IDS_TIP_NON_GENUINE_TEXT, 2);
    return;
  }
  flags_ |= 2;
  if (nonGenuine_.text != 0) {
    pairs_.insert(pairs_.begin(), nonGenuine_);
    // Inserting at the front shifts every tip by one; the index follows to stay on the same tip,
    // while -1 stays none.
    if (current_ >= 0) ++current_;
  }
}

}  // namespace pellark
