// Stand-in for the halftone library: the entry points with the real
// signatures and ordinals (from the .def of each variant), argument checks as
// the real library makes them, scripted NvhtInit results and deterministic
// dots. Every call is appended as one line to the file named by the
// environment variable STANDIN_LOG; NvhtInit adds its records in full
// ("halftone-init" lines, init_records_log.h) and Halftone all its arguments
// ("halftone-call" lines).
//
// STANDIN_HT_INIT: comma-separated results of the successive NvhtInit calls
// of this load (the calls after the list succeed), e.g. "512,0".
#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "render/halftone/api/halftone_library_api.h"
#include "testing/doubles/halftone_library/init_records_log.h"
#include "testing/doubles/halftone_library/stand_in_dots.h"
#include "testing/doubles/support/standin_log.h"

namespace {

using dithra::InitParams;

std::atomic<int> initCalls{0};

// The scripted result of NvhtInit call `call` (1-based).
uint32_t ScriptedInitResult(int call) {
  char script[256];
  DWORD n = ::GetEnvironmentVariableA("STANDIN_HT_INIT", script, sizeof script);
  if (n == 0 || n >= sizeof script) return 0;
  const char* p = script;
  for (int i = 1; *p; ++i) {
    char* end = nullptr;
    long value = std::strtol(p, &end, 10);
    if (end == p) return 0;
    if (i == call) return static_cast<uint32_t>(value);
    p = (*end == ',') ? end + 1 : end;
  }
  return 0;
}

const uint32_t kInkCounts[12] = {1, 4, 3, 6, 7, 4, 7, 7, 6, 8, 8, 6};
const uint8_t kInkCodes[12][10] = {
    {0}, {1, 2, 3, 0}, {1, 2, 3}, {1, 2, 3, 0, 4, 5}, {1, 2, 3, 0, 4, 5, 6}, {1, 2, 3, 0},
    {1, 2, 3, 0, 4, 5, 7}, {1, 2, 3, 0, 8, 9, 10}, {1, 2, 3, 0, 8, 9}, {1, 2, 3, 0, 4, 5, 7, 11},
    {1, 2, 3, 12, 8, 9, 10, 13}, {1, 2, 3, 0, 4, 5},
};

struct Instance {
  uint32_t inks;
  uint32_t outBits;
  char tables[32];
};

// The first byte of input line `index` as two hex digits ("null" for a null
// line, "-" when the call gives it no pixel or does not use that line).
void FirstByte(uint8_t* const* inLines, uint32_t index, uint32_t lineCount, uint32_t width, char (&out)[8]) {
  if (!inLines || index >= lineCount || width == 0) {
    std::snprintf(out, sizeof out, "-");
  } else if (!inLines[index]) {
    std::snprintf(out, sizeof out, "null");
  } else {
    std::snprintf(out, sizeof out, "%02X", inLines[index][0]);
  }
}

// Every argument of a Halftone call, with the first byte of each input line
// that the call uses, so a test sees which pixel each line starts at:
//   halftone-call y=U lineCount=U width=U xStart=U bitOffset=U planeStride=U
//       reserved1=U reserved2=U in0=XX|null|- in1=XX|null|- out0=set|null
//       out1=set|null
// Only the first two input pointers are read: the library's interface
// promises no more.
void LogHalftoneCall(uint8_t** inLines, uint8_t** outLines, uint32_t planeStride, uint32_t bitOffset, uint32_t width,
                     uint32_t xStart, uint32_t lineCount, uint32_t y, uint32_t reserved1, uint64_t reserved2) {
  char in0[8], in1[8];
  FirstByte(inLines, 0, lineCount, width, in0);
  FirstByte(inLines, 1, lineCount, width, in1);
  const char* out0 = outLines && outLines[0] ? "set" : "null";
  const char* out1 = outLines && lineCount == 2 && outLines[1] ? "set" : (lineCount == 2 ? "null" : "-");
  doubles::StandinLog("halftone-call y=%u lineCount=%u width=%u xStart=%u bitOffset=%u planeStride=%u reserved1=%u "
      "reserved2=%llu in0=%s in1=%s out0=%s out1=%s",
      y, lineCount, width, xStart, bitOffset, planeStride, reserved1, static_cast<unsigned long long>(reserved2), in0,
      in1, out0, out1);
}

Instance* FromHandle(uint64_t handle) { return reinterpret_cast<Instance*>(static_cast<uintptr_t>(handle)); }

}  // namespace

