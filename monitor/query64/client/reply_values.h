// The values of a printer's exchange key as the reply reader sees them: the
// one seam between the reply rules and the registry, so that the rules run
// natively against values held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ferrox {

class ReplyValues {
 public:
  virtual ~ReplyValues() = default;
  // False when the value is missing or is not a 4-byte number.
  virtual bool Dword(const char* name, uint32_t& value) const = 0;
  // The value's bytes as stored; false when it is missing or holds more than
  // `maxBytes` (nothing of it is read then).
  virtual bool Bytes(const char* name, size_t maxBytes, std::vector<uint8_t>& bytes) const = 0;
};

}  // namespace ferrox
