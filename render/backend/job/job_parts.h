// The factories through which a PrintJob builds its parts (one per path and
// one for the parts both paths share), and the JobContext
// each of its methods gets: everything the job has built so far, typed, and
// the records of the current call. A method fails by throwing a text or an
// integer (core/job_error.h); the job turns that into its result code.
//
// `Kinds` names the types of what the job keeps (it owns them and hands them
// to later factory calls but never calls them itself) and of the two parts
// that later parts are built over (the pass stage and the JPEG band writer):
//   Halftone, Modules, Settings, Geometry, Pass, Extension, TaggedSet,
//   PassStage (a PassStage), JpegWriter (a JpegPageOffset).
// chromel.dll's factory names its real classes; tests name stand-ins.
#pragma once

#include <cstdint>
#include <memory>

#include "render/backend/core/extension_stage.h"
#include "render/backend/core/jpeg_page_offset.h"
#include "render/backend/core/page_stage.h"
#include "render/backend/core/pass_stage.h"
#include "render/backend/core/print_commands.h"
#include "render/backend/records/job_records.h"
#include "render/backend/records/page_records.h"

namespace chromel {

class OutputBuffer;

template <class Kinds>
struct JobContext {
  // The up-converted job description. During a job start its pointers are
  // the caller's (valid for that call only); afterwards it is the job's
  // kept copy, whose optDesc and areaDesc point at the job's own copies and
  // whose other pointers are null.
  const JobDesc* desc = nullptr;
  // The caller's environment: during a job start only, else null.
  const JobEnv* env = nullptr;

  typename Kinds::Halftone* halftone = nullptr;
  typename Kinds::Modules* resourceModules = nullptr;
  OutputBuffer* output = nullptr;
  typename Kinds::Settings* settings = nullptr;
  typename Kinds::Geometry* geometry = nullptr;
  typename Kinds::Pass* pass = nullptr;
  typename Kinds::Extension* extBinding = nullptr;
  void* extWorkBlock = nullptr;  // 28 bytes, zero-filled; null without extension
  typename Kinds::PassStage* passStage = nullptr;
  typename Kinds::TaggedSet* taggedSet = nullptr;
  typename Kinds::JpegWriter* jpeg = nullptr;

  const char* jobName = nullptr;              // the job's copy, or null
  const char* firstResourceModule = nullptr;  // the job's copy, or null
  // The area's origin, when the description applies it (else 0, 0).
  int32_t taggedOriginX = 0;
  int32_t taggedOriginY = 0;
  // Tagged path: the image origin, the description's plus the area's.
  int32_t imageOriginX = 0;
  int32_t imageOriginY = 0;
};

// The parts both paths build.
template <class Kinds>
class CommonParts {
 public:
  using Context = JobContext<Kinds>;
  virtual ~CommonParts() = default;

  // Job start, both paths.
  virtual std::unique_ptr<typename Kinds::Halftone> BindHalftone(const Context& job) = 0;
  virtual std::unique_ptr<typename Kinds::Modules> OpenResourceModules(const Context& job) = 0;
  // Null when the settings cannot be allocated.
  virtual std::unique_ptr<typename Kinds::Settings> BuildSettings(const Context& job) = 0;
  // The band buffer is allocated only when `allocateBuffer` (raster path).
  virtual std::unique_ptr<typename Kinds::Geometry> BuildBandGeometry(const Context& job, bool allocateBuffer) = 0;

  // Page start, both paths.
  virtual std::unique_ptr<PageStageParams> BuildPageStageParams(const Context& job, const PageDesc& page) = 0;
  virtual std::unique_ptr<PageStage> CreatePageStage(const Context& job, PageStageKind kind,
                                                     const PageStageParams& params) = 0;
};

// The raster path's parts, in the order the job builds them.
template <class Kinds>
class RasterParts {
 public:
  using Context = JobContext<Kinds>;
  virtual ~RasterParts() = default;
  virtual std::unique_ptr<typename Kinds::Pass> BindPass(const Context& job) = 0;
  virtual std::unique_ptr<PrintCommands> BuildRasterCommandWriter(const Context& job) = 0;
  virtual std::unique_ptr<typename Kinds::Extension> BindExtension(const Context& job, const JobExtDesc& ext) = 0;
  virtual std::unique_ptr<typename Kinds::PassStage> BuildPassStage(const Context& job) = 0;
  virtual std::unique_ptr<ExtensionStage> BuildExtensionStage(const Context& job) = 0;
};

// The tagged path's parts, in the order the job builds them; each finds the
// ones before it in the context.
template <class Kinds>
class TaggedParts {
 public:
  using Context = JobContext<Kinds>;
  virtual ~TaggedParts() = default;
  virtual std::unique_ptr<typename Kinds::TaggedSet> BuildTaggedCommandSet(const Context& job) = 0;
  virtual std::unique_ptr<typename Kinds::JpegWriter> BuildJpegBandWriter(const Context& job) = 0;
  virtual std::unique_ptr<PrintCommands> BuildTaggedCommandWriter(const Context& job) = 0;
};

// What a job is built from: the factory of the parts both paths share and
// the factory of each path.
template <class Kinds>
struct JobFactories {
  CommonParts<Kinds>& common;
  RasterParts<Kinds>& raster;
  TaggedParts<Kinds>& tagged;
};

// The three factories in one object, as the tests' stand-ins have them.
template <class Kinds>
class JobParts : public CommonParts<Kinds>, public RasterParts<Kinds>, public TaggedParts<Kinds> {
 public:
  using Context = JobContext<Kinds>;
  JobFactories<Kinds> Factories() { return {*this, *this, *this}; }
};

}  // namespace chromel
