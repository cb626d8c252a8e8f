// Builds the page-stage parameters at each page start from the job's
// description, its print-mode values and the page description.
#pragma once

#include <cstdint>

#include "render/backend/records/job_records.h"
#include "render/backend/records/page_records.h"
#include "render/backend/settings/job_options.h"
#include "render/backend/settings/print_mode_values.h"
#include "render/backend/core/page_stage_params.h"

namespace chromel {

// Everything of the job the parameters are made from.
struct PageParamSources {
  const JobDesc* desc = nullptr;  // the job's kept copy (its areaDesc still set when given)
  const PrintModeValues* values = nullptr;
  OptionalValue density;
  const BandGeometry* geometry = nullptr;
  bool tagged = false;

  HalftoneLibrary* halftone = nullptr;
  PassLines* pass = nullptr;
  const StageFilesFactory* files = nullptr;
  const char* resourceModuleName = nullptr;
  const void* resourceModule = nullptr;
  int32_t taggedOriginX = 0;
  int32_t taggedOriginY = 0;
  uint64_t extHook = 0;
  uint64_t extHandle = 0;
  OutputBuffer* output = nullptr;
  TaggedCommandSet* taggedSet = nullptr;
  JpegBandWriter* jpeg = nullptr;
};

PageStageParams BuildPageStageParams(const PageParamSources& job, const PageDesc& page);

// The head-position values and their code from the print mode's margins.
HeadPosition ComputeHeadPosition(const JobDesc& desc, const PrintModeValues& values, const BandGeometry& geometry);

}  // namespace chromel
