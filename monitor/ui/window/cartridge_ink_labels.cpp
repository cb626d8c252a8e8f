/*
 * Looks up vertical ink labels through info_, which works on pointers to the sibling source
 * members; a failed lookup gives an empty label.
 */
#include "monitor/ui/window/cartridge_ink_labels.h"

namespace pellark {

CartridgeInkLabels::CartridgeInkLabels(const std::wstring& printer, HMODULE texts)
    : texts_(texts), info_(printer, InkInfoSources{&texts_, &files_, &spooler_}) {}

std::wstring CartridgeInkLabels::VerticalInkLabel(uint16_t code, int slot, uint8_t) const {
  std::wstring label;
  if (!info_.GetVifInkInfoBySlot(code, slot, label)) label.clear();
  return label;
}

}  // namespace pellark
