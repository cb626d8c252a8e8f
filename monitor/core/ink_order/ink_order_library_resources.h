// The prompt's texts as the resource library and the driver's data file
// hold them: strings by id, and each ink's cartridge texts from the order
// names of the cartridge slot tables (the name, and the data file's ink
// text of that slot on lines of their own).
#pragma once

#include <memory>
#include <string>

#include "monitor/core/cartridge/prn_ink_info.h"
#include "monitor/core/ink_order/ink_order_info.h"

namespace pellark {

class InkOrderLibraryResources : public InkOrderResources {
 public:
  // `sources` and what it names outlive this object.
  explicit InkOrderLibraryResources(const InkInfoSources& sources) : sources_(sources) {}

  bool LoadText(int id, std::wstring& out) const override;
  bool CartridgeTexts(const std::wstring& printer, const std::array<uint16_t, kMaxOrderInks>& inkCodes, int k,
                      std::wstring& first, std::wstring& second) const override;

 private:
  InkInfoSources sources_;
  // One reader per printer, so that its data file is asked for once.
  mutable std::unique_ptr<CPrnInkInfoEx> reader_;
};

}  // namespace pellark
