// Compresses one band image as a JPEG stream of the sequential DCT process
// (12-bit samples, frame marker FF C1, for the band writer's parameters), in
// an incremental style: BeginImage yields the header; then per 8 lines
// FeedRows and EncodeRows until it returns 3, the caller sending each chunk;
// then FinishImage. Output leaves in multiples of 16 bytes. Every failure is
// a JpegError and ends the image; the encoder is then only destroyed. A new
// encoder is built for every image.
#pragma once

#include <cstdint>
#include <memory>

#include "render/backend/tagged/jpeg/entropy_coder.h"
#include "render/backend/tagged/jpeg/jpeg_output.h"
#include "render/backend/tagged/jpeg/jpeg_params.h"

namespace chromel {

struct EncoderTables;

class JpegEncoder {
 public:
  // EncodeRows results.
  static constexpr int32_t kChunkFull = 0;
  static constexpr int32_t kRowFinished = 1;
  static constexpr int32_t kNothingPending = 3;

  static constexpr uint32_t kMinHeaderCapacity = 3072;
  static constexpr uint32_t kMinRowCapacity = 2048;
  static constexpr uint32_t kMinFinishCapacity = 4096;
  static constexpr int32_t kMcuSize = 8;  // 1 x 1 sampling: 8 x 8 pixels

  JpegEncoder();
  ~JpegEncoder();
  JpegEncoder(const JpegEncoder&) = delete;
  JpegEncoder& operator=(const JpegEncoder&) = delete;

  // Checks the arguments, sets the image up and writes the whole header into
  // `chunk` (at least 3072 bytes); its length is a multiple of 16.
  int32_t BeginImage(uint8_t* chunk, uint32_t* headerLength, uint32_t capacity, int32_t width, int32_t height,
                     const JpegParams& params, int32_t lineLength);

  // Hands over the next 8 lines (fewer for the image's last row), each
  // `lineLength` bytes after the previous one, and the chunk capacity of the
  // following EncodeRows calls (at least 2048).
  int32_t FeedRows(const uint8_t* firstLine, uint32_t capacity);

  // kChunkFull: the chunk holds `capacity` bytes and the row goes on in the
  // next call. kRowFinished: the row is done; the chunk holds a multiple of
  // 16 bytes. kNothingPending: no row is in progress; fill is 0. The caller
  // sends the chunk after every result but kNothingPending.
  int32_t EncodeRows(uint8_t* chunk, uint32_t* fill);

  // Writes the carried bytes, the last bits padded with ones, the end-of-image
  // marker and zero bytes up to a multiple of 16. `capacity` at least 4096.
  int32_t FinishImage(uint8_t* chunk, uint32_t* fill, uint32_t capacity);

  // For tests: the image geometry and the most bytes the overflow area held.
  int32_t paddingMcusPerRow() const { return paddingMcus_; }
  int32_t frameWidth() const { return width_ + 8 * paddingMcus_; }
  int32_t rowsDone() const { return rowsDone_; }
  uint32_t overflowHighWater() const { return out_.overflowHighWater(); }

 private:
  // Per MCU (mcu_coding.cpp).
  void CodeMcu(int32_t mcu);
  void CodeColourMcu(const uint8_t* pixels, int32_t lineLength);
  void CodeUniformColourMcu(const uint8_t* pixel);
  void CodeGreyBlock(int32_t mcu);
  void CodeUniformGreyBlock(int32_t sample);  // sample less 128
  void CodeGreySamples(float (&block)[64]);
  void CodePaddingMcu();
  void ReadRgb(const uint8_t* pixel, int& r, int& g, int& b) const;

  // Image set-up.
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t components_ = 0;
  int32_t pixelSize_ = 0;
  int32_t lineLength_ = 0;
  bool bgr_ = false;
  int32_t mcusPerRow_ = 0;
  int32_t paddingMcus_ = 0;

  // Row in progress.
  const uint8_t* rowStart_ = nullptr;
  int32_t rowLines_ = 0;
  int32_t mcuIndex_ = 0;
  bool rowDone_ = true;
  int32_t rowsDone_ = 0;
  uint32_t rowCapacity_ = 0;

  std::unique_ptr<EncoderTables> tables_;
  ComponentCoder coders_[3] = {};
  JpegOutput out_;
};

}  // namespace chromel
