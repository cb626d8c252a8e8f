/*
 * Answers the prompt's text requests from the sources given at construction, by string id or
 * through a cartridge reader that the first valid cartridge request creates and later ones share.
 */
#include "monitor/core/ink_order/ink_order_library_resources.h"

namespace pellark {

bool InkOrderLibraryResources::LoadText(int id, std::wstring& out) const {
  out.clear();
  return sources_.texts != nullptr && sources_.texts->LoadText(id, out);
}

bool InkOrderLibraryResources::CartridgeTexts(const std::wstring& printer,
                                              const std::array<uint16_t, kMaxOrderInks>& inkCodes, int k,
                                              std::wstring& first, std::wstring& second) const {
  first.clear();
  second.clear();
  if (k < 0 || k >= kMaxOrderInks) return false;
  // A request for another printer replaces the reader, since each is built for one.
  if (!reader_ || reader_->printer() != printer) reader_ = std::make_unique<CPrnInkInfoEx>(printer, sources_);
  return reader_->GetCardridgeInfoBySlot(inkCodes[static_cast<size_t>(k)], k, first, second) != 0;
}

}  // namespace pellark
