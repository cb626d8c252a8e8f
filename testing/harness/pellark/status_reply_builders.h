// Builders of status replies for the tests, and a holder that keeps a reply
// in a heap block of exactly its size, as the library's callers do, so the
// sanitizers catch any read past it.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace pellark::test_replies {

using Bytes = std::vector<uint8_t>;

struct Field {
  uint8_t type;
  Bytes data;
};

inline Bytes WithBinaryHeader(const Bytes& area, size_t total) {
  const char header[] = "@BDC ST2\r\n";
  Bytes reply(header, header + 10);
  reply.push_back(static_cast<uint8_t>(total));
  reply.push_back(static_cast<uint8_t>(total >> 8));
  for (uint8_t b : area) reply.push_back(b);
  return reply;
}

// "@BDC ST2\r\n", T, then the fields with their length bytes. T defaults to
// the size of the fields.
inline Bytes BinaryReply(const std::vector<Field>& fields, int total = -1) {
  Bytes area;
  for (const Field& f : fields) {
    area.push_back(f.type);
    area.push_back(static_cast<uint8_t>(f.data.size()));
    for (uint8_t b : f.data) area.push_back(b);
  }
  return WithBinaryHeader(area, total < 0 ? area.size() : static_cast<size_t>(total));
}

// A binary reply whose field area is given raw (for fields whose length byte
// does not describe their data).
inline Bytes BinaryReplyRaw(const Bytes& area) { return WithBinaryHeader(area, area.size()); }

inline Bytes TextReply(const std::string& fields) {
  std::string s = "@BDC ST\r\n" + fields;
  return Bytes(s.begin(), s.end());
}

class ExactReply {
 public:
  explicit ExactReply(const Bytes& bytes) : size_(bytes.size()), data_(new uint8_t[bytes.size() ? bytes.size() : 1]) {
    if (size_) std::memcpy(data_.get(), bytes.data(), size_);
  }
  const uint8_t* data() const { return data_.get(); }
  size_t size() const { return size_; }

 private:
  size_t size_;
  std::unique_ptr<uint8_t[]> data_;
};

}  // namespace pellark::test_replies
