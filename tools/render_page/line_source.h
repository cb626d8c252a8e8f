// Where the main job's lines come from, band by band: an image in memory or
// a file read as the bands are needed, so that a long page never has to sit
// in memory whole.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "tools/render_page/page_image.h"

namespace render_page {

class LineSource {
 public:
  virtual int32_t width() const = 0;
  virtual int32_t height() const = 0;
  virtual int32_t channels() const = 0;  // 1 grey, 3 RGB
  // Lines [top, top + count) as 8-bit samples, width() * channels() a
  // line, into `out`. False with a reason when they cannot be read.
  virtual bool Lines(int32_t top, int32_t count, uint8_t* out, std::string* error) = 0;

 protected:
  ~LineSource() = default;
};

// An image already in memory.
class ImageLines final : public LineSource {
 public:
  explicit ImageLines(const PageImage& image) : image_(image) {}
  int32_t width() const override { return image_.width; }
  int32_t height() const override { return image_.height; }
  int32_t channels() const override { return image_.channels; }
  bool Lines(int32_t top, int32_t count, uint8_t* out, std::string* error) override {
    const size_t bytes = image_.stride() * static_cast<size_t>(count);
    if (top < 0 || count < 0 || top + count > image_.height ||
        image_.pixels.size() < image_.stride() * static_cast<size_t>(top) + bytes) {
      if (error) *error = "the image holds no lines " + std::to_string(top) + " to " + std::to_string(top + count);
      return false;
    }
    if (bytes) std::memcpy(out, image_.Line(top), bytes);
    return true;
  }

 private:
  const PageImage& image_;
};

}  // namespace render_page
