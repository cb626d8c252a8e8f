// Owns the pass library's state for one job: opens it at job start, hands it
// each pair of dot lines of the band buffer (or tells it to skip lines), ends
// each page and closes it at job end. The pass library keeps pointers to the
// stage's FvEnv and extras until FvEnd, so the stage never moves.
#pragma once

#include <cstdint>

#include "render/backend/bindings/pass_library_api.h"
#include "render/backend/raster/pass_calls.h"
#include "render/backend/raster/pass_extras.h"
#include "render/backend/raster/weave_stage_params.h"

namespace chromel {

constexpr int32_t kPassColourFormatMissing = -301;
constexpr int32_t kPassBadTable = -300;
constexpr int32_t kPassInitFailed = -4001;
constexpr int32_t kPassWriteFailed = -4002;
constexpr int32_t kPassEndFailed = -4003;

// The resource type of the pass tables in the resource module.
constexpr uint32_t kPassTableResourceType = 3000;

class WeaveOutputStage {
 public:
  // Throws the integer -301 for an ink count without a pass colour format
  // and -300 for a pass-table description it cannot use.
  explicit WeaveOutputStage(const WeaveStageParams& params);
  WeaveOutputStage(const WeaveOutputStage&) = delete;
  WeaveOutputStage& operator=(const WeaveOutputStage&) = delete;
  // Ends the page and the state when Close has not run, ignoring results.
  virtual ~WeaveOutputStage();

  // Each returns 0 or the stage's failure code.
  int32_t Open();
  int16_t GetValue(int32_t type);
  void ResetPage();
  int32_t WriteLines(int32_t count, int32_t firstLine);
  int32_t SkipLines(int32_t count, int32_t firstLine);
  int32_t FinishPage();
  int32_t Close();

  int32_t linesWritten() const { return linesWritten_; }
  bool open() const { return state_ != nullptr; }
  // The pass library's state while open (the extension module is handed it).
  FvState* state() const { return state_; }
  int32_t colourFormat() const { return colourFormat_; }
  uint32_t flags() const { return flags_; }
  int32_t xOrigin() const { return xOrigin_; }
  int32_t pageLength() const { return pageLength_; }
  int32_t leadIn() const { return leadIn_; }
  const FvEnv& env() const { return env_; }
  const FvExtra& extra() const { return extra_; }
  const PassExtras& extras() const { return extras_; }

 private:
  int32_t Write(int32_t endOfPage, int32_t blank);
  void ClearPlanes();

  PassCalls calls_;
  const BandGeometry& geometry_;
  FvState* state_ = nullptr;
  int32_t inkCount_;
  FvEnv env_{};
  PassExtras extras_{};
  FvExtra extra_{};
  int32_t pageLength_ = 0;
  FvLines lines_{};
  FvBand band_{};
  int32_t xOrigin_ = 0;
  uint32_t flags_ = 0;
  int32_t colourFormat_ = 0;
  int32_t value10001_ = 0;
  int32_t leadIn_ = 0;
  int32_t linesWritten_ = 0;
  int32_t areaOriginX_ = 0;
  uint16_t resX_ = 0;
  uint16_t resY_ = 0;
};

}  // namespace chromel
