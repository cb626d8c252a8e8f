// Deterministic test images, made with integer arithmetic only so that the
// native and the Windows builds see the same pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace chromel::jpeg_test {

struct Image {
  int32_t width = 0;
  int32_t height = 0;
  int32_t pixelSize = 0;   // 1 or 2 (grey), 3 or 4 (colour)
  int32_t lineLength = 0;  // bytes from one line to the next
  std::vector<uint8_t> bytes;

  uint8_t* Pixel(int32_t x, int32_t y) {
    return bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(lineLength) +
           static_cast<size_t>(x) * static_cast<size_t>(pixelSize);
  }
  const uint8_t* Pixel(int32_t x, int32_t y) const { return const_cast<Image*>(this)->Pixel(x, y); }
};

// A blank image; `extraBytes` of slack at the end of every line (filled with
// 0xA5 so that reading it would show).
Image MakeImage(int32_t width, int32_t height, int32_t pixelSize, int32_t extraBytes = 0);

// Every sample of every pixel set to `value` (all bytes of a pixel).
Image Uniform(int32_t width, int32_t height, int32_t pixelSize, uint8_t value);

// Smooth gradients, soft edges and mild texture, like a scanned photograph.
Image PhotoLike(int32_t width, int32_t height, int32_t pixelSize, uint32_t seed = 1);

// Independent uniformly distributed bytes: the worst case for the coder.
Image Noise(int32_t width, int32_t height, int32_t pixelSize, uint32_t seed = 1);

// A small pseudo-random generator (xorshift32).
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  uint32_t state_;
};

}  // namespace chromel::jpeg_test
