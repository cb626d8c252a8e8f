// The exports of weftrun.dll. Each forwards to the library and keeps every
// exception inside (only the runtime can throw here): an escaping one is a
// failure, 0, except for FvEnd, which always succeeds.
#include <windows.h>

#include <cstdint>

#include "common/export_guard.h"
#include "render/passes/api/pass_library_api.h"
#include "render/passes/library/entry_points.h"
#include "render/passes/state/options.h"

using weftrun::FvBand;
using weftrun::FvBandSource;
using weftrun::FvEnv;
using weftrun::FvExtra;
using weftrun::FvMemInfo;
using weftrun::FvState;

namespace {

// Handed to GuardExport as the result for a call that throws. The library's own failures are 0 as
// well, so a caller can't tell the two apart.
constexpr auto kFailure = common::SameFailureCode(int32_t{0});
// Ending a state always succeeds, even when the work inside fails.
constexpr auto kEndOnFailure = common::SameFailureCode(int32_t{1});

}  // namespace

extern "C" {

// The lambda holds the arguments by reference, so the guard has to run it before this function
// returns.
int32_t WINAPI FvWrite(FvState* state, const FvBandSource* source, int32_t endOfPage, int32_t allowDrain,
                       int32_t blank) {
  return common::GuardExport([&] { return weftrun::Write(state, source, endOfPage, allowDrain, blank); }, kFailure);
}

// The narrow form: flags, startX and lineBytes are 16-bit here and 32-bit in FvInit2, so a line
// over 32767 bytes can't be given through this entry, and neither can an FvExtra.
int32_t WINAPI FvInit(FvState** out, int32_t colourFormat, uint16_t resX, uint16_t resY, int32_t kind, uint16_t flags,
                      int16_t startX, int16_t lineBytes, int32_t printEnd, const FvEnv* env) {
  return common::GuardExport(
      [&] { return weftrun::Init(out, colourFormat, resX, resY, kind, flags, startX, lineBytes, printEnd, env); },
      kFailure);
}

int32_t WINAPI FvInit2(FvState** out, int32_t colourFormat, uint16_t resX, uint16_t resY, int32_t kind, uint32_t flags,
                       int32_t startX, int32_t lineBytes, int32_t printEnd, const FvEnv* env, const FvExtra* extra) {
  return common::GuardExport(
      [&] {
        return weftrun::Init2(out, colourFormat, resX, resY, kind, flags, startX, lineBytes, printEnd, env, extra);
      },
      kFailure);
}

// A null state also gives 1.
int32_t WINAPI FvEnd(FvState* state) {
  return common::GuardExport([&] { return weftrun::End(state); }, kEndOnFailure);
}

int32_t WINAPI FV_SetOption(FvState* state, int32_t option, int32_t value) {
  return common::GuardExport([&] { return weftrun::SetOption(state, option, value); }, kFailure);
}

// The caller states the size of its buffer; a value that doesn't fit gives 0.
int32_t WINAPI FV_GetValue(FvState* state, int32_t type, void* out, int32_t size) {
  return common::GuardExport([&] { return weftrun::GetValue(state, type, out, size); }, kFailure);
}

// Works from the arguments alone, without a state. They are those of FvInit2 less startX and
// printEnd.
int32_t WINAPI FV_MemSize(int32_t colourFormat, uint16_t resX, uint16_t resY, int32_t kind, uint32_t flags,
                          int32_t lineBytes, const FvEnv* env, const FvExtra* extra, FvMemInfo* out) {
  return common::GuardExport(
      [&] { return weftrun::MemSize(colourFormat, resX, resY, kind, flags, lineBytes, env, extra, out); }, kFailure);
}

// The last two parameters are ignored but must stay in the signature: under the 32-bit WINAPI
// convention the callee removes the arguments from the stack, so a different count would corrupt
// the caller's.
int32_t WINAPI FV_UniKOLT(const FvEnv* env, int32_t type, const void* bytes, int32_t length, uint16_t, void*) {
  return common::GuardExport([&] { return weftrun::UniKolt(env, type, bytes, length); }, kFailure);
}

// Differs from FvWrite in taking an FvBand in place of an FvBandSource.
int32_t WINAPI FvWrite2(FvState* state, const FvBand* band, int32_t endOfPage, int32_t allowDrain, int32_t blank) {
  return common::GuardExport([&] { return weftrun::Write2(state, band, endOfPage, allowDrain, blank); }, kFailure);
}

// Nothing is set up on load. TRUE is needed because FALSE on process attach makes the load fail.
BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

}  // extern "C"
