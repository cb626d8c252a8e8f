#include "monitor/ui/dialogs/ink_order/ink_order_model.h"

#include <cmath>
#include <cstdio>

#include "monitor/core/cartridge/prn_ink_info.h"
#include "monitor/core/helpers/printer_names.h"
#include "monitor/core/status/ink_codes.h"
#include "monitor/core/status/status_tables.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {

InkOrderAnswers AnswersForOrderType(int orderType) {
  switch (orderType) {
    case kOrderTypeMenu:
    case kOrderTypeAuto00:
      return {true, false, true};
    case kOrderTypeAuto20:
    case kOrderTypeAuto10:
    case kOrderTypeAuto05:
      return {true, true, true};
    default:
      return {};
  }
}

InkOrderTitleIds TitleForOrderType(int orderType) {
  switch (orderType) {
    case kOrderTypeAuto20:
    case kOrderTypeAuto10:
    case kOrderTypeAuto05:
      return {IDS_INKORDER_TITLE_LOW, IDS_INKORDER_TITLE_LOW_FALLBACK};
    case kOrderTypeAuto00:
      return {IDS_INKORDER_TITLE_OUT, IDS_INKORDER_TITLE_OUT_FALLBACK};
    default:
      return {};
  }
}

const wchar_t* ShutOffName(int state) {
  switch (state) {
    case 1:
      return L"ENABLE";
    case 0:
      return L"DISABLE";
    default:
      return L"UNKNOWN";
  }
}

std::wstring SecondTextLines(const std::wstring& text) {
  std::wstring lines;
  lines.reserve(text.size() + 8);
  for (wchar_t c : text) {
    if (c == L'/') {
      lines += L"\r\n";
    } else {
      lines += c;
    }
  }
  return lines;
}

std::vector<InkOrderMeterKind> InkLevelKinds(bool inkDataValid, int quantity) {
  if (!inkDataValid || quantity < 0 || quantity > 100) return {kOrderMeterUnknown, kOrderMeterUnknownFill};
  if (quantity == 0) return {kOrderMeterLevel, kOrderMeterEmpty};
  if (quantity < kOrderLowPercent) return {kOrderMeterLevel, kOrderMeterLow};
  return {kOrderMeterLevel};
}

namespace {

// The ink meter control's own display kinds that show the prompt's states:
// an ink by its slot (13 set up, 14 level, 15 level with the warning badge,
// 16 empty with the error badge, 18 a hatched level with a badge when
// alerted).
constexpr int32_t kMeterSlotSetup = 13;
constexpr int32_t kMeterSlotLevel = 14;
constexpr int32_t kMeterSlotWarning = 15;
constexpr int32_t kMeterSlotEmpty = 16;
constexpr int32_t kMeterSlotHatched = 18;
// The meter's grey, for an ink whose level is not known.
constexpr int32_t kMeterGreyInk = 8;

struct MeterRow {
  InkOrderMeterKind kind;
  int32_t meterKind;
  bool grey;        // drawn in grey instead of the ink's colour
  bool takesLevel;  // the level travels in the block
};

constexpr MeterRow kMeterRows[] = {
    {kOrderMeterSetup, kMeterSlotSetup, false, false},
    {kOrderMeterLevel, kMeterSlotLevel, false, true},
    {kOrderMeterLow, kMeterSlotWarning, false, true},
    {kOrderMeterEmpty, kMeterSlotEmpty, false, false},
    {kOrderMeterUnknown, kMeterSlotSetup, true, false},
    {kOrderMeterUnknownFill, kMeterSlotHatched, false, false},
};

}  // namespace

