// The exports of weftrun.dll. Each forwards to the library and keeps every
// exception inside (only the runtime can throw here): an escaping one is a
// failure, 0, except for FvEnd, which always succeeds.
#include <windows.h>

#include <cstdint>

#include "render/passes/api/pass_library_api.h"
#include "render/passes/library/entry_points.h"
#include "render/passes/state/options.h"

using weftrun::FvBand;
using weftrun::FvBandSource;
using weftrun::FvEnv;
using weftrun::FvExtra;
using weftrun::FvMemInfo;
using weftrun::FvState;

extern "C" {

int32_t WINAPI FvWrite(FvState* state, const FvBandSource* source, int32_t endOfPage, int32_t allowDrain,
                       int32_t blank) {
  try {
    return weftrun::Write(state, source, endOfPage, allowDrain, blank);
  } catch (...) {
    return 0;
  }
}

int32_t WINAPI FvInit(FvState** out, int32_t colourFormat, uint16_t resX, uint16_t resY, int32_t kind,
                      uint16_t flags, int16_t startX, int16_t lineBytes, int32_t printEnd, const FvEnv* env) {
  try {
    return weftrun::Init(out, colourFormat, resX, resY, kind, flags, startX, lineBytes, printEnd, env);
  } catch (...) {
    return 0;
  }
}

int32_t WINAPI FvInit2(FvState** out, int32_t colourFormat, uint16_t resX, uint16_t resY, int32_t kind,
                       uint32_t flags, int32_t startX, int32_t lineBytes, int32_t printEnd, const FvEnv* env,
                       const FvExtra* extra) {
  try {
    return weftrun::Init2(out, colourFormat, resX, resY, kind, flags, startX, lineBytes, printEnd, env, extra);
  } catch (...) {
    return 0;
  }
}

int32_t WINAPI FvEnd(FvState* state) {
  try {
    return weftrun::End(state);
  } catch (...) {
    return 1;
  }
}

int32_t WINAPI FV_SetOption(FvState* state, int32_t option, int32_t value) {
  try {
    return weftrun::SetOption(state, option, value);
  } catch (...) {
    return 0;
  }
}

int32_t WINAPI FV_GetValue(FvState* state, int32_t type, void* out, int32_t size) {
  try {
    return weftrun::GetValue(state, type, out, size);
  } catch (...) {
    return 0;
  }
}

int32_t WINAPI FV_MemSize(int32_t colourFormat, uint16_t resX, uint16_t resY, int32_t kind, uint32_t flags,
                          int32_t lineBytes, const FvEnv* env, const FvExtra* extra, FvMemInfo* out) {
  try {
    return weftrun::MemSize(colourFormat, resX, resY, kind, flags, lineBytes, env, extra, out);
  } catch (...) {
    return 0;
  }
}

int32_t WINAPI FV_UniKOLT(const FvEnv* env, int32_t type, const void* bytes, int32_t length, uint16_t, void*) {
  try {
    return weftrun::UniKolt(env, type, bytes, length);
  } catch (...) {
    return 0;
  }
}

int32_t WINAPI FvWrite2(FvState* state, const FvBand* band, int32_t endOfPage, int32_t allowDrain, int32_t blank) {
  try {
    return weftrun::Write2(state, band, endOfPage, allowDrain, blank);
  } catch (...) {
    return 0;
  }
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

}  // extern "C"
