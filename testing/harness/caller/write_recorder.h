// The caller's write callback for tests: records every call (its bytes and
// length, and whether it was accepted) and can refuse the Nth call.
#pragma once

#include <cstdint>
#include <vector>

#include "render/backend/records/job_records.h"

namespace caller {

class WriteRecorder {
 public:
  struct Call {
    std::vector<uint8_t> bytes;
    bool accepted = true;
  };

  // 1-based number of the call that returns 0; 0 refuses none.
  int failOnCall = 0;
  // Refuses every call from failOnCall on, not just that one.
  bool failFromThenOn = false;

  chromel::JobWriteProc proc() const { return &Proc; }
  void* context() { return this; }

  const std::vector<Call>& calls() const { return calls_; }
  // The length of every call, in order, refused ones included.
  std::vector<uint32_t> Sizes() const;
  // The bytes of the accepted calls, joined.
  std::vector<uint8_t> Accepted() const;
  void Clear() { calls_.clear(); }

  // An environment whose callback is this recorder; no libraries named.
  chromel::JobEnv Env();

 private:
  static int32_t CHROMEL_WINAPI Proc(void* context, const void* bytes, uint32_t length);

  std::vector<Call> calls_;
};

}  // namespace caller
