// Builds the parts of a tagged-path job from what the job has built so far
// (the tagged factory of a job calls these). The set, the band writer and
// the stage find each other through the job: the band writer needs the
// job's set, the writer and the stage need both. Each throws "Illegal
// Parameter Exception" when a part it needs is missing, besides its own
// failures.
#pragma once

#include <cstdint>
#include <memory>

#include "render/backend/output/output_buffer.h"
#include "render/backend/records/job_records.h"
#include "render/backend/settings/job_options.h"
#include "render/backend/settings/print_mode_values.h"
#include "render/backend/tagged/compressed_image_stage.h"
#include "render/backend/tagged/jpeg_band_writer.h"
#include "render/backend/tagged/tagged_command_set.h"
#include "render/backend/tagged/tagged_command_writer.h"

namespace chromel {

// The job's tagged parts so far; null until built.
struct TaggedJob {
  const JobDesc* desc = nullptr;
  OutputBuffer* output = nullptr;
  TaggedCommandSet* set = nullptr;
  JpegBandWriter* jpeg = nullptr;
  // The image origin the job worked out (the description's plus the area's
  // when the description applies the area).
  int32_t imageOriginX = 0;
  int32_t imageOriginY = 0;
};

// What the command set takes from the job description, with the job's image
// origin.
TaggedSetup TaggedSetupOf(const JobDesc& desc, int32_t imageOriginX, int32_t imageOriginY);
// From the job description and the job's image origin.
std::unique_ptr<TaggedCommandSet> MakeTaggedCommandSet(const TaggedJob& job);
// Over the job's output and set; the page length is the wide image length.
std::unique_ptr<JpegBandWriter> MakeJpegBandWriter(const TaggedJob& job);
std::unique_ptr<TaggedCommandWriter> MakeTaggedCommandWriter(const TaggedJob& job, const PrintModeValues& values,
                                                             const JobOptions& options);
std::unique_ptr<CompressedImageStage> MakeCompressedImageStage(const TaggedJob& job,
                                                               const CompressedStageSettings& settings,
                                                               std::unique_ptr<TaggedHalftonePage> halftone);

}  // namespace chromel
