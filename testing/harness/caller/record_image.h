// The caller's records as the outside graphics module lays them out: a
// record of version v occupies exactly the bytes of that version, on the
// heap, so a read past them is caught by AddressSanitizer in the host build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "render/backend/records/job_records.h"
#include "render/backend/records/page_records.h"

namespace caller {

class RecordImage {
 public:
  // Copies the first `bytes` bytes of `fields`.
  RecordImage(const void* fields, size_t bytes);

  const void* data() const { return bytes_.get(); }
  uint8_t* bytes() { return bytes_.get(); }
  size_t size() const { return size_; }
  // The record typed as the newest version, for passing to the exports;
  // only the bytes of its own version may be read through it.
  template <typename T>
  const T* as() const {
    return reinterpret_cast<const T*>(bytes_.get());
  }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_;
};

// Each lays `fields` out as a record of `version` (written into the version
// word). Version 0 and versions above the newest take the newest size.
RecordImage JobDescImage(const chromel::JobDesc& fields, uint16_t version);
RecordImage JobOptDescImage(const chromel::JobOptDesc& fields, uint16_t version);
RecordImage JobKeyDescImage(const chromel::JobKeyDesc& fields, uint16_t version);
RecordImage PageDescImage(const chromel::PageDesc& fields, uint16_t version);

// A plausible raster job: 720 dpi in and out, A4-sized image, 2 bits per
// dot, flags2 bit 31 set (as every caller must).
chromel::JobDesc DefaultJobDesc();
// A job of 360 dpi images printed at 720 x 720 dpi on a page of 800 x 1000
// dots: colour mode 1, 2 bits per dot, one copy, only the flags2 bit every
// caller must set; the image is `width` x `length` and every other field 0.
chromel::JobDesc HalfResolutionJobDesc(int32_t width, int32_t length);
// A plausible page: halftone mode 1, no rotation, no optional data.
chromel::PageDesc DefaultPageDesc();

}  // namespace caller
