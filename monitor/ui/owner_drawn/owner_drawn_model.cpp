/*
 * Does the arithmetic behind the owner-drawn controls without touching a window: splitting a bar,
 * shortening a text, checking a bitmap resource and stepping a picture's animation. Text widths
 * come from a callback, so the caller supplies the font and device. Bitmap data is measured
 * against its size before any offset is handed out. The picture functions work on a state the
 * caller owns, one advancing it and the other telling whether a timer is needed.
 */
#include "monitor/ui/owner_drawn/owner_drawn_model.h"

#include <algorithm>

#include "common/byte_reader.h"

namespace pellark {

// `a` is the pixel where the bar starts and `b` the last one it can reach: left to right by
// default, 1 downwards, 2 right to left, 3 upwards. The 64-bit type keeps differences of extreme
// 32-bit values from overflowing.
BarSplit SplitBar(int direction, const UiRect& client, int32_t position, int32_t minimum, int32_t maximum) {
  int64_t a = client.left;
  int64_t b = int64_t{client.right} - 1;
  switch (direction) {
    case 1: a = client.top; b = int64_t{client.bottom} - 1; break;
    case 2: a = int64_t{client.right} - 1; b = client.left; break;
    case 3: a = int64_t{client.bottom} - 1; b = client.top; break;
    default: break;
  }
  BarSplit split;
  split.done = client;
  split.rest = client;
  const int32_t c = std::min(position, maximum);
  int64_t s = a;
  // An empty or reversed range is skipped here, which also avoids dividing by zero. `s` then stays
  // at the start, where `done` still spans one pixel, so `empty` has to be consulted.
  if (maximum > minimum && c > minimum) {
    split.empty = false;
    // For a client 100 wide and position 50 of 0 to 100, this is 0 + 50 * 99 / 100 = 49, and
    // `done` ends at 50. In direction 2 it is 99 - 49 = 50, and `done` starts there.
    s = a + (int64_t{c} - minimum) * (b - a) / (int64_t{maximum} - minimum);
  }
  const auto edge = static_cast<int32_t>(s);
  switch (direction) {
    case 1: split.done.bottom = split.rest.top = edge + 1; break;
    case 2: split.done.left = split.rest.right = edge; break;
    case 3: split.done.top = split.rest.bottom = edge; break;
    default: split.done.right = split.rest.left = edge + 1; break;
  }
  return split;
}

namespace {

bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

// Cuts from the end until the text with "..." is narrower than `width`; an equal width does not
// fit. At 10 units a character, "ABCDE" in 45 becomes "A...", 40 wide. A failed measurement
// returns the whole text, and "..." is the result even where it does not fit itself.
std::wstring FitText(const std::wstring& text, int32_t width, const TextMeasure& measure) {
  int32_t measured = 0;
  if (!measure(text, &measured)) return text;
  if (measured < width) return text;
  size_t kept = text.size();
  while (kept > 0) {
    --kept;
    // A cut between the two halves of a surrogate pair would leave a broken character, so both
    // halves go.
    if (kept > 0 && IsLowSurrogate(text[kept]) && IsHighSurrogate(text[kept - 1])) --kept;
    const std::wstring candidate = text.substr(0, kept) + L"...";
    if (!measure(candidate, &measured)) return text;
    if (measured < width) return candidate;
  }
  return L"...";
}

// Works on a local layout and copies it out at the end, so `*out` is untouched when the data is
// refused.
bool ReadDibLayout(const uint8_t* data, size_t size, DibLayout* out) {
  if (!data || !out) return false;
  common::ByteReader r(data, size);
  uint32_t headerSize = 0;
  if (!r.U32LE(headerSize)) return false;
  DibLayout d;
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;
  uint16_t planes = 0;
  if (headerSize == 12) {
    uint16_t w = 0, h = 0;
    if (!r.U16LE(w) || !r.U16LE(h) || !r.U16LE(planes) || !r.U16LE(d.bitCount)) return false;
    d.width = w;
    d.height = h;
    d.coreHeader = true;
  } else if (headerSize >= 40 && headerSize <= 124) {
    int32_t w = 0, h = 0;
    uint32_t ignored = 0;
    if (!r.I32LE(w) || !r.I32LE(h) || !r.U16LE(planes) || !r.U16LE(d.bitCount) || !r.U32LE(compression) ||
        !r.U32LE(ignored) || !r.U32LE(ignored) || !r.U32LE(ignored) || !r.U32LE(coloursUsed)) {
      return false;
    }
    // This value has no positive counterpart in 32 bits, so the negation below would overflow.
    // Other negative heights mark rows stored top down, and the layout keeps just their size.
    if (h == INT32_MIN) return false;
    d.width = w;
    d.height = h < 0 ? -h : h;
  } else {
    return false;
  }
  if (planes != 1 || d.width < 1 || d.height < 1 || d.width > kMaxDibSide || d.height > kMaxDibSide) return false;
  switch (d.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  d.headerSize = headerSize;
  if (compression == 3) {  // BI_BITFIELDS: three masks after a plain header
    if (d.bitCount != 16 && d.bitCount != 32) return false;
    // The three 4-byte masks follow a 40-byte header, whereas longer headers already contain them.
    if (headerSize == 40) d.headerSize += 12;
  } else if (compression != 0) {
    return false;  // run-length and embedded formats are not drawn
  }
  const uint32_t tableLimit = d.bitCount <= 8 ? (1u << d.bitCount) : 256u;
  if (coloursUsed > tableLimit) return false;
  // Zero colours used means a full table at up to 8 bits, such as 16 entries at 4 bits, and no
  // table above that.
  d.colours = coloursUsed != 0 ? coloursUsed : (d.bitCount <= 8 ? (1u << d.bitCount) : 0u);
  const uint64_t table = uint64_t{d.colours} * (d.coreHeader ? 3u : 4u);
  // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4 words, 16
  // bytes.
  const uint64_t stride = (uint64_t{static_cast<uint32_t>(d.width)} * d.bitCount + 31) / 32 * 4;
  const uint64_t pixels = stride * static_cast<uint32_t>(d.height);
  const uint64_t end = uint64_t{d.headerSize} + table + pixels;
  // The sum is compared in 64 bits before it is narrowed to size_t, so a large image cannot wrap
  // round and pass.
  if (end > size) return false;
  d.pixelOffset = static_cast<size_t>(d.headerSize + table);
  d.pixelBytes = static_cast<size_t>(pixels);
  *out = d;
  return true;
}

// Badge, frames and overlay advance independently in one tick; true tells that at least one of
// them did.
bool PictureTimerStep(PictureState& state) {
  bool changed = false;
  if (state.badge.iconId != 0 && state.badge.blink) {
    state.badgeVisible = !state.badgeVisible;
    changed = true;
  }
  if (!state.frames.empty()) {
    // The index wraps to the first frame after the last, and the test above keeps the modulus from
    // being zero.
    state.frameIndex = (state.frameIndex + 1) % state.frames.size();
    state.bitmapId = state.frames[state.frameIndex];
    changed = true;
  }
  if (state.overlayId != 0) {
    state.overlayVisible = !state.overlayVisible;
    changed = true;
  }
  return changed;
}

// These conditions must match those in PictureTimerStep: a case added there alone would not get a
// timer of its own.
bool PictureNeedsTimer(const PictureState& state) {
  return !state.frames.empty() || (state.badge.iconId != 0 && state.badge.blink) || state.overlayId != 0;
}

}  // namespace pellark
