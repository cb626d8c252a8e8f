// The page's files as the raster stages read them: the tone curve and
// calibration named under the page's registry key (CVORA) and the halftone
// parameter file (FileHolder).
#pragma once

#include "render/backend/bindings/read_whole_file.h"
#include "render/backend/core/stage_files.h"
#include "render/backend/tonefiles/cvora.h"

namespace chromel {

class RegistryStageFiles final : public StageFiles {
 public:
  void LoadToneFiles(const char* keyPath) override { tone_.Load(keyPath); }
  const common::FileItemData* toneCurve() const override { return tone_.toneCurve(); }
  const common::FileItemData* calibration() const override { return tone_.calibration(); }
  void ReleaseToneFiles() override { tone_.Release(); }
  const common::FileItemData* LoadParameterFile(const char* path) override {
    parameters_.Load(path);
    if (!parameters_.data()) return nullptr;
    parameterItem_ = {parameters_.size(), static_cast<const uint8_t*>(parameters_.data())};
    return &parameterItem_;
  }

 private:
  CVORA tone_;
  FileHolder parameters_;
  common::FileItemData parameterItem_{0, nullptr};
};

class RegistryStageFilesFactory final : public StageFilesFactory {
 public:
  std::unique_ptr<StageFiles> Create() const override { return std::make_unique<RegistryStageFiles>(); }
};

}  // namespace chromel
