// What the exports call on the job behind a handle, whatever its parts are
// built from, and the job's state they may read. Every operation returns a
// result code (0 or negative) and never throws.
#pragma once

#include <cstdint>

#include "render/backend/job/job_state.h"
#include "render/backend/records/job_records.h"
#include "render/backend/records/page_records.h"

namespace chromel {

class JobHandle : public JobState {
 public:
  virtual ~JobHandle() = default;
  // `desc` is the up-converted description (its optDesc and keyDesc are
  // local copies); `env` is the caller's.
  virtual int32_t JobStart(const JobDesc& desc, const JobEnv& env) = 0;
  virtual int32_t OpenPage(const PageDesc& page) = 0;
  virtual int32_t WriteBand(const BandRect& clip, const BandBitmap& pixels, const BandBitmap* extra,
                            const BandRect& bandRect, const BandOffset& offset) = 0;
  virtual int32_t ClosePage() = 0;
  // TerminatePageEx: keeps the page-end record, then closes the page.
  virtual int32_t ClosePage(const PageEndDesc& end) = 0;
  virtual int32_t CloseJob() = 0;
  // ResetJob after a successful CloseJob: starts again with new records. A
  // failed start releases what it built and leaves the job not started.
  virtual int32_t Restart(const JobDesc& desc, const JobEnv& env) = 0;
};

}  // namespace chromel
