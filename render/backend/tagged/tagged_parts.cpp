#include "render/backend/tagged/tagged_parts.h"

#include "render/backend/core/job_error.h"

namespace chromel {
std::unique_ptr<TaggedCommandSet> MakeTaggedCommandSet(const TaggedJob& job) {
  const JobDesc& d = Need(job.desc);
  TaggedSetup setup;
  setup.imageResX = d.imageResX;
  setup.imageResY = d.imageResY;
  setup.outputResX = d.outputResX;
  setup.outputResY = d.outputResY;
  setup.paperWidth = d.paperWidth;
  setup.paperLength = d.paperLength;
  setup.wideImageWidth = d.wideImageWidth;
  setup.wideImageLength = d.wideImageLength;
  setup.originX = job.imageOriginX;
  setup.originY = job.imageOriginY;
  return std::make_unique<TaggedCommandSet>(setup);
}

std::unique_ptr<JpegBandWriter> MakeJpegBandWriter(const TaggedJob& job) {
  return std::make_unique<JpegBandWriter>(Need(job.output), Need(job.set), Need(job.desc).wideImageLength);
}

std::unique_ptr<TaggedCommandWriter> MakeTaggedCommandWriter(const TaggedJob& job, const PrintModeValues& values,
                                                             const JobOptions& options) {
  return std::make_unique<TaggedCommandWriter>(Need(job.desc), values, options, Need(job.output), Need(job.set),
                                               Need(job.jpeg));
}

std::unique_ptr<CompressedImageStage> MakeCompressedImageStage(const TaggedJob& job,
                                                               const CompressedStageSettings& settings,
                                                               std::unique_ptr<TaggedHalftonePage> halftone) {
  return std::make_unique<CompressedImageStage>(settings, std::move(halftone), Need(job.output), Need(job.set),
                                                Need(job.jpeg));
}

}  // namespace chromel
