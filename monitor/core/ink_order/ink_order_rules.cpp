/*
 * Decides whether an ink-order prompt is due and works out the levels, names and file text it
 * needs. DecideInkOrder compares the status with what the state remembers, resets the levels on a
 * refill, may start the ordering program, and stores the current levels for the next call. The
 * border functions expect borders in falling order, since a later match overwrites an earlier one.
 */
#include "monitor/core/ink_order/ink_order_rules.h"

#include <algorithm>
#include <cwchar>

#include "monitor/core/launch/launch_params.h"
#include "monitor/core/status/status_tables.h"

namespace pellark {
namespace {

// Decimal after leading blanks; stops at the first other character. Values
// beyond 32 bits stay at the largest.
uint32_t LeadingDecimal(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
  uint64_t value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    // Clamping at each digit keeps the next multiplication by ten within 64 bits.
    value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(text[i] - L'0'), UINT32_MAX);
  }
  return static_cast<uint32_t>(value);
}

// The inks a status record really holds: its count bounded by its slots.
size_t InkCount(const StatusBuff& status) { return std::min<size_t>(status.byInkCount, kInkSlots); }

std::wstring Printed(const wchar_t* format, unsigned value) {
  wchar_t buffer[16] = {};
  std::swprintf(buffer, 16, format, value);
  return buffer;
}

}  // namespace

void ParseBorderLine(const std::wstring& text, InkOrderBorders& borders) {
  if (text.empty()) return;
  std::wstring rest = text;
  for (uint32_t& border : borders) {
    // "20,,5" gives 20, 0, 5, 5; text after a fourth comma is ignored.
    const size_t comma = rest.find(L',');
    if (comma == std::wstring::npos) {
      border = LeadingDecimal(rest);
      continue;
    }
    border = LeadingDecimal(rest.substr(0, comma));
    rest = rest.substr(comma + 1);
  }
}

uint32_t GetNextBorder(const InkOrderBorders& b, uint32_t m) {
  // Ends at the lowest border above m: with 20, 10, 5, 0 and m = 7 it takes 20, then 10. An m
  // equal to the last border takes that one, so m = 0 gives 0 and not 5.
  uint32_t next = 0;
  if (b[0] > m) next = b[0];
  if (b[1] > m) next = b[1];
  if (b[2] > m) next = b[2];
  if (m == b[3]) next = b[3];
  return next;
}

uint32_t ResetLevelFor(const InkOrderBorders& b, uint32_t m) {
  // Goes one border further than GetNextBorder: m = 7 gives 5, so the next offer waits until the
  // minimum is under 5.
  uint32_t v = b[0];
  if (b[0] > m) v = b[1];
  if (b[1] > m) v = b[2];
  if (b[2] > m) v = b[3];
  return v;
}

std::wstring OrderTypeName(const InkOrderBorders& b, uint32_t level) {
  static const wchar_t* const kNames[4] = {L"AUTO20", L"AUTO10", L"AUTO05", L"AUTO00"};
  std::wstring name;
  for (size_t i = 0; i < b.size(); ++i) {
    if (level == b[i]) name = kNames[i];
  }
  return name;
}

std::wstring InkOrderLevelName(size_t i) { return L"InkOrderLevel_" + std::to_wstring(i + 1); }
std::wstring InkOrderLastName(size_t i) { return L"InkOrderLast_" + std::to_wstring(i + 1); }

std::wstring InkOrderFileText(const InkOrderFileFields& fields, const InkOrderBorders& b, uint32_t level,
                              const StatusBuff& status) {
  const size_t inks = std::min(InkCount(status), kInkOrderFileInks);
  std::wstring remain, colours, codes;
  for (size_t i = 0; i < inks; ++i) {
    // Hexadecimal, the form RemainOfPair reads: a level of 100 is written as 64.
    remain += Printed(L"%02X", status.byInkRemain[i]);
    colours += Printed(L"%02d", static_cast<unsigned>(InkCodeToColorCode(status.wInkCode[i])));
    codes += Printed(L"%02d", status.wInkCode[i]);
  }
  std::wstring text = L" /A\n";
  text += L" /T \"" + OrderTypeName(b, level) + L"\"\n";
  text += L" /P \"" + fields.printer + L"\"\n";
  text += L" /D \"" + fields.driver + L"\"\n";
  text += L" /M \"" + fields.model + L"\"\n";
  text += L" /O \"" + fields.port + L"\"\n";
  text += L"/L \"" + remain + L"\"\n";
  text += L"/N \"" + colours + L"\"\n";
  text += L"/IC \"" + codes + L"\"\n";
  return text;
}

std::vector<uint8_t> InkOrderFileBytes(const std::wstring& text) {
  std::vector<uint8_t> bytes = LaunchFileBytes(text);
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

InkOrderDecision DecideInkOrder(InkOrderState& state, const StatusBuff& status) {
  InkOrderDecision d;
  if (!state.IsEnablePopup()) return d;
  d.enabled = true;
  const size_t n = InkCount(status);
  const uint8_t* r = status.byInkRemain;
  // Only the first eight inks have a remembered level; the minimum below takes in all n.
  for (size_t i = 0; i < n && i < kInkOrderStoredInks; ++i) {
    if (r[i] > state.GetInkOrderLast(InkOrderLastName(i))) {
      d.refill = true;
      break;
    }
  }
  d.minimum = r[0];
  for (size_t i = 1; i < n; ++i) d.minimum = std::min<uint32_t>(d.minimum, r[i]);
  // The reset precedes the read so that the test below uses the new level.
  if (d.refill) state.ResetInkOrderLevel(d.minimum);
  const uint32_t stored = state.GetInkOrderLevel();
  bool offer = false;
  // An empty ink is offered whatever level is stored.
  if (d.minimum == 0) {
    offer = true;
    d.level = 0;
  } else if (stored > d.minimum) {
    d.level = state.GetNextBorder(d.minimum);
    // No border above the minimum: nothing is due (only levels that were
    // never stored lie above every border).
    offer = d.level != 0;
  }
  // d.level keeps its value when the offer is withdrawn here; d.offered tells the cases apart.
  if (offer && (state.IsInkOrderDisable() == 1 || state.CheckPopupState() == 1)) offer = false;
  if (offer) {
    d.offered = true;
    state.CallInkOrder(status, d.level);
  }
  // Stored last, and without an offer too: an earlier store would make the refill test compare the
  // levels with themselves.
  for (size_t i = 0; i < n && i < kInkOrderStoredInks; ++i) state.SetInkOrderLast(InkOrderLastName(i), r[i]);
  return d;
}

}  // namespace pellark
