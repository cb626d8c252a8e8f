// How the JPEG encoder fails. Every failure ends the image being encoded; the
// band writer catches the exception and turns it into a failed image, so none
// leaves the tagged-command path.
#pragma once

#include <cstdint>
#include <exception>

namespace chromel {

// Failures of the encoder's own bookkeeping.
enum class ERR : int32_t {
  kBadArgument = 1,    // an argument out of range or a buffer too small
  kOverflow = 2,       // more output beyond a full chunk than the overflow area holds
  kUnfinished = 3,     // the image was finished before its last line was encoded
  kRowInProgress = 4,  // rows handed over while the previous row is not finished
};

// Failures of the entropy coder.
enum class COMP_ERR : int32_t {
  kNoCode = 2,  // a value whose symbol the Huffman table has no code for
};

class JpegError : public std::exception {
 public:
  enum class Kind { kErr, kCompErr };

  explicit JpegError(ERR code) : kind_(Kind::kErr), value_(static_cast<int32_t>(code)) {}
  explicit JpegError(COMP_ERR code) : kind_(Kind::kCompErr), value_(static_cast<int32_t>(code)) {}

  Kind kind() const { return kind_; }
  int32_t value() const { return value_; }
  bool Is(ERR code) const { return kind_ == Kind::kErr && value_ == static_cast<int32_t>(code); }
  bool Is(COMP_ERR code) const { return kind_ == Kind::kCompErr && value_ == static_cast<int32_t>(code); }

  const char* what() const noexcept override {
    return kind_ == Kind::kCompErr ? "JPEG encoder: value without a Huffman code" : "JPEG encoder failure";
  }

 private:
  Kind kind_;
  int32_t value_;
};

}  // namespace chromel
