/*
 * Converts a printer scenario to key=value text and back, so that it can travel through a file.
 * Format and Parse mirror each other: device ID, channels and status have typed fields, while
 * other keys stay as raw text in the settings map until Number or Text looks them up.
 * HealthyPrinter supplies a working starting point whose status bytes come from the reply corpus.
 */
#include "testing/doubles/duoapi/sim_scenario.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "testing/doubles/duoapi/sim_replies.h"

namespace sim {

std::string ToHex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  // Digits are consumed in pairs, so an odd last digit is dropped: "0A1" yields the single byte
  // 0x0A.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
  }
  return out;
}

std::string Scenario::Format() const {
  std::ostringstream out;
  if (!deviceId.empty()) out << "device_id=" << deviceId << "\n";
  if (!channels.empty()) {
    out << "channels=";
    for (size_t i = 0; i < channels.size(); ++i) {
      char entry[32];
      // The longest entry is a comma, 8 digits, a colon and 4 digits, 14 characters in all, which
      // fits the buffer with its terminator.
      std::snprintf(entry, sizeof(entry), "%s%08X:%04X", i ? "," : "", channels[i].first, channels[i].second);
      out << entry;
    }
    out << "\n";
  }
  // The bytes are written out even when they came from the corpus, so a parsed "corpus:" name
  // comes back as "hex:".
  if (!status.empty()) out << "status=hex:" << ToHex(status) << "\n";
  for (const auto& s : settings) out << s.first << "=" << s.second << "\n";
  return out.str();
}

Scenario Scenario::Parse(const std::string& text) {
  Scenario s;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the line feed; with CRLF line ends the carriage return would otherwise
    // become part of the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only the first '=' separates, so a value may itself contain one; a line without any is
    // skipped.
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    std::string value = line.substr(eq + 1);
    if (key == "device_id") {
      s.deviceId = value;
    } else if (key == "channels") {
      std::istringstream list(value);
      std::string item;
      while (std::getline(list, item, ',')) {
        size_t colon = item.find(':');
        if (colon == std::string::npos) continue;
        s.channels.emplace_back(static_cast<uint32_t>(std::strtoul(item.substr(0, colon).c_str(), nullptr, 16)),
                                static_cast<uint16_t>(std::strtoul(item.substr(colon + 1).c_str(), nullptr, 16)));
      }
    } else if (key == "status") {
      if (value.rfind("hex:", 0) == 0) {
        s.status = FromHex(value.substr(4));
      } else if (value.rfind("corpus:", 0) == 0) {
        s.status = CorpusReply(value.substr(7));
      }
    } else {
      s.settings[key] = value;
    }
  }
  return s;
}

int64_t Scenario::Number(const std::string& key, int64_t fallback) const {
  auto it = settings.find(key);
  if (it == settings.end()) return fallback;
  // Base 0 honours prefixes: "0x10" gives 16 and "010" gives 8. A setting that is present but not
  // numeric, such as "each", gives 0 and not the fallback.
  return std::strtoll(it->second.c_str(), nullptr, 0);
}

std::string Scenario::Text(const std::string& key) const {
  auto it = settings.find(key);
  return it == settings.end() ? std::string() : it->second;
}

Scenario HealthyPrinter(const std::string& model) {
  Scenario s;
  s.deviceId = "MFG:NAVIR;CMD:KOLT,RKVST;MDL:" + model + ";CLS:PRINTER;";
  s.channels = {{0x00000001, 0x0003}, {0x00000004, 0x0006}};
  s.status = CorpusReply("binary_ready");
  return s;
}

}  // namespace sim
