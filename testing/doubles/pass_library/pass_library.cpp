// Stand-in for the pass library: the nine entry points with the real
// signatures and ordinals, argument checks as the real library makes them,
// and a recognisable output instead of raster commands. Every call is
// appended as one line to the file named by the environment variable
// STANDIN_LOG; FvWrite2 adds the lines it took ("pass-line" lines, below).
//
// Output through the FvEnv's procedure: per FvWrite2 with endOfPage 0 one
// record "FVW2" + firstLine, lineCount (u32 little-endian) + blank (u8)
// with flush 0; at the page end (endOfPage 1) the single byte 0x0D with
// flush 1.
//
// STANDIN_PASS_FAIL: "N" fails the Nth call of any entry of this load,
// "Name:N" the Nth call of entry Name (e.g. "FvWrite2:3"); a failing call
// returns 0 and does nothing else.
#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/byte_reader.h"
#include "render/backend/bindings/pass_library_api.h"
#include "testing/doubles/support/log_hash.h"
#include "testing/doubles/support/standin_log.h"

namespace {

using chromel::FvBand;
using chromel::FvEnv;
using chromel::FvExtra;
using chromel::FvLines;
using chromel::FvMemInfo;

enum Entry { kWrite, kInit, kInit2, kEnd, kSetOption, kGetValue, kMemSize, kUniKolt, kWrite2, kEntries };
const char* const kNames[kEntries] = {"FvWrite",     "FvInit",    "FvInit2",    "FvEnd",   "FV_SetOption",
                                      "FV_GetValue", "FV_MemSize", "FV_UniKOLT", "FvWrite2"};
std::atomic<int> allCalls{0};
std::atomic<int> entryCalls[kEntries];

// Counts the call and tells whether the script makes it fail.
bool CallFails(Entry entry, int* callNumber) {
  int any = ++allCalls;
  int own = ++entryCalls[entry];
  *callNumber = own;
  char script[64];
  DWORD n = ::GetEnvironmentVariableA("STANDIN_PASS_FAIL", script, sizeof script);
  if (n == 0 || n >= sizeof script) return false;
  const char* colon = std::strchr(script, ':');
  if (!colon) return std::atoi(script) == any;
  size_t nameLength = static_cast<size_t>(colon - script);
  return std::strlen(kNames[entry]) == nameLength && std::strncmp(script, kNames[entry], nameLength) == 0 &&
         std::atoi(colon + 1) == own;
}

struct State {
  const FvEnv* env;
  int32_t colourFormat;
  int32_t lineBytes;
  int32_t printEnd;
  uint16_t resX;
  uint16_t resY;
};

int32_t Emit(const State* state, const void* bytes, int32_t length, int32_t flush) {
  if (!state->env || !state->env->outputProc) return 0;
  return state->env->outputProc(bytes, length, flush, state->env->context) ? 1 : 0;
}

// The lines an FvWrite2 took, so a test can see every page line once:
//   pass-line y=Y planes=P,P,...   a line with dots: per plane pointer up to
//                                  the last non-null one, the hash
//                                  (log_hash.h) of its lineBytes bytes, or
//                                  null
//   pass-line y=Y count=N blank    N lines from Y without any plane (a skip)
// Line i of a band lies i x lineBytes after each plane pointer.
void LogLines(const FvLines& lines) {
  if (lines.lineCount <= 0) return;
  int32_t planes = 0;
  for (int32_t k = 0; k < 12; ++k) {
    if (lines.planes[k]) planes = k + 1;
  }
  if (planes == 0) {
    doubles::StandinLog("pass-line y=%d count=%d blank", lines.firstLine, lines.lineCount);
    return;
  }
  const size_t lineBytes = lines.lineBytes > 0 ? static_cast<size_t>(lines.lineBytes) : 0;
  for (int32_t i = 0; i < lines.lineCount; ++i) {
    char text[12 * 9 + 1] = "";
    size_t used = 0;
    for (int32_t k = 0; k < planes; ++k) {
      const uint8_t* plane = lines.planes[k];
      int n = plane ? std::snprintf(text + used, sizeof text - used, "%s%08X", k ? "," : "",
                                    doubles::LogHash(plane + static_cast<size_t>(i) * lineBytes, lineBytes))
                    : std::snprintf(text + used, sizeof text - used, "%snull", k ? "," : "");
      if (n > 0) used += static_cast<size_t>(n);
    }
    doubles::StandinLog("pass-line y=%d planes=%s", lines.firstLine + i, text);
  }
}

}  // namespace

