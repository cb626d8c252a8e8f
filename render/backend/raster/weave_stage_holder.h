// How the job and the page stages reach the pass output stage.
#pragma once

#include <cstdint>
#include <memory>

#include "render/backend/raster/weave_output_stage.h"
#include "render/backend/raster/weave_stage_params.h"
#include "render/backend/core/pass_lines.h"
#include "render/backend/core/pass_stage.h"

namespace chromel {

class WeaveStageHolder : public PassStage, public PassLines {
 public:
  // Builds the stage; its integer exceptions (-301, -300) pass on.
  explicit WeaveStageHolder(const WeaveStageParams& params);
  // Deletes the stage.
  ~WeaveStageHolder() override;

  // The page stages' written line pairs and skipped stretches.
  int32_t WriteLines(int32_t count, int32_t firstLine) override;
  int32_t SkipLines(int32_t count, int32_t firstLine) override;

  int32_t Open() override;
  int16_t GetValue(int32_t type) override;
  void ResetPage() override;
  int32_t FinishPage() override;
  int32_t LinesWritten() const override;
  int32_t Close() override;

  WeaveOutputStage& stage() { return *stage_; }

 private:
  std::unique_ptr<WeaveOutputStage> stage_;
};

}  // namespace chromel
