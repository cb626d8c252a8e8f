// The reader of a page's tone-curve, calibration and parameter files, as the
// raster page stages call it. chromel.dll wires the registry's
// (tonefiles/registry_stage_files.h); tests wire in-process fakes.
#pragma once

#include <cstdint>
#include <memory>

#include "common/file_item_data.h"

namespace chromel {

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
  // read or the path is null); its bytes with their count, or null when it
  // cannot be read.
  virtual const common::FileItemData* LoadParameterFile(const char* path) = 0;
};

// Makes one StageFiles per stage.
class StageFilesFactory {
 public:
  virtual ~StageFilesFactory() = default;
  virtual std::unique_ptr<StageFiles> Create() const = 0;
};

}  // namespace chromel
