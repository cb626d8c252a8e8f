/*
 * Fills two records from the job description, hands them to the extension module's open entry and
 * later closes the handle that comes back. The constructor sets all but the data file pointer;
 * Start loads the file, adds the pointer and opens, and End or the destructor closes. The records
 * and the file holder are members because the module receives their addresses.
 */
#include "render/backend/raster/ext_module_stage.h"

#include "common/numeric.h"
#include "render/backend/bindings/service_table.h"

namespace chromel {

int32_t ExtensionResultCode(int32_t r) {
  if (r <= 0) return r;
  // Worked out in 64 bits, as -5000 - r can leave the 32-bit range: 3 gives -5003, while
  // 2147483647 gives the lowest i32.
  return common::SaturateCast<int32_t>(int64_t{kExtResultBase} - r);
}

ExtModuleStage::ExtModuleStage(ExtModuleBinding& binding, const ExtStageParams& params) : binding_(binding) {
  const JobDesc& desc = *params.desc;
  const bool area = (desc.flags2 & (kFlags2AreaOrigin10 | kFlags2AreaOrigin16)) != 0;
  continuous_ = (desc.flags2 & kFlags2Continuous) ? 1 : 0;
  area16_ = (desc.flags2 & kFlags2AreaOrigin16) ? 1 : 0;
  is279_ = desc.mediaType == 279 ? 1 : 0;
  wideOnly_ = ((desc.flags2 & kFlags2WideImage) && !continuous_ && !area16_ && !is279_) ? 1 : 0;
  dataFileName_ = desc.extDesc ? desc.extDesc->dataFileName : nullptr;

  dataRecord_.dataFile = nullptr;
  dataRecord_.mediaValue = params.mediaValue;
  dataRecord_.flag2Clear = (desc.flags1 & kFlags1EscUZero) ? 0 : 1;
  dataRecord_.zero = 0;
  // The order of the tests is the precedence: a job with both area16_ and continuous_ set gets 2,
  // not 3.
  dataRecord_.mode = area16_ ? 2 : continuous_ ? 3 : is279_ ? 4 : wideOnly_ ? 1 : 0;

  int64_t length = (desc.areaDesc && area) ? desc.areaDesc->size2Y : desc.wideImageLength;
  jobRecord_.imageLength = common::SaturateCast<int32_t>(length * params.verticalMultiple);
  jobRecord_.passState = params.passState;
  jobRecord_.workBlock = params.workBlock;
  jobRecord_.getValue = params.getValue;
  jobRecord_.services = &Services();
}

ExtModuleStage::~ExtModuleStage() {
  // Close first, release after: the module was given a pointer to the file's bytes.
  if (handle_) End();
  dataFile_.Release();
}

int32_t ExtModuleStage::Start() {
  if (!dataFile_.Load(dataFileName_)) return kExtDataUnreadable;
  dataRecord_.dataFile = dataFile_.data();
  if (!dataRecord_.dataFile) return kExtDataEmpty;
  if (!jobRecord_.passState || !jobRecord_.workBlock || !jobRecord_.getValue) return kExtPassStateMissing;
  int32_t r = binding_.open(&handle_, &dataRecord_, &jobRecord_, jobRecord_.passState, jobRecord_.workBlock,
                            jobRecord_.getValue, &Services());
  return ExtensionResultCode(r);
}

void ExtModuleStage::End() {
  binding_.close(handle_);
  handle_ = nullptr;
}

}  // namespace chromel
