// The ink-order prompt's rules, free of any window: which answers each kind
// of offer enables, its title, what each ink meter is told, the model check
// against the printer's device ID, the ink data read from the printer when
// the offer brought none, and the sector graph's geometry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/core/ink_order/ink_order_info.h"
#include "monitor/core/status/status_buff.h"

namespace pellark {

struct InkOrderAnswers {
  bool buy = false;
  bool remind = false;
  bool cancel = false;
};
InkOrderAnswers AnswersForOrderType(int orderType);

// The title's string and the one that stands in when it is missing; both 0
// for no title (the menu).
struct InkOrderTitleIds {
  int primary = 0;
  int fallback = 0;
};
InkOrderTitleIds TitleForOrderType(int orderType);

// "ENABLE", "DISABLE" or "UNKNOWN", as the trace names the shut-off state.
const wchar_t* ShutOffName(int state);

// A second cartridge text shown on lines of its own: each "/" a line break.
std::wstring SecondTextLines(const std::wstring& text);

// What the prompt tells a per-ink meter: 21 set up with the ink's colour,
// 22 the level, 23 low, 24 empty, 25 unknown. An unknown level is drawn as
// a grey tank hatched to the top (set up in grey, then its hatched fill,
// 26), so that it never reads as an empty one; a cartridge in error or not
// available carries the error badge on it.
enum InkOrderMeterKind : int32_t {
  kOrderMeterSetup = 21,
  kOrderMeterLevel = 22,
  kOrderMeterLow = 23,
  kOrderMeterEmpty = 24,
  kOrderMeterUnknown = 25,
  kOrderMeterUnknownFill = 26,
};

// The levels below this are low.
constexpr int kOrderLowPercent = 20;

// The kinds an ink's meter receives for its quantity (-1: no such ink).
std::vector<InkOrderMeterKind> InkLevelKinds(bool inkDataValid, int quantity);

// One of those kinds as the ink meter control takes it: its display kind
// and the data block's values (ink colour id, slot, level, parameters).
struct InkMeterMessage {
  int32_t meterKind = 0;
  int32_t colour = 0;  // values[0]
  int32_t slot = 0;    // 1-based
  int32_t level = 0;   // values[slot]
  int32_t parameter1 = 0;
  int32_t parameter2 = 0;
  int32_t parameter3 = 0;
};
// `slot` is the ink's position + 1; `colourCode` the ink's colour.
InkMeterMessage MeterMessageFor(InkOrderMeterKind kind, int colourCode, int slot, int quantity);

// The printer as the prompt asks it when the offer brought no ink data.
class InkOrderPrinter {
 public:
  virtual ~InkOrderPrinter() = default;
  virtual bool IsLibraryLoaded() = 0;
  // The printer's device ID; empty when it gives none.
  virtual std::wstring DeviceId(const std::wstring& printer) = 0;
  // One status reply of the printer, parsed; false when no channel opens or
  // the reply does not parse.
  virtual bool ReadStatus(const std::wstring& printer, StatusBuff& out) = 0;
};

// 1 when the printer's model is `modelId` (case ignored), else 0.
int CheckModelId(InkOrderPrinter& printer, const std::wstring& printerName, const std::wstring& modelId);

// The nine ink codes of the ink code list, as the info's two-digit text.
std::wstring DefaultInkCodeText();
// Refills `info` from the printer: its ink codes, cartridge texts and
// colour codes, and, for a nine-ink status, its levels. 1 when the levels
// are valid, else 0.
int ReadInkFromPrinter(InkOrderPrinter& printer, const std::wstring& modelId, CInkOrderInfo& info,
                       const InkOrderResources* resources);

// The sector graph's half-disc in client coordinates.
struct SectorGeometry {
  int centreX = 0, centreY = 0;
  int radiusX = 0, radiusY = 0;
  int leftX = 0, rightX = 0;  // the base line's ends, at centreY
  int needleX = 0, needleY = 0;
};
SectorGeometry ComputeSectorGeometry(int left, int top, int right, int bottom);

}  // namespace pellark
