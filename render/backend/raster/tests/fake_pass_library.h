// An in-process stand-in for the four pass-library entries the pass output
// stage calls: records every call with a copy of its line record and
// answers as scripted. One instance is active at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "render/backend/bindings/pass_library_api.h"
#include "render/backend/raster/pass_calls.h"

namespace chromel::testing {

// env and extra are kept as pointers, not as copies, so a test may look behind them only while the
// caller's records still exist.
struct Init2Call {
  int32_t colourFormat;
  uint16_t resX, resY;
  int32_t a4;
  uint32_t flags;
  int32_t xOrigin, bytesPerLine, pageLength;
  const FvEnv* env;
  const FvExtra* extra;
};

// lines is a copy of the record, so it can be checked after the caller has reused or dropped its
// own.
struct Write2Call {
  const FvState* state;
  int32_t form;
  FvLines lines;
  int32_t endOfPage, a, blank;
};

class FakePassLibrary {
 public:
  // The entries are plain function pointers without a context argument, so they find the instance
  // through active_. It has to exist for as long as the pointers from Calls are in use.
  FakePassLibrary() { active_ = this; }
  ~FakePassLibrary() { active_ = nullptr; }
  FakePassLibrary(const FakePassLibrary&) = delete;
  FakePassLibrary& operator=(const FakePassLibrary&) = delete;

  PassCalls Calls() const { return PassCalls{&Init2, &Write2, &End, &GetValue}; }
  // The address of token_ serves as a non-null handle that belongs to this instance; nothing reads
  // through it as an FvState.
  FvState* handle() const { return reinterpret_cast<FvState*>(const_cast<int*>(&token_)); }

  // Scripted answers.
  int32_t init2Result = 1;
  int32_t write2Result = 1;
  int failWrite2Call = 0;  // 1-based; 0 never
  int32_t endResult = 1;
  uint16_t values[5] = {11, 22, 0, 44, 55};

  std::vector<Init2Call> init2Calls;
  std::vector<Write2Call> write2Calls;
  std::vector<const FvState*> endCalls;
  std::vector<int32_t> getValueTypes;

 private:
  static int32_t CHROMEL_WINAPI Init2(FvState** out, int32_t colourFormat, uint16_t resX, uint16_t resY, int32_t a4,
                                      uint32_t flags, int32_t xOrigin, int32_t bytesPerLine, int32_t pageLength,
                                      const FvEnv* env, const FvExtra* extra) {
    // Recorded before the result is chosen, so a refused call is visible too. With init2Result at
    // 0 the caller gets a null handle along with the 0.
    active_->init2Calls.push_back({colourFormat, resX, resY, a4, flags, xOrigin, bytesPerLine, pageLength, env, extra});
    *out = active_->init2Result ? active_->handle() : nullptr;
    return active_->init2Result;
  }
  static int32_t CHROMEL_WINAPI Write2(FvState* state, const FvBand* band, int32_t endOfPage, int32_t a,
                                       int32_t blank) {
    // Reads data as FvLines whatever the form says, so callers must pass that record.
    Write2Call call{state, band->form, *static_cast<const FvLines*>(band->data), endOfPage, a, blank};
    active_->write2Calls.push_back(call);
    // The call is already in the list, so the size is its 1-based number: with failWrite2Call at 2
    // the second call returns 0 and the others return write2Result.
    if (static_cast<int>(active_->write2Calls.size()) == active_->failWrite2Call) return 0;
    return active_->write2Result;
  }
  static int32_t CHROMEL_WINAPI End(FvState* state) {
    active_->endCalls.push_back(state);
    return active_->endResult;
  }
  static int32_t CHROMEL_WINAPI GetValue(FvState* state, int32_t type, void* out, int32_t size) {
    active_->getValueTypes.push_back(type);
    // Keeps the index inside the five values and the write at two bytes. A refused type is still
    // in getValueTypes.
    if (!state || type < 0 || type > 4 || size != 2) return 0;
    *static_cast<uint16_t*>(out) = active_->values[type];
    return 1;
  }

  // Inline, so sources that include this header share a single pointer.
  static inline FakePassLibrary* active_ = nullptr;
  int token_ = 0;
};

}  // namespace chromel::testing