InkMeterMessage MeterMessageFor(InkOrderMeterKind kind, int colourCode, int slot, int quantity) {
  InkMeterMessage message;
  for (const MeterRow& row : kMeterRows) {
    if (row.kind != kind) continue;
    message.meterKind = row.meterKind;
    message.colour = row.grey ? kMeterGreyInk : colourCode;
    message.slot = slot;
    if (row.takesLevel) message.level = quantity < 0 ? 0 : (quantity > 100 ? 100 : quantity);
    if (row.meterKind == kMeterSlotSetup) {
      message.parameter1 = 100;  // the tank's full height
      message.parameter2 = 0;    // drawn from the top
      message.parameter3 = -1;   // no click notice
    }
    if (row.meterKind == kMeterSlotHatched) {
      // Hatched to the top; a cartridge in error or not available is
      // alerted with the error badge, a missing one and an unread level not.
      message.level = 100;
      const bool alert = quantity == kInkQuantityError || quantity == kInkQuantityNotAvailable;
      message.parameter2 = alert ? 1 : 0;
      message.parameter3 = alert ? 1 : 0;
    }
    return message;
  }
  return message;
}

int CheckModelId(InkOrderPrinter& printer, const std::wstring& printerName, const std::wstring& modelId) {
  if (printerName.empty() || modelId.empty()) return 0;
  if (!printer.IsLibraryLoaded()) return 0;
  const std::wstring deviceId = printer.DeviceId(printerName);
  if (deviceId.empty()) return 0;
  return MatchDeviceModel(deviceId, modelId) == ModelMatch::kSame ? 1 : 0;
}

namespace {

std::wstring TwoDigits(const wchar_t* format, const uint16_t* values, size_t count) {
  std::wstring text;
  for (size_t i = 0; i < count; ++i) {
    wchar_t pair[8] = {};
    std::swprintf(pair, 8, format, static_cast<unsigned>(values[i]));
    text += pair;
  }
  return text;
}

}  // namespace

std::wstring DefaultInkCodeText() {
  uint16_t codes[kInkKinds] = {};
  for (size_t i = 0; i < kInkKinds; ++i) codes[i] = kInkCodeList[i];
  return TwoDigits(L"%02u", codes, kInkKinds);
}

int ReadInkFromPrinter(InkOrderPrinter& printer, const std::wstring& modelId, CInkOrderInfo& info,
                       const InkOrderResources* resources) {
  if (!CheckModelId(printer, info.GetPrinterName(), modelId)) return 0;
  StatusBuff status{};
  if (!printer.ReadStatus(info.GetPrinterName(), status)) return 0;
  uint16_t codes[kMaxOrderInks] = {};
  uint16_t colours[kMaxOrderInks] = {};
  for (int k = 0; k < kMaxOrderInks; ++k) {
    // Two digits per ink is all the text holds: a code that needs more
    // names no ink rather than shifting every ink after it.
    codes[k] = status.wInkCode[k] <= 99 ? status.wInkCode[k] : 0;
    const int colour = InkCodeToColorCode(codes[k]);
    colours[k] = static_cast<uint16_t>(colour > 0 ? colour : 0);
  }
  info.SetInkCode(TwoDigits(L"%02u", codes, kMaxOrderInks).c_str());
  info.BuildCartridgeNumbers(resources);
  info.SetNotifyCode(TwoDigits(L"%02u", colours, kMaxOrderInks));
  info.ParseNotifyCode();
  if (status.byInkCount != kMaxOrderInks) return 0;
  uint16_t remain[kMaxOrderInks] = {};
  for (int k = 0; k < kMaxOrderInks; ++k) remain[k] = status.byInkRemain[k];
  info.SetInkRemain(TwoDigits(L"%02X", remain, kMaxOrderInks));
  info.ParseInkRemain();
  return 1;
}

SectorGeometry ComputeSectorGeometry(int left, int top, int right, int bottom) {
  SectorGeometry g;
  const int width = right - left;
  const int height = bottom - top;
  g.centreX = (left + right) / 2;
  g.centreY = bottom - height / 8;
  g.radiusX = static_cast<int>(std::lround(width * 35 / 100.0));
  g.radiusY = static_cast<int>(std::lround(height * 80 / 100.0));
  g.leftX = g.centreX - g.radiusX;
  g.rightX = g.centreX + g.radiusX;
  // The needle at the value 0: on the base line, 85 % of the radius left.
  g.needleX = g.centreX - static_cast<int>(std::lround(g.radiusX * 85 / 100.0));
  g.needleY = g.centreY;
  return g;
}

}  // namespace pellark
