/*
 * Turns the caller's ink-order record into the data a prompt shows, and writes the registry
 * effects of its answers. ReBuildOrderInfo copies the texts, reads borders and custom texts
 * through the settings interface, and decodes the packed two-character fields into one slot per
 * ink position. The getters answer from those slots, so a rebuild comes first. The ink codes are
 * shared state: the cartridge lookup may replace them with defaults. The answers are written under
 * the stored printer name.
 */
#include "monitor/core/ink_order/ink_order_info.h"

#include "common/numeric.h"
#include "monitor/core/status/status_tables.h"

namespace pellark {
namespace {

// Text values of the ordering key hold at most this many bytes.
constexpr uint32_t kTextValueBytes = 260;

const wchar_t* const kCustomNames[kCustomTextCount] = {
    L"Custom_BtnWhereToBuy", L"Custom_BtnRemindMeLater", L"Custom_BtnCancel", L"Custom_MsgMenu",
    L"Custom_Msg20",         L"Custom_Msg10",            L"Custom_Msg05",     L"Custom_Msg00",
};

std::wstring Copy(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }

// Two characters as a decimal number: digits from the first on, up to the
// first other character.
int PairDecimal(wchar_t a, wchar_t b) {
  if (a < L'0' || a > L'9') return 0;
  // "5x" gives 5, whereas RemainOfPair counts a lone leading digit as sixteens.
  if (b < L'0' || b > L'9') return a - L'0';
  return (a - L'0') * 10 + (b - L'0');
}

bool PairIs(wchar_t a, wchar_t b, const char* word) {
  auto upper = [](wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c; };
  return upper(a) == static_cast<wchar_t>(word[0]) && upper(b) == static_cast<wchar_t>(word[1]);
}

int RemainOfPair(wchar_t a, wchar_t b) {
  // The words are tested before the digits because C is itself a hexadecimal digit, so "CI" would
  // otherwise be read as a level. "64" gives 6 * 16 + 4 = 100.
  if (PairIs(a, b, "NA")) return kInkQuantityNotAvailable;
  if (PairIs(a, b, "RE") || PairIs(a, b, "WE")) return kInkQuantityError;
  if (PairIs(a, b, "CI")) return kInkQuantityNoCartridge;
  const int high = common::HexDigitValue(a);
  if (high < 0) return 0;
  const int low = common::HexDigitValue(b);
  return low < 0 ? high * 16 : high * 16 + low;
}

bool IsKnownInkCode(uint16_t code) {
  // The table's last row is left out of the search, so a code found only there counts as unknown.
  for (size_t i = 0; i + 1 < kInkTableRows; ++i) {
    if (InkTable[i].inkCode == code) return true;
  }
  return false;
}

}  // namespace

CInkOrderInfo::CInkOrderInfo(InkOrderSettings& settings) : settings_(settings) {}

int CInkOrderInfo::InkKind(int colorCode) { return colorCode == 1 || colorCode == 8 || colorCode == 12 ? 1 : 2; }

int CInkOrderInfo::ReBuildOrderInfo(const InkOrderResources* resources, const InkOrderExpInfo* record) {
  if (!resources || !record) return 0;
  printerName_ = Copy(record->printerName);
  driverName_ = Copy(record->driverName);
  portName_ = Copy(record->portName);
  modelId_ = Copy(record->modelId);
  orderType_ = record->orderType;
  inkRemain_ = Copy(record->inkRemain);
  orderUrl_ = Copy(record->orderUrl);
  inkTankType_ = Copy(record->inkTankType);
  notifyCode_ = Copy(record->notifyCode);
  // The order matters from here: the ordering key is looked up by driverName_, and the cartridge
  // texts are chosen by the ink codes set just before them.
  ReadBorderLine();
  ReadCustomText();
  SetInkCode(record->inkCode);
  BuildCartridgeNumbers(resources);
  ParseInkRemain();
  ParseNotifyCode();
  return 1;
}

void CInkOrderInfo::SetInkCode(const wchar_t* text) {
  // Null keeps the codes already held; any other text replaces all nine. "0304" gives 3, 4 and
  // seven zeros, and an odd last character is dropped.
  if (!text) return;
  inkCodes_.fill(0);
  const std::wstring codes = text;
  for (size_t i = 0, k = 0; i + 1 < codes.size() && k < inkCodes_.size(); i += 2, ++k) {
    inkCodes_[k] = static_cast<uint16_t>(PairDecimal(codes[i], codes[i + 1]));
  }
}

void CInkOrderInfo::ParseInkRemain() {
  quantityCount_ = 0;
  if (inkRemain_.empty()) {
    quantities_.fill(0);
    return;
  }
  for (size_t i = 0; i + 1 < inkRemain_.size() && quantityCount_ < kMaxOrderInks; i += 2) {
    quantities_[static_cast<size_t>(quantityCount_++)] = RemainOfPair(inkRemain_[i], inkRemain_[i + 1]);
  }
  inkDataFlag_ = 1;
}

void CInkOrderInfo::ParseNotifyCode() {
  for (size_t i = 0, k = 0; i + 1 < notifyCode_.size() && k < inks_.size(); i += 2, ++k) {
    inks_[k].colorCode = PairDecimal(notifyCode_[i], notifyCode_[i + 1]);
  }
}

void CInkOrderInfo::ReadBorderLine() {
  std::wstring text;
  // A missing value keeps the borders already held, at first the defaults.
  if (settings_.ReadUrlText(driverName_, L"BorderLine", kBorderLineBytes, text)) ParseBorderLine(text, borders_);
}

void CInkOrderInfo::ReadCustomText() {
  for (size_t i = 0; i < custom_.size(); ++i) {
    if (!settings_.ReadUrlText(driverName_, kCustomNames[i], kTextValueBytes, custom_[i])) custom_[i].clear();
  }
}

int CInkOrderInfo::GetCartridgeNumber(const InkOrderResources* resources, int k, std::wstring& first,
                                      std::wstring& second) {
  if (!resources || k < 0 || k >= kMaxOrderInks) return 0;
  // Code 0 marks a position the printer has no ink at (an eight-ink
  // model's ninth): it keeps no code, so it gets no cartridge texts. Any
  // other code the ink table does not know, or no code at all, gives the
  // default codes.
  bool given = false;
  bool unknown = false;
  for (uint16_t code : inkCodes_) {
    if (code == 0) continue;
    given = true;
    if (!IsKnownInkCode(code)) unknown = true;
  }
  if (!given || unknown) {
    // All nine codes are replaced, zeros included, and stay replaced for later calls and for
    // InkCodes().
    for (size_t i = 0; i < inkCodes_.size(); ++i) inkCodes_[i] = InkTable[i].inkCode;
  }
  std::wstring modelFirst, modelSecond;
  // The model must have a first text of its own, or the setup's texts are not even asked for.
  if (!resources->CartridgeTexts(printerName_, inkCodes_, k, modelFirst, modelSecond) || modelFirst.empty()) return 0;
  std::wstring override1;
  if (k < static_cast<int>(kInkOrderStoredInks)) {
    const std::wstring digit = std::to_wstring(k + 1);
    if (!settings_.ReadUrlText(driverName_, (L"01" + digit).c_str(), kTextValueBytes, override1)) override1.clear();
    if (!override1.empty()) {
      first = override1;
      // The setup's texts replace the model's as a pair: a missing second one stays empty and is
      // not filled from the model.
      if (!settings_.ReadUrlText(driverName_, (L"11" + digit).c_str(), kTextValueBytes, second)) second.clear();
      return 1;
    }
  }
  first = modelFirst;
  second = modelSecond;
  return 1;
}

void CInkOrderInfo::BuildCartridgeNumbers(const InkOrderResources* resources) {
  for (int k = 0; k < kMaxOrderInks; ++k) {
    std::wstring first, second;
    // The first ink without texts ends the filling; it and the inks after it keep what they held.
    if (!GetCartridgeNumber(resources, k, first, second)) break;
    inks_[static_cast<size_t>(k)].first = first;
    inks_[static_cast<size_t>(k)].second = second;
  }
}

int CInkOrderInfo::FindInkByKind(int kind, int n) const {
  if (n < 0 || n >= kMaxOrderInks) return -1;
  // With colour codes 1, 2, 8 the kinds are 1, 2, 1, so kind 1 and n = 1 give position 2.
  // Positions without a colour code hold 0 and count as kind 2.
  int seen = 0;
  for (int k = 0; k < kMaxOrderInks; ++k) {
    if (InkKind(inks_[static_cast<size_t>(k)].colorCode) != kind) continue;
    if (seen++ == n) return k;
  }
  return -1;
}

int CInkOrderInfo::ChooseInk(int kind, int index) const {
  if (index < 0 || index >= kMaxOrderInks) return -1;
  if (kind == 1 || kind == 2) return FindInkByKind(kind, index);
  return kind == 0 ? index : -1;  // no ink has any other kind
}

int CInkOrderInfo::GetInkText(int kind, int index, std::wstring& out, int which) const {
  out.clear();
  const int k = ChooseInk(kind, index);
  if (k < 0 || (which != 1 && which != 2)) return 0;
  const InkOrderCartridgeText& ink = inks_[static_cast<size_t>(k)];
  out = which == 1 ? ink.first : ink.second;
  return out.empty() ? 0 : 1;
}

int CInkOrderInfo::GetInkQuantity(int index, int kind) const {
  const int k = ChooseInk(kind, index);
  return k < 0 ? -1 : quantities_[static_cast<size_t>(k)];
}

int CInkOrderInfo::GetColorCode(int k) const {
  if (k < 0 || k >= kMaxOrderInks) return -1;
  return inks_[static_cast<size_t>(k)].colorCode;
}

int CInkOrderInfo::GetBorderByType(int orderType) const {
  switch (orderType) {
    case kOrderTypeAuto20: return static_cast<int>(borders_[0]);
    case kOrderTypeAuto10: return static_cast<int>(borders_[1]);
    case kOrderTypeAuto05: return static_cast<int>(borders_[2]);
    case kOrderTypeAuto00: return static_cast<int>(borders_[3]);
    // A menu prompt has no border: 100 lets GetMainMessage list the inks below 100, while the
    // special states from 253 up stay out.
    default: return 100;
  }
}

void CInkOrderInfo::DisableInkOrder() { settings_.WriteTargetValue(printerName_, L"InkOrderDisable", 1); }

int CInkOrderInfo::SetRemindLevel() {
  ReadBorderLine();
  // Stores the border after the one just offered, so that the next offer waits for it. After a
  // prompt at 20 the default borders store 10, and without a refill DecideInkOrder offers again
  // only once the minimum is below 10.
  uint32_t level = 0;
  switch (orderType_) {
    case kOrderTypeAuto20: level = borders_[1]; break;
    case kOrderTypeAuto10: level = borders_[2]; break;
    case kOrderTypeAuto05: level = borders_[3]; break;
    // A menu prompt or the last border has no lower border to wait for, so nothing is written.
    default: return 0;
  }
  for (size_t i = 0; i < kInkOrderStoredInks; ++i) {
    // A failed write ends the loop and leaves the levels already written in place.
    if (!settings_.WriteTargetValue(printerName_, InkOrderLevelName(i), level)) return 0;
  }
  return 1;
}

}  // namespace pellark
