// What a raster page stage calls outside itself: the bound halftone library,
// the pass stage that takes the finished dot lines, and the reader of the
// page's tone-curve, calibration and parameter files. The job wires the real
// ones (library bindings, WeaveStageHolder, CVORA and FileHolder); tests wire
// in-process fakes.
#pragma once

#include <cstdint>
#include <memory>

#include "common/file_item_data.h"
#include "render/backend/bindings/halftone_library_api.h"

namespace chromel {

// The halftone library's entry points as the page stages use them. Results
// are the library's own codes, unchanged.
class HalftoneLibrary {
 public:
  virtual ~HalftoneLibrary() = default;
  virtual uint32_t Init(uint64_t* handle, uint32_t version, const InitParams* params) = 0;
  virtual uint32_t End(uint64_t handle) = 0;
  virtual uint32_t Halftone(uint64_t handle, uint8_t** inLines, uint8_t** outLines, uint32_t planeStride,
                            uint32_t bitOffset, uint32_t width, uint32_t xStart, uint32_t lineCount, uint32_t y,
                            uint32_t reserved1, uint64_t reserved2) = 0;
  virtual int32_t PageEnd(uint64_t handle) = 0;
  // Whether the library has the "SetCMYKDuty" entry (only its presence
  // matters: with it, the density is not handed on as a parameter item).
  virtual bool HasDutyEntry() const = 0;
};

// The pass stage: it takes `count` dot lines of the band buffer, or skips
// `count` lines, starting at page output line `firstLine`. 0 or a negative
// code.
class PassLines {
 public:
  virtual ~PassLines() = default;
  virtual int32_t WriteLines(int32_t count, int32_t firstLine) = 0;
  virtual int32_t SkipLines(int32_t count, int32_t firstLine) = 0;
};

// The files a page names, read once per stage and kept with their sizes.
class StageFiles {
 public:
  virtual ~StageFiles() = default;
  // Reads the tone curve and the calibration named under the registry key
  // `keyPath` (nothing when already read or the path is null).
  virtual void LoadToneFiles(const char* keyPath) = 0;
  // Null when absent or unreadable.
  virtual const common::FileItemData* toneCurve() const = 0;
  virtual const common::FileItemData* calibration() const = 0;
  // Frees the tone curve and calibration (the halftone library has taken
  // what it needs once its instance is set up).
  virtual void ReleaseToneFiles() = 0;
  // Reads the halftone parameter file `path` whole (nothing when already
  // read or the path is null); its bytes, or null when it cannot be read.
  virtual const void* LoadParameterFile(const char* path) = 0;
};

// Makes one StageFiles per stage.
class StageFilesFactory {
 public:
  virtual ~StageFilesFactory() = default;
  virtual std::unique_ptr<StageFiles> Create() const = 0;
};

}  // namespace chromel
