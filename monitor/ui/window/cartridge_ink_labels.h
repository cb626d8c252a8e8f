// The ink tank view's vertical ink labels from the printer's cartridge
// texts: the [InkInfo] text of the cartridge row with the slot and ink code,
// each '/' a line break.
#pragma once

#include <windows.h>

#include <string>

#include "monitor/core/cartridge/prn_ink_info.h"
#include "monitor/core/cartridge/win32_cartridge_sources.h"
#include "monitor/core/status_platform/win32_status_services.h"
#include "monitor/ui/views/ink_tank/ink_label_source.h"

namespace pellark {

class CartridgeInkLabels : public InkLabelSource {
 public:
  // `texts`: the resource library the cartridge names come from.
  CartridgeInkLabels(const std::wstring& printer, HMODULE texts);
  std::wstring VerticalInkLabel(uint16_t code, int slot, uint8_t extra) const override;

 private:
  Win32StatusTexts texts_;
  Win32ProfileReader files_;
  Win32DriverDataFileFinder spooler_;
  // Looks the driver's data file up once; declared after its sources.
  mutable CPrnInkInfoEx info_;
};

}  // namespace pellark
