// The factory through which a PrintJob builds its parts. Each method gets
// the JobContext: everything the job has built so far and the records of
// the current call. A method fails by throwing a text or an integer
// (job_error.h); the job turns that into its result code.
#pragma once

#include <cstdint>
#include <memory>

#include "render/backend/core/print_commands.h"
#include "render/backend/core/extension_stage.h"
#include "render/backend/core/jpeg_page_offset.h"
#include "render/backend/core/owned_parts.h"
#include "render/backend/core/page_stage.h"
#include "render/backend/core/pass_stage.h"
#include "render/backend/records/job_records.h"
#include "render/backend/records/page_records.h"

namespace chromel {
class OutputBuffer;
}

namespace chromel::parts {

struct JobContext {
  // The up-converted job description. During a job start its pointers are
  // the caller's (valid for that call only); afterwards it is the job's
  // kept copy, whose optDesc and areaDesc point at the job's own copies and
  // whose other pointers are null.
  const JobDesc* desc = nullptr;
  // The caller's environment: during a job start only, else null.
  const JobEnv* env = nullptr;

  HalftoneBinding* halftone = nullptr;
  ResourceModules* resourceModules = nullptr;
  OutputBuffer* output = nullptr;
  PrintModeSettings* settings = nullptr;
  BandGeometry* geometry = nullptr;
  PassBinding* pass = nullptr;
  ExtModuleBinding* extBinding = nullptr;
  void* extWorkBlock = nullptr;  // 28 bytes, zero-filled; null without extension
  WeaveStageHolder* weave = nullptr;
  TaggedCommandSet* taggedSet = nullptr;
  JpegBandWriter* jpeg = nullptr;

  const char* jobName = nullptr;            // the job's copy, or null
  const char* firstResourceModule = nullptr;  // the job's copy, or null
  int32_t taggedOriginX = 0;
  int32_t taggedOriginY = 0;
};

class JobParts {
 public:
  virtual ~JobParts() = default;

  // Job start, both paths.
  virtual std::unique_ptr<HalftoneBinding> BindHalftone(const JobContext& job) = 0;
  virtual std::unique_ptr<ResourceModules> OpenResourceModules(const JobContext& job) = 0;
  // Null when the settings cannot be allocated.
  virtual std::unique_ptr<PrintModeSettings> BuildSettings(const JobContext& job) = 0;
  // The band buffer is allocated only when `allocateBuffer` (raster path).
  virtual std::unique_ptr<BandGeometry> BuildBandGeometry(const JobContext& job, bool allocateBuffer) = 0;

  // Job start, raster path.
  virtual std::unique_ptr<PassBinding> BindPass(const JobContext& job) = 0;
  virtual std::unique_ptr<CommandWriter> BuildRasterCommandWriter(const JobContext& job) = 0;
  virtual std::unique_ptr<ExtModuleBinding> BindExtension(const JobContext& job, const JobExtDesc& ext) = 0;
  virtual std::unique_ptr<WeaveStageHolder> BuildWeaveStageHolder(const JobContext& job) = 0;
  virtual std::unique_ptr<ExtModuleStage> BuildExtModuleStage(const JobContext& job) = 0;

  // Job start, tagged path. The origin is the one the tagged writer hands on.
  virtual std::unique_ptr<TaggedCommandSet> BuildTaggedCommandSet(const JobContext& job) = 0;
  virtual std::unique_ptr<JpegBandWriter> BuildJpegBandWriter(const JobContext& job) = 0;
  virtual std::unique_ptr<CommandWriter> BuildTaggedCommandWriter(const JobContext& job, int32_t originX,
                                                                  int32_t originY) = 0;

  // Page start.
  virtual std::unique_ptr<PageStageParams> BuildPageStageParams(const JobContext& job, const PageDesc& page) = 0;
  virtual std::unique_ptr<PageStage> CreatePageStage(const JobContext& job, PageStageKind kind,
                                                     const PageStageParams& params) = 0;
};

}  // namespace chromel::parts
