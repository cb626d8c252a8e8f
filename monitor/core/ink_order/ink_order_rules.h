// The ink-order decision as rules over plain values: the four borders and
// their text form, the border offered for a minimum level, the level stored
// after a refill, the prompt's type name, the parameter file handed to the
// ordering program, and one decision over the per-printer state. The
// registry and the program start sit behind InkOrderState.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "monitor/core/status/status_buff.h"

namespace pellark {

// First to fourth border, in percent of remaining ink.
using InkOrderBorders = std::array<uint32_t, 4>;
constexpr InkOrderBorders kDefaultInkOrderBorders = {20, 10, 5, 0};

// Per-printer inks the state remembers, and inks the parameter file lists.
constexpr size_t kInkOrderStoredInks = 8;
constexpr size_t kInkOrderFileInks = 9;

// The ordering key's "BorderLine" holds at most this many bytes.
constexpr uint32_t kBorderLineBytes = 256;

// "20,10,5,0": four cuts at commas; where no comma is left the rest is the
// border and stays the rest ("30,15" gives 30, 15, 15, 15). Each border is
// decimal after leading blanks; no digits give 0. An empty text leaves the
// borders as they are.
void ParseBorderLine(const std::wstring& text, InkOrderBorders& borders);

// The border to offer for the minimum level m (0 for none).
uint32_t GetNextBorder(const InkOrderBorders& b, uint32_t m);
// The level stored in every ink after a refill to the minimum m.
uint32_t ResetLevelFor(const InkOrderBorders& b, uint32_t m);
// "AUTO20", "AUTO10", "AUTO05", "AUTO00" for the level equal to the first to
// fourth border (the last match wins); empty when it equals none.
std::wstring OrderTypeName(const InkOrderBorders& b, uint32_t level);

// Registry value names of ink i (from 0): "InkOrderLevel_1" .. and
// "InkOrderLast_1" ...
std::wstring InkOrderLevelName(size_t i);
std::wstring InkOrderLastName(size_t i);

// What the parameter file describes.
struct InkOrderFileFields {
  std::wstring printer;
  std::wstring driver;
  std::wstring model;
  std::wstring port;
};
// The file's nine lines, each ending in a line feed.
std::wstring InkOrderFileText(const InkOrderFileFields& fields, const InkOrderBorders& b, uint32_t level,
                              const StatusBuff& status);
// The text as the file holds it: UTF-16 little-endian with its terminating
// null, no byte-order mark.
std::vector<uint8_t> InkOrderFileBytes(const std::wstring& text);

// The per-printer state and the effects one decision reaches.
class InkOrderState {
 public:
  virtual ~InkOrderState() = default;
  virtual bool IsEnablePopup() = 0;
  virtual uint32_t GetInkOrderLast(const std::wstring& name) = 0;
  virtual void SetInkOrderLast(const std::wstring& name, uint32_t level) = 0;
  virtual uint32_t GetInkOrderLevel() = 0;
  virtual int ResetInkOrderLevel(uint32_t minimum) = 0;
  virtual int IsInkOrderDisable() = 0;
  virtual int CheckPopupState() = 0;
  virtual uint32_t GetNextBorder(uint32_t minimum) = 0;
  virtual int CallInkOrder(const StatusBuff& status, uint32_t level) = 0;
};

// What one decision did, for the caller's log and for tests.
struct InkOrderDecision {
  bool enabled = false;
  bool refill = false;
  bool offered = false;  // an offer stood after the disable and prompt tests
  uint32_t minimum = 0;
  uint32_t level = 0;    // the border offered
};

// One decision over the current status.
InkOrderDecision DecideInkOrder(InkOrderState& state, const StatusBuff& status);

}  // namespace pellark
