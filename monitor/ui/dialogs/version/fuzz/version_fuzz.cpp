// Any bytes as a file's version resource values: the translation block and
// the product version string (UTF-16 units), each exactly as long as the
// version functions say. The readers stay inside them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "monitor/ui/dialogs/version/version_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> translation(data, data + size);
  translation.shrink_to_fit();  // exact size: any read past the end is caught
  uint16_t language = 0, codePage = 0;
  if (pellark::FirstTranslation(translation.empty() ? nullptr : translation.data(), size, language, codePage)) {
    if (size < 4 || language != (data[0] | data[1] << 8) || codePage != (data[2] | data[3] << 8)) __builtin_trap();
    if (pellark::ProductVersionQuery(language, codePage).size() != 39) __builtin_trap();
  }
  std::vector<wchar_t> text;
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<wchar_t>(data[i] | data[i + 1] << 8));
  text.shrink_to_fit();
  const std::wstring version = pellark::VersionStringOf(text.empty() ? nullptr : text.data(), text.size());
  if (version.size() > text.size() || version.find(L'\0') != std::wstring::npos) __builtin_trap();
  if (!version.empty() && version.compare(0, version.size(), text.data(), version.size()) != 0) __builtin_trap();
  return 0;
}
