// The ink-order decision under Windows: the per-printer levels and flags in
// the printer's record, the machine's ordering key of the driver, the
// prompt's mutex, and the ordering program started with its parameter file.
// A CInkOrder is built for one operation and dropped.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "monitor/core/context/base_info.h"
#include "monitor/core/ink_order/ink_order_rules.h"
#include "monitor/core/registry/redir_reg_key.h"
#include "monitor/core/status/status_buff.h"

namespace pellark {

// "Software\NAVIR\" + the driver + " IO_URL".
std::wstring InkOrderUrlKeyPath(const std::wstring& driver);

// The driver's ordering key for reading: directly, or else through the
// per-user redirection; closed when both fail.
class InkOrderUrlKey {
 public:
  explicit InkOrderUrlKey(const std::wstring& driver);
  bool IsOpen() const;
  // A text value of at most `maxBytes` bytes; false when missing or longer.
  bool ReadText(const wchar_t* name, uint32_t maxBytes, std::wstring& out) const;
  // -1 when missing.
  int32_t ReadDword(const wchar_t* name) const;

 private:
  HKEY Handle() const;
  CRegistryKey plain_;
  std::unique_ptr<CRedirRegKey> redirected_;
};

class CInkOrder {
 public:
  // Reads "DepExe" and "InkTankType" from the driver's data file.
  explicit CInkOrder(const CBaseInfo& info);
  // With both values given (the ordering program's path and the tank type).
  CInkOrder(const CBaseInfo& info, const std::wstring& depExe, const std::wstring& inkTankType);

  bool Enabled() const { return enabled_; }
  const InkOrderBorders& Borders() const { return borders_; }

  void ReadBorderLine(const std::wstring& driver);
  bool IsEnablePopup(const std::wstring& key) const;
  uint32_t GetInkOrderLevel(const std::wstring& key) const;
  uint32_t GetInkOrderLast(const std::wstring& key, const std::wstring& name) const;
  void SetInkOrderLast(const std::wstring& key, const std::wstring& name, uint32_t level) const;
  int IsInkOrderDisable(const std::wstring& key) const;
  void SetDisableState(const std::wstring& key, uint32_t value) const;
  uint32_t GetNextBorder(uint32_t minimum) const { return pellark::GetNextBorder(borders_, minimum); }
  int ResetInkOrderLevel(const std::wstring& key, uint32_t minimum);
  int InitInkOrderLevel(const std::wstring& key);
  int CheckPopupState(const std::wstring& key) const;
  int CallInkOrder(StatusBuff status, uint32_t level) const;
  static bool IsInkOrderUrl(const std::wstring& driver);
  static std::wstring GetBtnWhereToBuy(const std::wstring& driver);

  // The prompt's mutex name for the record key; empty when there is none.
  std::wstring PopupMutexName(const std::wstring& key) const;

 private:
  // A copy: callers make the object from the description the context
  // returns by value, which is gone at the end of their statement.
  const CBaseInfo info_;
  std::wstring inkTankType_;
  std::wstring depExe_;
  bool enabled_ = false;
  InkOrderBorders borders_ = kDefaultInkOrderBorders;
};

// One decision of the status window with its current status, for the
// printer whose record is `key`.
InkOrderDecision PopupInkOrder(const CBaseInfo& info, const std::wstring& key, const StatusBuff& status);
// The same with an ink-order object made by the caller.
InkOrderDecision PopupInkOrder(CInkOrder& order, const std::wstring& key, const StatusBuff& status);

}  // namespace pellark
