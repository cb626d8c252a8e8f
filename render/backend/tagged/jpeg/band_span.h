// A band handed to the encoder starts `left` pixels into each of its lines,
// and the encoder reads `width` pixels from there on every line it is given.
// The stride check of BeginImage only sees the width; a caller that starts
// inside the line must also know that left + width pixels fit one line, or
// the last line is read past its end.
#pragma once

#include <cstdint>

namespace chromel {

inline bool BandSpanFitsLine(int64_t left, int64_t width, int64_t pixelSize, int64_t lineLength) {
  if (left < 0 || width < 0 || pixelSize < 0) return false;
  return (left + width) * pixelSize <= lineLength;
}

}  // namespace chromel
