// Expected entropy-coded bytes written out by hand: codes as strings of '0'
// and '1', magnitudes as (value, bit count). Bytes() packs them most
// significant bit first, pads the last byte with ones and stuffs a zero after
// every FF, as a JPEG scan requires.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chromel::jpeg_test {

class BitString {
 public:
  BitString& Code(const std::string& bits) {
    bits_ += bits;
    return *this;
  }
  BitString& Value(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bits_ += ((value >> i) & 1) ? '1' : '0';
    return *this;
  }
  BitString& Repeat(const std::string& bits, int times) {
    for (int i = 0; i < times; ++i) bits_ += bits;
    return *this;
  }
  size_t size() const { return bits_.size(); }

  std::vector<uint8_t> Bytes() const {
    std::string padded = bits_;
    while (padded.size() % 8) padded += '1';
    std::vector<uint8_t> out;
    for (size_t i = 0; i < padded.size(); i += 8) {
      const uint8_t byte = static_cast<uint8_t>(std::stoi(padded.substr(i, 8), nullptr, 2));
      out.push_back(byte);
      if (byte == 0xFF) out.push_back(0x00);
    }
    return out;
  }

 private:
  std::string bits_;
};

}  // namespace chromel::jpeg_test
