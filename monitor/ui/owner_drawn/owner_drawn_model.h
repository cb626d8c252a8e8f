// What the status window's owner-drawn controls decide without a window: the
// bar meter's split of its client rectangle, the shortening of a text with
// "..." to a width, the check of a bitmap resource against its real size,
// and the picture control's timer step (frames, blinking badge, overlay).
// The window classes in this folder carry out what these functions return.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pellark {

struct UiRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const UiRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// ---- Bar meter ---------------------------------------------------------

// Directions: 0 left to right, 1 top to bottom, 2 right to left, 3 bottom
// to top.
struct BarSplit {
  bool empty = true;  // the whole client area shows the background
  UiRect done;
  UiRect rest;
};

// The split for `position` in [minimum, maximum]. The product of the range
// and the client length is taken in 64 bits, so that totals of any size
// split right; a range whose maximum does not exceed its minimum gives an
// empty bar instead of a division by zero.
BarSplit SplitBar(int direction, const UiRect& client, int32_t position, int32_t minimum, int32_t maximum);

// ---- Fitted text -------------------------------------------------------

// Measures `text` in the control's font: false when measuring fails.
using TextMeasure = std::function<bool(const std::wstring& text, int32_t* width)>;

// `text` as it is when narrower than `width`; otherwise its longest start
// (never splitting a surrogate pair) followed by "..." that is narrower,
// or "..." alone. The dots are appended to a cut of the text itself, never
// to a previous attempt. When measuring fails the full text is kept.
std::wstring FitText(const std::wstring& text, int32_t width, const TextMeasure& measure);

// ---- Bitmap resources --------------------------------------------------

// A device-independent bitmap resource (header, colour table, pixels) whose
// parts all lie within the bytes it came with.
struct DibLayout {
  int32_t width = 0;
  int32_t height = 0;      // the absolute height (top-down bitmaps too)
  uint16_t bitCount = 0;
  uint32_t colours = 0;    // colour-table entries
  bool coreHeader = false; // 12-byte header, 3-byte colour entries
  size_t headerSize = 0;   // header, with the three masks of BI_BITFIELDS
  size_t pixelOffset = 0;  // from the start of the resource
  size_t pixelBytes = 0;
};

// Largest side this control draws; larger claims are not believed.
constexpr int32_t kMaxDibSide = 16384;

// True with the layout when the bytes hold a bitmap of 1, 4, 8, 16, 24 or
// 32 bits per pixel, uncompressed or with bit masks, one plane, sides of 1
// to kMaxDibSide, a colour table no longer than its bit depth allows, and
// every pixel row within `size`. Anything else is not drawn.
bool ReadDibLayout(const uint8_t* data, size_t size, DibLayout* out);

// ---- Picture control timer ---------------------------------------------

struct PictureBadge {
  int32_t iconId = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t blink = 0;
};

struct PictureState {
  int32_t bitmapId = 0;
  std::vector<int32_t> frames;  // empty: a still picture
  size_t frameIndex = 0;
  PictureBadge badge;
  bool badgeVisible = false;
  int32_t overlayId = 0;
  bool overlayVisible = false;
};

// One tick of the picture's timer: a blinking badge toggles, a frame list
// advances (wrapping), an overlay toggles. True when anything changed (the
// control is repainted).
bool PictureTimerStep(PictureState& state);

// Whether the picture's timer is needed at all: frames, a blinking badge or
// an overlay.
bool PictureNeedsTimer(const PictureState& state);

}  // namespace pellark
