// One field of a printer's device ID ("KEY:value;" pairs): the text after
// the first occurrence of the key (with its colon) up to the next ";";
// empty when the key is missing or no ";" follows it. For 8-bit and UTF-16
// device IDs alike.
#pragma once

#include <string>

namespace pellark {

template <typename Char>
std::basic_string<Char> DeviceIdField(const std::basic_string<Char>& deviceId, const Char* keyWithColon) {
  const std::basic_string<Char> key(keyWithColon);
  size_t at = deviceId.find(key);
  if (at == std::basic_string<Char>::npos) return {};
  at += key.size();
  const size_t end = deviceId.find(static_cast<Char>(';'), at);
  if (end == std::basic_string<Char>::npos) return {};
  return deviceId.substr(at, end - at);
}

}  // namespace pellark
