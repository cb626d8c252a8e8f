/*
 * Fills in-memory pixel buffers for the encoder tests. Each generator gets a zeroed buffer from
 * MakeImage and then writes samples through Image::Pixel, so the stride is worked out in one
 * place. The two random pictures draw from a Random created inside the call and walk the pixels
 * row by row, so equal arguments give equal bytes.
 */
#include "render/backend/tagged/jpeg/tests/test_images.h"

namespace chromel::jpeg_test {

Image MakeImage(int32_t width, int32_t height, int32_t pixelSize, int32_t extraBytes) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixelSize = pixelSize;
  // With 8 pixels of 3 bytes and 5 extra bytes a line is 29 bytes long: bytes 0 to 23 stay zero
  // and 24 to 28 get the marker.
  image.lineLength = width * pixelSize + extraBytes;
  image.bytes.assign(static_cast<size_t>(image.lineLength) * static_cast<size_t>(height), 0);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t i = width * pixelSize; i < image.lineLength; ++i) {
      image.bytes[static_cast<size_t>(y) * static_cast<size_t>(image.lineLength) + static_cast<size_t>(i)] = 0xA5;
    }
  }
  return image;
}

Image Uniform(int32_t width, int32_t height, int32_t pixelSize, uint8_t value) {
  Image image = MakeImage(width, height, pixelSize);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t c = 0; c < pixelSize; ++c) image.Pixel(x, y)[c] = value;
    }
  }
  return image;
}

namespace {

uint8_t Clamp255(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// A triangle wave of period 2 x `half`, 0..255.
int32_t Triangle(int32_t t, int32_t half) {
  // The C++ remainder keeps the sign of t, so a full period is added back for negative input such
  // as 3 * x - y. For t = -1 and half = 61, m is 121 and the result is 1 * 255 / 61 = 4.
  const int32_t m = ((t % (2 * half)) + 2 * half) % (2 * half);
  return (m < half ? m : 2 * half - m) * 255 / half;
}

}  // namespace

Image PhotoLike(int32_t width, int32_t height, int32_t pixelSize, uint32_t seed) {
  Image image = MakeImage(width, height, pixelSize);
  Random random(seed);
  const int32_t cx = width / 3;
  const int32_t cy = height / 2;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // A soft disc on a diagonal gradient, a slow wave and a little grain.
      const int32_t dx = x - cx;
      const int32_t dy = y - cy;
      const int32_t d2 = dx * dx + dy * dy;
      const int32_t radius = (width < height ? width : height) / 3 + 4;
      const int32_t disc = d2 < radius * radius ? 60 : (d2 < (radius + 6) * (radius + 6) ? 30 : 0);
      // Grain lies in -4..4 and is drawn once per pixel whatever the pixel size, so one seed gives
      // grey and colour images the same grain.
      const int32_t grain = static_cast<int32_t>(random.Next() % 9) - 4;
      const int32_t base = (x * 160) / (width + 1) + (y * 60) / (height + 1);
      const int32_t r = base + disc + Triangle(x + 2 * y, 97) / 6 + grain;
      const int32_t g = 40 + (base * 3) / 4 + Triangle(3 * x - y, 61) / 5 + grain;
      const int32_t b = 200 - base / 2 + disc / 2 + Triangle(x * y / 7 + x, 151) / 8 + grain;
      uint8_t* p = image.Pixel(x, y);
      if (pixelSize <= 2) {
        p[0] = Clamp255((r * 30 + g * 59 + b * 11) / 100);
        if (pixelSize == 2) p[1] = 0x5A;
      } else {
        p[0] = Clamp255(r);
        p[1] = Clamp255(g);
        p[2] = Clamp255(b);
        if (pixelSize == 4) p[3] = 0x5A;
      }
    }
  }
  return image;
}

Image Noise(int32_t width, int32_t height, int32_t pixelSize, uint32_t seed) {
  Image image = MakeImage(width, height, pixelSize);
  Random random(seed);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Each byte takes its own draw and keeps the top 8 bits, so changing pixelSize changes which
      // draw lands on which pixel.
      for (int32_t c = 0; c < pixelSize; ++c) image.Pixel(x, y)[c] = static_cast<uint8_t>(random.Next() >> 24);
    }
  }
  return image;
}

}  // namespace chromel::jpeg_test
