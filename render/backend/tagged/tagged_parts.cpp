#include "render/backend/tagged/tagged_parts.h"

#include "render/backend/core/job_error.h"

namespace chromel {
namespace {

template <typename T, typename Part>
T& Need(Part* part) {
  T* concrete = dynamic_cast<T*>(part);
  if (!concrete) ThrowText(kIllegalParameterException);
  return *concrete;
}

const JobDesc& NeedDesc(const parts::JobContext& job) {
  if (!job.desc) ThrowText(kIllegalParameterException);
  return *job.desc;
}

OutputBuffer& NeedOutput(const parts::JobContext& job) {
  if (!job.output) ThrowText(kIllegalParameterException);
  return *job.output;
}

int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

std::unique_ptr<TaggedCommandSet> MakeTaggedCommandSet(const parts::JobContext& job) {
  const JobDesc& d = NeedDesc(job);
  TaggedSetup setup;
  setup.imageResX = d.imageResX;
  setup.imageResY = d.imageResY;
  setup.outputResX = d.outputResX;
  setup.outputResY = d.outputResY;
  setup.paperWidth = d.paperWidth;
  setup.paperLength = d.paperLength;
  setup.wideImageWidth = d.wideImageWidth;
  setup.wideImageLength = d.wideImageLength;
  // The area's origin moves the image only when the description says so.
  const bool area = d.areaDesc != nullptr && (d.flags2 & (kFlags2AreaOrigin10 | kFlags2AreaOrigin16)) != 0;
  setup.originX = WrappingAdd(d.originX, area ? job.taggedOriginX : 0);
  setup.originY = WrappingAdd(d.originY, area ? job.taggedOriginY : 0);
  return std::make_unique<TaggedCommandSet>(setup);
}

std::unique_ptr<JpegBandWriter> MakeJpegBandWriter(const parts::JobContext& job) {
  return std::make_unique<JpegBandWriter>(NeedOutput(job), Need<TaggedCommandSet>(job.taggedSet),
                                          NeedDesc(job).wideImageLength);
}

std::unique_ptr<TaggedCommandWriter> MakeTaggedCommandWriter(const parts::JobContext& job,
                                                             const PrintModeValues& values,
                                                             const JobOptions& options) {
  return std::make_unique<TaggedCommandWriter>(NeedDesc(job), values, options, NeedOutput(job),
                                               Need<TaggedCommandSet>(job.taggedSet), Need<JpegBandWriter>(job.jpeg));
}

std::unique_ptr<CompressedImageStage> MakeCompressedImageStage(const parts::JobContext& job,
                                                               const CompressedStageSettings& settings,
                                                               std::unique_ptr<TaggedHalftonePage> halftone) {
  return std::make_unique<CompressedImageStage>(settings, std::move(halftone), NeedOutput(job),
                                                Need<TaggedCommandSet>(job.taggedSet), Need<JpegBandWriter>(job.jpeg));
}

}  // namespace chromel
