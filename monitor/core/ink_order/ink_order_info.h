// Everything one ink-order prompt shows: the printer, the kind of prompt,
// the inks with their levels, colour codes and cartridge texts, the texts
// the setup may customise, and the main message built from them; and the
// registry effects of the prompt's answers. Platform-free: the machine's
// ordering key, the printer's record and the resource library are reached
// through the interfaces below.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "monitor/core/ink_order/ink_order_rules.h"

namespace pellark {

// Order types: opened from a menu, or offered at the first to fourth border.
constexpr int kOrderTypeMenu = 3;
constexpr int kOrderTypeAuto20 = 4;
constexpr int kOrderTypeAuto10 = 5;
constexpr int kOrderTypeAuto05 = 6;
constexpr int kOrderTypeAuto00 = 7;

constexpr int kMaxOrderInks = 9;

// Quantities of the special states.
constexpr int kInkQuantityNoCartridge = 253;  // "CI"
constexpr int kInkQuantityError = 254;        // "RE", "WE"
constexpr int kInkQuantityNotAvailable = 255; // "NA"

// Shut-off state as the dialog sets it.
constexpr int kShutOffUnset = 2;

// The record the prompt's entry receives; every text is owned by the caller
// for the duration of the call and may be null.
struct InkOrderExpInfo {
  const wchar_t* printerName;
  const wchar_t* driverName;
  const wchar_t* portName;
  const wchar_t* modelId;
  int32_t orderType;
  const wchar_t* inkRemain;   // two characters per ink
  const wchar_t* orderUrl;
  const wchar_t* inkTankType;
  const wchar_t* notifyCode;  // two decimal digits per ink: its colour code
  const wchar_t* inkCode;     // two decimal digits per ink: the printer's ink code
};

struct InkOrderCartridgeText {
  std::wstring first;
  std::wstring second;
  int colorCode = 0;
};

// The machine's ordering key of the driver and the printer's record.
class InkOrderSettings {
 public:
  virtual ~InkOrderSettings() = default;
  // A text value of the driver's ordering key of at most `maxBytes` bytes;
  // false when the key or the value is missing.
  virtual bool ReadUrlText(const std::wstring& driver, const wchar_t* name, uint32_t maxBytes,
                           std::wstring& out) const = 0;
  // Whether automatic offers are on for the monitored printer.
  virtual bool IsEnablePopup() const = 0;
  virtual void SetEnablePopup(uint32_t value) = 0;
  // A DWORD into the printer's monitoring-target record; false when the
  // record is not found.
  virtual bool WriteTargetValue(const std::wstring& printer, const std::wstring& name, uint32_t value) = 0;
};

// The resource library and the model's cartridge texts.
class InkOrderResources {
 public:
  virtual ~InkOrderResources() = default;
  virtual bool LoadText(int id, std::wstring& out) const = 0;
  // The model's first and second cartridge text of ink k, given the ink
  // codes; false when there are none.
  virtual bool CartridgeTexts(const std::wstring& printer, const std::array<uint16_t, kMaxOrderInks>& inkCodes, int k,
                              std::wstring& first, std::wstring& second) const = 0;
};

// Custom texts, in the order the setup names them.
enum CustomText {
  kCustomBtnWhereToBuy,
  kCustomBtnRemindMeLater,
  kCustomBtnCancel,
  kCustomMsgMenu,
  kCustomMsg20,
  kCustomMsg10,
  kCustomMsg05,
  kCustomMsg00,
  kCustomTextCount
};

class CInkOrderInfo {
 public:
  explicit CInkOrderInfo(InkOrderSettings& settings);

  int ReBuildOrderInfo(const InkOrderResources* resources, const InkOrderExpInfo* record);
  void SetInkCode(const wchar_t* text);
  void ParseInkRemain();
  void ParseNotifyCode();
  void ReadBorderLine();
  void ReadCustomText();
  int GetCartridgeNumber(const InkOrderResources* resources, int k, std::wstring& first, std::wstring& second);
  void BuildCartridgeNumbers(const InkOrderResources* resources);

  int GetInkText(int kind, int index, std::wstring& out, int which) const;
  int FindInkByKind(int kind, int n) const;
  int GetInkQuantity(int index, int kind) const;
  int GetColorCode(int k) const;
  int GetBorderByType(int orderType) const;
  int GetMainMessage(const InkOrderResources* resources, const std::array<int, kMaxOrderInks>& secondLine,
                     std::wstring& out) const;

  bool IsEnablePopup() const { return settings_.IsEnablePopup(); }
  void SetEnablePopup(uint32_t value) { settings_.SetEnablePopup(value); }
  void DisableInkOrder();
  int SetRemindLevel();

  std::wstring GetPrinterName() const { return printerName_; }
  std::wstring GetDriverName() const { return driverName_; }
  std::wstring GetBtnWhereToBuy() const { return custom_[kCustomBtnWhereToBuy]; }
  std::wstring GetBtnRemindMeLater() const { return custom_[kCustomBtnRemindMeLater]; }
  std::wstring GetBtnCancel() const { return custom_[kCustomBtnCancel]; }

  // What the dialog reads and refills.
  int OrderType() const { return orderType_; }
  int InkDataFlag() const { return inkDataFlag_; }
  int QuantityCount() const { return quantityCount_; }
  const std::array<uint16_t, kMaxOrderInks>& InkCodes() const { return inkCodes_; }
  const InkOrderCartridgeText& Ink(int k) const { return inks_[static_cast<size_t>(k)]; }
  const InkOrderBorders& Borders() const { return borders_; }
  const std::wstring& CustomTextAt(CustomText which) const { return custom_[which]; }
  void SetInkRemain(const std::wstring& text) { inkRemain_ = text; }
  void SetNotifyCode(const std::wstring& text) { notifyCode_ = text; }
  int ShutOff() const { return shutOff_; }
  void SetShutOff(int state) { shutOff_ = state; }

  // An ink's kind: 1 for the colour codes 1, 8 and 12, else 2.
  static int InkKind(int colorCode);

 private:
  // The ink at `index`, directly (kind 0) or the index-th of kind 1 or 2;
  // -1 when there is none.
  int ChooseInk(int kind, int index) const;

  InkOrderSettings& settings_;
  std::wstring printerName_, driverName_, modelId_, portName_;
  int orderType_ = 0;
  std::wstring inkRemain_, inkTankType_, orderUrl_, notifyCode_;
  InkOrderBorders borders_ = kDefaultInkOrderBorders;
  std::array<std::wstring, kCustomTextCount> custom_;
  int inkDataFlag_ = 0;
  std::array<InkOrderCartridgeText, kMaxOrderInks> inks_;
  std::array<uint16_t, kMaxOrderInks> inkCodes_ = {};
  std::array<int, kMaxOrderInks> quantities_ = {};
  int quantityCount_ = 0;
  int shutOff_ = kShutOffUnset;
};

}  // namespace pellark
