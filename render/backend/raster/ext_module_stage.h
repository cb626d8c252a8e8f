// Starts and ends the optional extension module for one job: reads its data
// file, fills the two records it receives by address and calls its open and
// close entries.
#pragma once

#include <cstdint>

#include "render/backend/bindings/ext_module_binding.h"
#include "render/backend/bindings/read_whole_file.h"
#include "render/backend/core/extension_stage.h"
#include "render/backend/records/job_records.h"

namespace chromel {

// What the stage is built from.
struct ExtStageParams {
  const JobDesc* desc = nullptr;      // the job's up-converted description
  int32_t mediaValue = 0;             // print-mode value 10000
  int32_t verticalMultiple = 1;       // output lines per image line
  FvState* passState = nullptr;       // the open pass stage's state
  void* workBlock = nullptr;          // the job's 28-byte extension work block
  FvGetValueFn getValue = nullptr;    // the pass library's FV_GetValue
};

constexpr int32_t kExtDataUnreadable = -100;
constexpr int32_t kExtDataEmpty = -101;
constexpr int32_t kExtPassStateMissing = -102;
constexpr int32_t kExtResultBase = -5000;

// The job code of the extension's open result r: 0, r when negative,
// -5000 - r (saturated at the lowest i32) when positive.
int32_t ExtensionResultCode(int32_t r);

class ExtModuleStage : public ExtensionStage {
 public:
  ExtModuleStage(ExtModuleBinding& binding, const ExtStageParams& params);
  ~ExtModuleStage() override;
  ExtModuleStage(const ExtModuleStage&) = delete;
  ExtModuleStage& operator=(const ExtModuleStage&) = delete;

  // 0, -100, -101, -102 or the extension's code.
  int32_t Start() override;
  // Calls the close entry when the extension holds a handle; clears it.
  void End() override;

  void* handle() const { return handle_; }
  const ExtDataRecord& dataRecord() const { return dataRecord_; }
  const ExtJobRecord& jobRecord() const { return jobRecord_; }

 private:
  ExtModuleBinding& binding_;
  void* handle_ = nullptr;
  int32_t continuous_ = 0;
  int32_t area16_ = 0;
  int32_t is279_ = 0;
  int32_t wideOnly_ = 0;
  const char* dataFileName_ = nullptr;  // not owned
  FileHolder dataFile_;
  ExtDataRecord dataRecord_{};
  ExtJobRecord jobRecord_{};
};

}  // namespace chromel
