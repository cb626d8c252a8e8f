// Any bytes as the printer's device ID answer: its text stays inside the
// answer, and the model read from it (8-bit and UTF-16 alike) is a piece
// of the text after its key.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "monitor/core/helpers/printer_names.h"
#include "monitor/core/status_read/status_read_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> answer(data, data + size);
  answer.shrink_to_fit();  // exact size: any read past the end is caught
  const std::string text = pellark::DeviceIdText(answer.empty() ? nullptr : answer.data(), size);
  if (text.size() > size || text.find('\0') != std::string::npos) __builtin_trap();
  const std::string model = pellark::ModelFromDeviceId(text);
  if (!model.empty()) {
    const size_t at = text.find("MDL:");
    if (at == std::string::npos || text.compare(at + 4, model.size(), model) != 0) __builtin_trap();
    if (model.find(';') != std::string::npos) __builtin_trap();
  }
  auto widen = [](const std::string& bytes) {
    std::wstring out;
    for (char c : bytes) out.push_back(static_cast<wchar_t>(static_cast<uint8_t>(c)));
    return out;
  };
  const std::wstring wide = widen(text);
  const std::wstring wideModel = widen(model);
  const pellark::ModelMatch match = pellark::MatchDeviceModel(wide, wideModel);
  if (match != (model.empty() ? pellark::ModelMatch::kNoModel : pellark::ModelMatch::kSame)) __builtin_trap();
  return 0;
}
