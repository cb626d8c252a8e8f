/*
 * Cuts bands into JPEG images and wraps each in printer commands. WriteLines moves a band by the
 * page offset, completes the held row first, holds back the new remainder and passes what is left
 * to WriteImage, which runs the encoder and sends each chunk as it is produced. SetMode picks the
 * pixel size on which the byte offsets depend. FlushPending writes the lines still held, and
 * PadPageEnd relies on the run end that the latest WriteLines recorded.
 */
#include "render/backend/tagged/jpeg_band_writer.h"

#include <algorithm>
#include <cstring>

#include "render/backend/tagged/jpeg/band_span.h"
#include "render/backend/tagged/jpeg/jpeg_encoder.h"

namespace chromel {
namespace {

constexpr int32_t kRowLines = PendingRows::kRowLines;
constexpr int32_t kPadWidth = 8;  // pixels of the white image that ends a continuous page

// Every line the encoder reads of `band` (lines top..bottom-1, pixels
// left..right-1 of each) lies inside its bytes.
bool BandInsideBytes(const JpegBand& band, int64_t lineLength, int64_t pixelSize) {
  if (band.top < 0 || band.bottom <= band.top || band.left < 0 || band.right <= band.left) return false;
  if (!BandSpanFitsLine(band.left, band.right - band.left, pixelSize, lineLength)) return false;
  // The last line only has to reach band.right, not the full stride: 8 lines of 100 bytes with
  // right = 30 and 3-byte pixels need 7 * 100 + 90 = 790 bytes. The 64-bit terms keep the product
  // from overflowing.
  return (static_cast<int64_t>(band.bottom) - 1) * lineLength + static_cast<int64_t>(band.right) * pixelSize <=
         static_cast<int64_t>(band.size);
}

}  // namespace

JpegBandWriter::JpegBandWriter(OutputBuffer& output, TaggedCommandSet& set, int32_t pageLength)
    : output_(output), set_(set), pageLength_(pageLength) {}

// An unsupported colour type returns before any member changes, so the earlier mode stays in
// force. A change of layout or pixel size drops held lines without writing them; a caller that
// wants them printed must flush first.
bool JpegBandWriter::SetMode(int32_t resolution, int32_t colourType, int32_t colourMode) {
  int32_t layout = 0;
  int32_t mode = 0;
  int32_t pixelSize = 0;
  if (colourType == 0 || (colourType == 7 && colourMode == 0)) {
    layout = 2;
    pixelSize = 1;
  } else if (colourType == 2) {
    layout = 1;
    pixelSize = 3;
  } else if (colourType == 7) {
    mode = 2;
    pixelSize = 4;
  } else {
    return false;
  }
  // Held lines of another pixel layout cannot join the new mode's images.
  if (pixelSize != pixelSize_ || layout != params_.layout) pending_.Clear();
  params_ = BandWriterJpegParams(layout, mode);
  pixelSize_ = pixelSize;
  resolution_ = resolution;
  colourType_ = colourType;
  colourMode_ = colourMode;
  return true;
}

// The chunk buffer is allocated on first use and then kept; after a failed allocation the next
// call tries again.
bool JpegBandWriter::EnsureChunk() {
  if (!chunk_) chunk_ = GlobalBlock(kChunkCapacity);
  return static_cast<bool>(chunk_);
}

// The command fields must be set before the command bytes are appended. A chunk of length 0 still
// sends its command, so the last-chunk mark goes out even without data.
void JpegBandWriter::SendChunk(const uint8_t* bytes, uint32_t length, bool last) {
  set_.SetDsndNumber(0);
  set_.SetDsndS(last ? 1 : 0);
  set_.SetDsndSize(length);
  output_.Append(set_.Bytes(TaggedCommandId::kDsnd), TaggedCommandSet::Length(TaggedCommandId::kDsnd));
  if (length > 0) output_.Append(bytes, length);
}

// The bounds and the chunk buffer are checked before the first Append, so a failure there leaves
// the output untouched. A later failure returns false with part of the image possibly already
// appended.
bool JpegBandWriter::WriteImage(const JpegBand& band, const ImagePlace& place, int32_t lineLength) {
  if (!BandInsideBytes(band, lineLength, pixelSize_)) return false;
  if (!EnsureChunk()) return false;
  const int32_t width = band.right - band.left;
  const int32_t height = band.bottom - band.top;
  auto* chunk = static_cast<uint8_t*>(chunk_.get());
  const uint8_t* first = band.pixels + static_cast<size_t>(band.top) * static_cast<size_t>(lineLength) +
                         static_cast<size_t>(band.left) * static_cast<size_t>(pixelSize_);
  try {
    set_.SetMkimNumber(0);
    set_.SetMkimD(static_cast<uint16_t>(resolution_));
    set_.SetMkimX(static_cast<uint32_t>(place.x));
    set_.SetMkimY(static_cast<uint32_t>(place.y));
    set_.SetMkimW(static_cast<uint32_t>(place.w));
    set_.SetMkimH(static_cast<uint32_t>(place.h));
    set_.SetMkimJ(static_cast<uint32_t>(place.j));
    output_.Append(set_.Bytes(TaggedCommandId::kMkim), TaggedCommandSet::Length(TaggedCommandId::kMkim));
    output_.Append(set_.Bytes(TaggedCommandId::kProc), TaggedCommandSet::Length(TaggedCommandId::kProc));

    JpegEncoder encoder;
    uint32_t headerLength = 0;
    if (encoder.BeginImage(chunk, &headerLength, kChunkCapacity, width, height, params_, lineLength) != 0) {
      return false;
    }
    // The header leaves before any rows are encoded because they reuse the same buffer.
    SendChunk(chunk, headerLength, false);
    for (int32_t row = 0; row < height; row += kRowLines) {
      if (encoder.FeedRows(first + static_cast<size_t>(row) * static_cast<size_t>(lineLength), kChunkCapacity) != 0) {
        return false;
      }
      // One fed row can take several chunks, so the encoder is asked until nothing is pending. A
      // full chunk and a finished row both leave bytes to send; any other result abandons the
      // image.
      for (;;) {
        uint32_t fill = 0;
        const int32_t result = encoder.EncodeRows(chunk, &fill);
        if (result == JpegEncoder::kNothingPending) break;
        if (result != JpegEncoder::kChunkFull && result != JpegEncoder::kRowFinished) return false;
        SendChunk(chunk, fill, false);
      }
    }
    uint32_t fill = 0;
    if (encoder.FinishImage(chunk, &fill, kChunkCapacity) != 0) return false;
    SendChunk(chunk, fill, true);
    output_.Flush();
    return true;
  } catch (...) {
    // An encoder failure or a refused write ends the image.
    return false;
  }
}

// Checks just this line against the band's bytes before copying. The source is addressed by
// band.left and the destination by pageColumn, as the two need not be equal.
bool JpegBandWriter::HoldLine(const JpegBand& band, int32_t line, int32_t lineLength, int32_t pageColumn) {
  JpegBand one = band;
  one.top = line;
  one.bottom = line + 1;
  if (!BandInsideBytes(one, lineLength, pixelSize_)) return false;
  const uint8_t* pixels = band.pixels + static_cast<size_t>(line) * static_cast<size_t>(lineLength) +
                          static_cast<size_t>(band.left) * static_cast<size_t>(pixelSize_);
  return pending_.Append(pixels, band.right - band.left, pageColumn);
}

bool JpegBandWriter::WritePending(int32_t lines) {
  ImagePlace place = pending_.place();
  place.h = lines;
  place.l = lines;
  const JpegBand band = pending_.Band(lines);
  // Clear only resets the line count, so the band still points at intact pixels while WriteImage
  // reads them. The lines are given up even if that write fails.
  pending_.Clear();
  return WriteImage(band, place, static_cast<int32_t>(pending_.stride()));
}

bool JpegBandWriter::WriteLines(JpegBand band, int32_t lineLength, ImagePlace place, bool holdBack) {
  lineLength_ = lineLength;
  if (!EnsureChunk()) return false;
  place.j += pageOffset_;
  place.y += pageOffset_;
  // Recorded before any early return, so a band that is entirely held back still counts as
  // reaching its end. With offset 3000, j = 100 and l = 20 it becomes 3120.
  runEnd_ = static_cast<uint32_t>(place.j + place.l);
  if (!holdBack) return WriteImage(band, place, lineLength);
  if (band.top < 0 || band.bottom < band.top || band.left < 0 || band.right < band.left) return false;

  if (!pending_.empty()) {
    ImagePlace& row = pending_.place();
    const int64_t j = place.j;
    // A band that starts a row further down, or above the lines held (a new
    // page after a document end left them), cannot complete them.
    if (j >= static_cast<int64_t>(row.j) + kRowLines || j < static_cast<int64_t>(row.j) + pending_.count()) {
      // The incomplete row goes out as a shorter image, and the band then continues below as if
      // nothing had been held.
      if (!WritePending(pending_.count())) return false;
    } else {
      // White lines where the band leaves a gap below the held ones.
      for (int64_t gap = static_cast<int64_t>(place.j) - pending_.count() - row.j;
           gap > 0 && pending_.count() < kRowLines; --gap) {
        if (!pending_.AppendWhite()) return false;
      }
      while (band.top < band.bottom && pending_.count() < kRowLines) {
        if (!HoldLine(band, band.top, lineLength, place.x)) return false;
        ++band.top;
        if (place.y == place.j) {
          --place.h;
          ++place.y;
        }
        ++place.j;
        --place.l;
      }
      // The held place grows to cover both spans: x = 10, w = 20 joined with x = 5, w = 10 gives x
      // = 5, w = 25.
      const int32_t left = std::min(row.x, place.x);
      const int32_t right = std::max(row.x + row.w, place.x + place.w);
      row.x = left;
      row.w = right - left;
      // Fewer than 8 lines here means the band is used up, so the row waits for the next one.
      if (pending_.count() < kRowLines) return true;
      if (!WritePending(kRowLines)) return false;
    }
  }

  const int32_t lines = band.bottom - band.top;
  if (place.l > 0 && place.l % kRowLines != 0 && lines == place.l) {
    const int32_t rest = place.l % kRowLines;
    place.l -= rest;
    place.h = std::max(0, place.h - rest);
    const int32_t j = place.j + place.l;
    // No lines are held at this point, since a path that had some has written and cleared them.
    // The height of 8 is provisional; WritePending replaces it with the real count.
    pending_.Start(ImagePlace{place.x, j, place.w, kRowLines, j, kRowLines}, pixelSize_);
    for (int32_t line = band.bottom - rest; line < band.bottom; ++line) {
      if (!HoldLine(band, line, lineLength, place.x)) return false;
    }
    band.bottom -= rest;
  }
  // A band that went wholly into held rows ends here successfully; WriteImage would refuse it as
  // empty.
  if (place.h <= 0 || band.bottom <= band.top) return true;
  return WriteImage(band, place, lineLength);
}

bool JpegBandWriter::FlushPending() {
  if (pending_.empty()) return true;
  return WritePending(pending_.count());
}

bool JpegBandWriter::PadPageEnd() {
  if (pageLength_ <= 0) return true;
  const uint32_t rest = runEnd_ % static_cast<uint32_t>(pageLength_);
  if (rest == 0) return true;
  const int32_t lines = std::min<int32_t>(pageLength_ - static_cast<int32_t>(rest), kRowLines);
  // Sized for 4-byte pixels, the largest size SetMode selects; smaller pixels use only the front
  // of it.
  uint8_t white[kRowLines * kPadWidth * 4];
  std::memset(white, 0xFF, sizeof(white));
  const int32_t lineLength = kPadWidth * pixelSize_;
  const JpegBand band{white, static_cast<uint32_t>(sizeof(white)), 0, 0, kPadWidth, lines};
  const int32_t j = pageOffset_ + pageLength_ - lines;
  return WriteImage(band, ImagePlace{0, j, kPadWidth, lines, j, lines}, lineLength);
}

}  // namespace chromel
