// Writes the bands of a tagged-path job as JPEG images of whole 8-line block
// rows: each image goes out as "mkim", "proc" and a run of "dsnd" chunks.
// Lines that do not fill a block row are held back and completed by the next
// band. The writer is also the job's band cursor: its page offset places the
// images of a continuous-page job one below the other on one roll.
#pragma once

#include <cstdint>

#include "render/backend/core/jpeg_page_offset.h"
#include "render/backend/tagged/jpeg/jpeg_params.h"
#include "render/backend/output/global_block.h"
#include "render/backend/output/output_buffer.h"
#include "render/backend/tagged/band_image.h"
#include "render/backend/tagged/pending_rows.h"
#include "render/backend/tagged/tagged_command_set.h"

namespace chromel {

class JpegBandWriter : public JpegPageOffset {
 public:
  static constexpr uint32_t kChunkCapacity = 32768;

  // Neither the output nor the set is owned; both outlive the writer.
  JpegBandWriter(OutputBuffer& output, TaggedCommandSet& set, int32_t pageLength);

  // The JPEG parameters for the colour type and mode; false for a colour
  // type the printer takes no images of.
  bool SetMode(int32_t resolution, int32_t colourType, int32_t colourMode);

  // One band of `lineLength`-byte lines placed at `place` (page lines before
  // the page offset). With `holdBack`, only whole block rows are written and
  // the rest waits for the next band.
  bool WriteLines(JpegBand band, int32_t lineLength, ImagePlace place, bool holdBack);
  // One image of the band, as it stands.
  bool WriteImage(const JpegBand& band, const ImagePlace& place, int32_t lineLength);

  // Writes the held-back lines on their own.
  bool FlushPending();
  // Completes a continuous page to its end with a white image (at most 8
  // lines, 8 pixels wide) when the last image did not reach it.
  bool PadPageEnd();
  void AdvancePage() override { pageOffset_ += pageLength_; }
  void RetreatPage() override { pageOffset_ -= pageLength_; }

  int32_t pageOffset() const { return pageOffset_; }
  void setPageOffset(int32_t offset) { pageOffset_ = offset; }
  int32_t pageLength() const { return pageLength_; }
  int32_t pixelSize() const { return pixelSize_; }
  uint32_t runEnd() const { return runEnd_; }
  int32_t pendingCount() const { return pending_.count(); }
  const ImagePlace& pendingPlace() const { return pending_.place(); }
  const JpegParams& params() const { return params_; }

 private:
  bool EnsureChunk();
  bool HoldLine(const JpegBand& band, int32_t line, int32_t lineLength, int32_t pageColumn);
  bool WritePending(int32_t lines);
  void SendChunk(const uint8_t* bytes, uint32_t length, bool last);

  OutputBuffer& output_;
  TaggedCommandSet& set_;
  PendingRows pending_;
  JpegParams params_ = BandWriterJpegParams(2, 0);
  int32_t pixelSize_ = 1;
  int32_t lineLength_ = 0;
  int32_t resolution_ = 0;
  GlobalBlock chunk_;
  int32_t pageOffset_ = 0;
  int32_t pageLength_;
  int32_t colourType_ = 0;
  int32_t colourMode_ = 0;
  uint32_t runEnd_ = 0;
};

}  // namespace chromel