extern "C" {

int32_t CHROMEL_WINAPI FvInit2(chromel::FvState** out, int32_t colourFormat, uint16_t resX, uint16_t resY,
                               int32_t kind, uint32_t flags, int32_t startX, int32_t lineBytes, int32_t printEnd,
                               const FvEnv* env, const FvExtra* extra) {
  int call = 0;
  bool fail = CallFails(kInit2, &call);
  if (out) *out = nullptr;
  doubles::StandinLog("pass FvInit2 call=%d colourFormat=%d resX=%u resY=%u kind=%d flags=0x%X startX=%d lineBytes=%d printEnd=%d "
      "resourceType=%u extraForm=%d fail=%d",
      call, colourFormat, resX, resY, kind, flags, startX, lineBytes, printEnd, env ? env->resourceType : 0,
      extra ? extra->form : -1, fail ? 1 : 0);
  if (fail || !out || !env) return 0;
  if (colourFormat < 0 || colourFormat > 8 || (colourFormat >= 4 && colourFormat <= 6)) return 0;
  State* state = new (std::nothrow) State{env, colourFormat, lineBytes, printEnd, resX, resY};
  if (!state) return 0;
  *out = reinterpret_cast<chromel::FvState*>(state);
  return 1;
}

int32_t CHROMEL_WINAPI FvInit(chromel::FvState** out, int32_t colourFormat, uint16_t resX, uint16_t resY,
                              int32_t kind, uint16_t flags, int16_t startX, int16_t lineBytes, int32_t printEnd,
                              const FvEnv* env) {
  int call = 0;
  bool fail = CallFails(kInit, &call);
  doubles::StandinLog("pass FvInit call=%d", call);
  if (fail) return 0;
  return FvInit2(out, colourFormat, resX, resY, kind, flags, startX, lineBytes, printEnd, env, nullptr);
}

int32_t CHROMEL_WINAPI FvWrite2(chromel::FvState* handle, const FvBand* band, int32_t endOfPage, int32_t allowDrain,
                                int32_t blank) {
  int call = 0;
  bool fail = CallFails(kWrite2, &call);
  const State* state = reinterpret_cast<const State*>(handle);
  const FvLines* lines = (band && band->form == 1) ? static_cast<const FvLines*>(band->data) : nullptr;
  doubles::StandinLog("pass FvWrite2 call=%d endOfPage=%d allowDrain=%d blank=%d form=%d firstLine=%d lineCount=%d lineBytes=%d "
      "fail=%d",
      call, endOfPage, allowDrain, blank, band ? band->form : -1, lines ? lines->firstLine : -1,
      lines ? lines->lineCount : -1, lines ? lines->lineBytes : -1, fail ? 1 : 0);
  if (fail || !state) return 0;
  if (endOfPage) {
    const uint8_t cr = 0x0D;
    return Emit(state, &cr, 1, 1);
  }
  if (!lines) return 0;
  LogLines(*lines);
  uint8_t record[13] = {'F', 'V', 'W', '2'};
  common::StoreU32LE(record + 4, static_cast<uint32_t>(lines->firstLine));
  common::StoreU32LE(record + 8, static_cast<uint32_t>(lines->lineCount));
  record[12] = static_cast<uint8_t>(blank);
  return Emit(state, record, sizeof record, 0);
}

int32_t CHROMEL_WINAPI FvWrite(chromel::FvState* handle, const void* source, int32_t endOfPage, int32_t allowDrain,
                               int32_t blank) {
  int call = 0;
  bool fail = CallFails(kWrite, &call);
  doubles::StandinLog("pass FvWrite call=%d endOfPage=%d", call, endOfPage);
  return fail || !handle ? 0 : 1;
}

int32_t CHROMEL_WINAPI FvEnd(chromel::FvState* handle) {
  int call = 0;
  bool fail = CallFails(kEnd, &call);
  doubles::StandinLog("pass FvEnd call=%d fail=%d", call, fail ? 1 : 0);
  if (fail) return 0;
  delete reinterpret_cast<State*>(handle);
  return 1;
}

int32_t CHROMEL_WINAPI FV_SetOption(chromel::FvState* handle, int32_t option, int32_t value) {
  int call = 0;
  bool fail = CallFails(kSetOption, &call);
  doubles::StandinLog("pass FV_SetOption call=%d option=%d value=%d", call, option, value);
  return fail || !handle ? 0 : 1;
}

// Values the tests can recognise: type 0 gives 11, 1 gives 22, 2 (32-bit)
// gives 33, 3 gives 44, 4 gives 55.
int32_t CHROMEL_WINAPI FV_GetValue(chromel::FvState* handle, int32_t type, void* out, int32_t size) {
  int call = 0;
  bool fail = CallFails(kGetValue, &call);
  doubles::StandinLog("pass FV_GetValue call=%d type=%d size=%d", call, type, size);
  if (fail || !handle || !out || size == 0 || type < 0 || type > 4) return 0;
  if (type == 2) {
    uint32_t v = 33;
    std::memcpy(out, &v, sizeof v);
  } else {
    uint16_t v = static_cast<uint16_t>(11 * (type + 1));
    std::memcpy(out, &v, sizeof v);
  }
  return 1;
}

int32_t CHROMEL_WINAPI FV_MemSize(int32_t colourFormat, uint16_t resX, uint16_t resY, int32_t kind, uint32_t flags,
                                  int32_t lineBytes, const FvEnv* env, const FvExtra* extra, FvMemInfo* out) {
  int call = 0;
  bool fail = CallFails(kMemSize, &call);
  doubles::StandinLog("pass FV_MemSize call=%d", call);
  if (fail || !out) return 0;
  *out = FvMemInfo{1, 2, 3, 4};
  return 1;
}

int32_t CHROMEL_WINAPI FV_UniKOLT(const FvEnv* env, int32_t type, const void* bytes, int32_t length, uint16_t value,
                                  void* unused) {
  int call = 0;
  bool fail = CallFails(kUniKolt, &call);
  doubles::StandinLog("pass FV_UniKOLT call=%d type=%d length=%d", call, type, length);
  if (fail || !env || !env->outputProc) return 0;
  return env->outputProc(bytes, length, 0, env->context) ? 1 : 0;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

}  // extern "C"
