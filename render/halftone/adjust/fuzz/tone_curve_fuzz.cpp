// Any bytes as the user's tone-curve file (bare planes, or a file with its
// "VORA" header): the colour adjustment takes its planes only from inside
// the bytes that came, or refuses the file with its data-error code.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/file_item_data.h"
#include "render/halftone/adjust/color_adjust.h"
#include "render/halftone/support/result_codes.h"

namespace {

// A parameter list of the tone-curve item alone, then the item that ends it.
struct ToneList {
  dithra::ParamList head{1, 0};
  dithra::ParamItem items[2];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  bytes.shrink_to_fit();  // exact size: any read past the end is caught
  const common::FileItemData file{bytes.size(), bytes.empty() ? nullptr : bytes.data()};
  ToneList list;
  list.items[0] = {256, 0, &file};
  list.items[1] = {0, 0, nullptr};
  dithra::SepParams sep{};
  sep.paramList = &list.head;
  dithra::ColorAdjust* adjust = nullptr;
  const uint32_t code = dithra::BuildColorAdjust(&sep, 0, 3, &adjust, 150);
  if (code != dithra::kOk) {
    if (code != dithra::kBadData || adjust) __builtin_trap();
    return 0;
  }
  for (int i = 0; i < 256; ++i) {
    if (adjust->curveR[i] > 255 || adjust->curveG[i] > 255 || adjust->curveB[i] > 255) __builtin_trap();
  }
  uint8_t pixels[4 * 4] = {0, 0, 0, 0, 0, 255, 255, 255, 0, 12, 128, 250, 0, 99, 7, 180};
  if (dithra::ApplyColorAdjust(adjust, 4, pixels, pixels) != dithra::kOk) __builtin_trap();
  dithra::FreeColorAdjust(adjust);
  return 0;
}
