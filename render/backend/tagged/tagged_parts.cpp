/*
 * Builds the tagged parts of a job from the pointers gathered in TaggedJob, with Need turning a
 * missing one into an exception. The job is only read here, so the caller must store each new part
 * in it before asking for the next: first the command set, then the band writer, then the command
 * writer and the stage.
 */
#include "render/backend/tagged/tagged_parts.h"

#include "render/backend/core/job_error.h"

namespace chromel {
TaggedSetup TaggedSetupOf(const JobDesc& d, int32_t imageOriginX, int32_t imageOriginY) {
  TaggedSetup setup;
  setup.imageResX = d.imageResX;
  setup.imageResY = d.imageResY;
  setup.outputResX = d.outputResX;
  setup.outputResY = d.outputResY;
  setup.paperWidth = d.paperWidth;
  setup.paperLength = d.paperLength;
  setup.wideImageWidth = d.wideImageWidth;
  setup.wideImageLength = d.wideImageLength;
  setup.originX = imageOriginX;
  setup.originY = imageOriginY;
  return setup;
}

std::unique_ptr<TaggedCommandSet> MakeTaggedCommandSet(const TaggedJob& job) {
  return std::make_unique<TaggedCommandSet>(TaggedSetupOf(Need(job.desc), job.imageOriginX, job.imageOriginY));
}

std::unique_ptr<JpegBandWriter> MakeJpegBandWriter(const TaggedJob& job) {
  return std::make_unique<JpegBandWriter>(Need(job.output), Need(job.set), Need(job.desc).wideImageLength);
}

// The writer keeps references to the set and the band writer, so both must outlive it.
std::unique_ptr<TaggedCommandWriter> MakeTaggedCommandWriter(const TaggedJob& job, const PrintModeValues& values,
                                                             const JobOptions& options) {
  return std::make_unique<TaggedCommandWriter>(Need(job.desc), values, options, Need(job.output), Need(job.set),
                                               Need(job.jpeg));
}

// The halftone instance is taken by value, so it is destroyed, and thereby ended, even when a
// needed part is missing and no stage is built.
std::unique_ptr<CompressedImageStage> MakeCompressedImageStage(const TaggedJob& job,
                                                               const CompressedStageSettings& settings,
                                                               std::unique_ptr<TaggedHalftonePage> halftone) {
  return std::make_unique<CompressedImageStage>(settings, std::move(halftone), Need(job.output), Need(job.set),
                                                Need(job.jpeg));
}

}  // namespace chromel
