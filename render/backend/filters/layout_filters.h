// The filters that change a line's pixel layout after the colour correction,
// for the print modes that want another byte order or a single channel.
// Each one knows its own pixel size.
#pragma once

#include <cstdint>

#include "render/backend/filters/correction_filter.h"

namespace chromel {

// 3-byte pixels: bytes 0 and 2 of every pixel are exchanged.
class SwapFilter : public CorrectionFilter {
 public:
  explicit SwapFilter(int32_t strength) : CorrectionFilter(strength, PixelLayout::kThreeBytes) {}

 private:
  void ChangeLayout(uint8_t* line, uint32_t count, uint8_t* plane) override;
};

// 3-byte pixels become one grey byte each from the line's start, then 255.
class GreyFromThreeFilter : public CorrectionFilter {
 public:
  explicit GreyFromThreeFilter(int32_t strength) : CorrectionFilter(strength, PixelLayout::kThreeBytes) {}

 private:
  void ChangeLayout(uint8_t* line, uint32_t count, uint8_t* plane) override;
};

// 4-byte pixels become one grey byte each, then 255; each fourth byte goes
// to the plane when there is one.
class GreyFromFourFilter : public CorrectionFilter {
 public:
  explicit GreyFromFourFilter(int32_t strength) : CorrectionFilter(strength, PixelLayout::kFourBytes) {}

 private:
  void ChangeLayout(uint8_t* line, uint32_t count, uint8_t* plane) override;
};

// 4-byte pixels (b0, b1, b2, b3) become (b3, b0, b1, b2).
class ByteRotateFilter : public CorrectionFilter {
 public:
  explicit ByteRotateFilter(int32_t strength) : CorrectionFilter(strength, PixelLayout::kFourBytes) {}

 private:
  void ChangeLayout(uint8_t* line, uint32_t count, uint8_t* plane) override;
};

// 4-byte pixels become their fourth bytes, then one byte 0.
class FourthByteFilter : public CorrectionFilter {
 public:
  explicit FourthByteFilter(int32_t strength) : CorrectionFilter(strength, PixelLayout::kFourBytes) {}

 private:
  void ChangeLayout(uint8_t* line, uint32_t count, uint8_t* plane) override;
};

}  // namespace chromel
