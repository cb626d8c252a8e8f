// Where the ink tank view takes each meter's vertical ink label from: the
// cartridge type names and ink texts, which are built apart and connected
// later. Until then the view asks this interface, whose default answers
// with no label.
#pragma once

#include <cstdint>
#include <string>

namespace pellark {

class InkLabelSource {
 public:
  virtual ~InkLabelSource() = default;
  // The vertical label of ink code `code` in slot `slot` (the extra byte
  // does not change it); empty when the pair has none.
  virtual std::wstring VerticalInkLabel(uint16_t code, int slot, uint8_t extra) const = 0;
};

class NoInkLabels : public InkLabelSource {
 public:
  std::wstring VerticalInkLabel(uint16_t, int, uint8_t) const override { return std::wstring(); }
};

}  // namespace pellark
