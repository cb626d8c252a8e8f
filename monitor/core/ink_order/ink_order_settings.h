// The prompt's information under Windows: the driver's ordering key, the
// monitored printer's record and its automatic-offer switch.
#pragma once

#include "monitor/core/context/base_info.h"
#include "monitor/core/ink_order/ink_order_info.h"

namespace pellark {

class Win32InkOrderSettings : public InkOrderSettings {
 public:
  // `info` describes the monitored printer and outlives this object.
  explicit Win32InkOrderSettings(const CBaseInfo& info) : info_(info) {}

  bool ReadUrlText(const std::wstring& driver, const wchar_t* name, uint32_t maxBytes,
                   std::wstring& out) const override;
  bool IsEnablePopup() const override;
  void SetEnablePopup(uint32_t value) override;
  bool WriteTargetValue(const std::wstring& printer, const std::wstring& name, uint32_t value) override;

 private:
  const CBaseInfo& info_;
};

}  // namespace pellark