extern "C" {

uint32_t DITHRA_WINAPI NvhtInit(uint64_t* outHandle, uint32_t version, const InitParams* params) {
  int call = ++initCalls;
  if (!outHandle) return 512;
  *outHandle = 0;
  if (version != 1 || !params || !params->sep1 || !params->config || (params->dualFlag == 1 && !params->sep2)) {
    doubles::StandinLog("halftone NvhtInit call=%d result=512", call);
    return 512;
  }
  const dithra::HtConfig& config = *params->config;
  uint32_t result = ScriptedInitResult(call);
  standin::LogInitRecords(call, *params);
  doubles::StandinLog("halftone NvhtInit call=%d version=%u kind=%d kind2=%d inkSet=%u outBits=%u resX=%u resY=%u result=%u",
      call, version, params->sep1->kind, params->dualFlag == 1 ? params->sep2->kind : -1, config.inkSet,
      config.outBits, config.resX, config.resY, result);
  if (result != 0) return result;
  Instance* instance = new (std::nothrow) Instance{};
  if (!instance) return 257;
  instance->inks = config.inkSet < 12 ? kInkCounts[config.inkSet] : 1;
  instance->outBits = config.outBits == 2 ? 2 : 1;
  std::snprintf(instance->tables, sizeof instance->tables, "HTDATA inks=%u", instance->inks);
  *outHandle = reinterpret_cast<uintptr_t>(instance);
  return 0;
}

uint32_t DITHRA_WINAPI NvhtEnd(uint64_t handle) {
  doubles::StandinLog("halftone NvhtEnd");
  delete FromHandle(handle);
  return 0;
}

uint32_t DITHRA_WINAPI Halftone(uint64_t handle, uint8_t** inLines, uint8_t** outLines, uint32_t planeStride,
                                 uint32_t bitOffset, uint32_t width, uint32_t xStart, uint32_t lineCount,
                                 uint32_t y, uint32_t reserved1, uint64_t reserved2) {
  Instance* instance = FromHandle(handle);
  if (!instance) return 512;
  doubles::StandinLog("halftone Halftone y=%u lineCount=%u width=%u xStart=%u bitOffset=%u planeStride=%u", y, lineCount, width,
      xStart, bitOffset, planeStride);
  LogHalftoneCall(inLines, outLines, planeStride, bitOffset, width, xStart, lineCount, y, reserved1, reserved2);
  if (!inLines || !outLines || lineCount < 1 || lineCount > 2) return 512;
  for (uint32_t line = 0; line < lineCount; ++line) {
    uint8_t* out = outLines[line];
    if (!out) continue;
    for (uint32_t plane = 0; plane < instance->inks; ++plane) {
      uint8_t* planeBytes = out + static_cast<size_t>(plane) * planeStride;
      for (uint32_t x = xStart; x < width; ++x) {
        uint32_t bit = bitOffset + (x - xStart) * instance->outBits;
        uint32_t shift = 8 - instance->outBits - (bit % 8);
        uint8_t mask = static_cast<uint8_t>(((1u << instance->outBits) - 1u) << shift);
        uint8_t dot = static_cast<uint8_t>(standin::HalftoneDot(plane, y + line, x, instance->outBits) << shift);
        planeBytes[bit / 8] = static_cast<uint8_t>((planeBytes[bit / 8] & ~mask) | dot);
      }
    }
  }
  return 0;
}

int32_t DITHRA_WINAPI HalftonePageEnd(uint64_t handle) {
  if (!FromHandle(handle)) return 512;
  doubles::StandinLog("halftone HalftonePageEnd");
  return 0;
}

uint64_t DITHRA_WINAPI NvhtWorkSize(uint64_t handle) {
  doubles::StandinLog("halftone NvhtWorkSize");
  return handle ? 4096 : 0;
}

int32_t DITHRA_WINAPI HalftoneOutColorOrder(uint8_t* outCodes, int32_t capacity, int32_t version,
                                             const InitParams* params) {
  doubles::StandinLog("halftone HalftoneOutColorOrder");
  if (version != 1 || !params || !params->config) return 512;
  int32_t inkSet = static_cast<int32_t>(params->config->inkSet);
  if (inkSet < 0 || inkSet > 11) return -1;
  int32_t count = static_cast<int32_t>(kInkCounts[inkSet]);
  if (!outCodes || capacity < count) return -1;
  std::memcpy(outCodes, kInkCodes[inkSet], static_cast<size_t>(count));
  return count;
}

uint32_t DITHRA_WINAPI HalftoneOutColorNum(uint32_t inkSet) {
  doubles::StandinLog("halftone HalftoneOutColorNum inkSet=%u", inkSet);
  return inkSet > 11 ? 0 : kInkCounts[inkSet];
}

const void* DITHRA_WINAPI GetHtData(uint64_t handle, uint32_t* outSize) {
  Instance* instance = FromHandle(handle);
  if (!instance || !outSize) return nullptr;
  *outSize = static_cast<uint32_t>(std::strlen(instance->tables));
  doubles::StandinLog("halftone GetHtData size=%u", *outSize);
  return instance->tables;
}

// Present only so that the library can be told apart by name; never called.
int32_t DITHRA_WINAPI SetCMYKDuty(int32_t value) {
  doubles::StandinLog("halftone SetCMYKDuty value=%d", value);
  return 0;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

}  // extern "C"
