// The pictures the halftone benchmarks run on: flat grey, a ramp, a
// photo-like picture and noise, as 4-byte input pixels of lines kWidth wide.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

namespace dithra_bench {

using Pixel = std::array<uint8_t, 4>;

constexpr uint32_t kWidth = 4096;

enum Input { kFlat, kRamp, kPhoto, kNoise };
inline const char* const kInputNames[] = {"flat", "ramp", "photo", "noise"};

inline Pixel InputPixel(Input input, int32_t line, int32_t x) {
  switch (input) {
    case kFlat:
      return {128, 128, 128, 0};
    case kRamp: {
      const uint8_t g = static_cast<uint8_t>(x * 255 / (kWidth - 1));
      return {g, g, g, 0};
    }
    case kPhoto: {
      // Smooth runs, a radial shade, hard-edged blocks with a fine texture.
      const int32_t dx = x - 2048, dy = line - 12;
      const int32_t r = (x / 3 + line * 2) & 255;
      const int32_t g = std::min(255, (dx * dx + dy * dy) / 16000);
      const int32_t b = (((x / 64) + (line / 8)) & 1 ? 200 : 60) + (x * 7919 + line * 104729) % 7;
      return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 0};
    }
    case kNoise:
    default: {
      static std::mt19937 rnd(7);
      return {static_cast<uint8_t>(rnd()), static_cast<uint8_t>(rnd()), static_cast<uint8_t>(rnd()), 0};
    }
  }
}

}  // namespace dithra_bench
