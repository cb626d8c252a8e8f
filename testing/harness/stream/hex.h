// Readable hex for golden byte strings: "1B 28 55" <-> bytes.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace chromel::testing {

// Parses pairs of hex digits; spaces, newlines and '|' separators are ignored,
// and "#" starts a comment that runs to the end of the line.
inline std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> out;
  int high = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (!std::isxdigit(static_cast<unsigned char>(c))) continue;
    int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

inline std::string ToHex(const std::vector<uint8_t>& bytes) {
  std::string out;
  char cell[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(cell, sizeof cell, i ? " %02X" : "%02X", bytes[i]);
    out += cell;
  }
  return out;
}

// `n` copies of the hex cell `cell`, each after a space: Repeat("00", 3) is
// " 00 00 00".
inline std::string Repeat(const char* cell, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += std::string(" ") + cell;
  return s;
}

}  // namespace chromel::testing
