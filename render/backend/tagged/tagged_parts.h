// Builds the parts of a tagged-path job from what the job has built so far
// (the factory of a job calls these). The set, the band writer and the stage
// find each other through the job: the band writer needs the job's set, the
// writer and the stage need both. Each throws "Illegal Parameter Exception"
// when a part it needs is missing, besides its own failures.
#pragma once

#include <memory>

#include "render/backend/job/job_parts.h"
#include "render/backend/settings/job_options.h"
#include "render/backend/settings/print_mode_values.h"
#include "render/backend/tagged/compressed_image_stage.h"
#include "render/backend/tagged/jpeg_band_writer.h"
#include "render/backend/tagged/tagged_command_set.h"
#include "render/backend/tagged/tagged_command_writer.h"

namespace chromel {

// From the job description; the origin is the description's plus the job's
// tagged origin when the area applies (flags2 bit 10 or 16 with an area).
std::unique_ptr<TaggedCommandSet> MakeTaggedCommandSet(const parts::JobContext& job);
// Over the job's output and set; the page length is the wide image length.
std::unique_ptr<JpegBandWriter> MakeJpegBandWriter(const parts::JobContext& job);
std::unique_ptr<TaggedCommandWriter> MakeTaggedCommandWriter(const parts::JobContext& job,
                                                             const PrintModeValues& values,
                                                             const JobOptions& options);
std::unique_ptr<CompressedImageStage> MakeCompressedImageStage(const parts::JobContext& job,
                                                               const CompressedStageSettings& settings,
                                                               std::unique_ptr<TaggedHalftonePage> halftone);

}  // namespace chromel
