// An FvEnv whose output procedure records every call (bytes and flush) and
// can refuse the Nth call, for the tests of everything that emits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/passes/api/pass_library_api.h"

namespace weftrun_test {

struct Call {
  std::vector<uint8_t> bytes;
  int32_t flush;
};

class OutputRecorder {
 public:
  OutputRecorder() {
    env.module = nullptr;
    env.context = this;
    env.outputProc = &Proc;
    env.resourceType = 3000;
  }
  OutputRecorder(const OutputRecorder&) = delete;
  OutputRecorder& operator=(const OutputRecorder&) = delete;

  weftrun::FvEnv env{};
  std::vector<Call> calls;
  int refuseCall = 0;  // 1-based; 0 refuses none

  // Every call's bytes one after another.
  std::vector<uint8_t> Stream() const {
    std::vector<uint8_t> all;
    for (const Call& c : calls) all.insert(all.end(), c.bytes.begin(), c.bytes.end());
    return all;
  }

 private:
  static int32_t WEFTRUN_WINAPI Proc(const void* bytes, int32_t length, int32_t flush, void* context) {
    auto* self = static_cast<OutputRecorder*>(context);
    int number = static_cast<int>(self->calls.size()) + 1;
    const auto* p = static_cast<const uint8_t*>(bytes);
    self->calls.push_back({std::vector<uint8_t>(p, p + (length > 0 ? length : 0)), flush});
    return number == self->refuseCall ? 0 : 1;
  }
};

// "1B 28 76" and the like.
inline std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> out;
  unsigned value = 0;
  int digits = 0;
  for (char ch : text) {
    int d = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                                : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10 : -1;
    if (d < 0) continue;
    value = value * 16 + static_cast<unsigned>(d);
    if (++digits == 2) {
      out.push_back(static_cast<uint8_t>(value));
      value = 0;
      digits = 0;
    }
  }
  return out;
}

}  // namespace weftrun_test
