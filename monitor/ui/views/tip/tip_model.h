// The tip view's list without a window: the tips the resource library
// holds (string 2200 counts them, at most kMaxTips), the low-ink and
// non-genuine tips added and removed as the printer reports them, the
// current tip and its help context id.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pellark {

// The resource library's counts are outside values: never more tips.
constexpr int kMaxTips = 100;

struct TipPair {
  int text = 0;
  int help = 0;
};

// Loads a resource string; false when it does not load.
using TipTextLoader = std::function<bool(int id, std::wstring* text)>;

class TipList {
 public:
  // Reads the count and the pairs (see the resource ids); the current tip
  // is none until Next.
  void Load(const TipTextLoader& load);

  const std::vector<TipPair>& Pairs() const { return pairs_; }
  int Current() const { return current_; }
  const TipPair* CurrentPair() const;
  // The next tip, wrapping to the first; none while the list is empty.
  void Next();
  void Clear() { current_ = -1; }

  // The conditional tips: low ink at the end, non-genuine at the front. A
  // pair that did not load is never listed, but its flag is kept. Removing
  // keeps the current index within the list: the tip after the removed one
  // takes its place (the first, when it was the last).
  void SetLowInk(bool on);
  void SetNonGenuine(bool on);
  bool LowInkListed() const { return (flags_ & 1) != 0; }
  bool NonGenuineListed() const { return (flags_ & 2) != 0; }

 private:
  void Remove(int textId, int flag);

  std::vector<TipPair> pairs_;
  int current_ = -1;
  int flags_ = 0;
  TipPair lowInk_;
  TipPair nonGenuine_;
};

// Whether tip control `id` (text 318, help 320, icon 319) takes input:
// while the view is enabled and tips are shown, and the help button only
// with a help file to open, else it shows grey.
bool TipControlEnabled(int id, bool viewEnabled, bool tipsShown, bool helpFile);

// The number of a tip count or help text: "0x" (any case) and hexadecimal
// digits, or decimal digits. Anything else, or a value beyond 31 bits, is
// not a number: 0.
int32_t ParseTipNumber(const std::wstring& text);

}  // namespace pellark
