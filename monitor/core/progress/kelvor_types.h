// The progress-meter library, reached by ordinal: the procedures, their
// ordinals and how they are called. Results are 32-bit; non-zero is success
// (for Open and GetCurrentJob the value is the handle or the job).
#pragma once

#include <windows.h>

#include <cstdint>

namespace pellark {

constexpr wchar_t kDefaultProgressLibrary[] = L"kelvor10.dll";

enum : WORD {
  kOrdinalNvmaClose = 4,
  kOrdinalNvmaTest = 5,
  kOrdinalNvmaOpen = 53,
  kOrdinalNvmaGetCurrentJob = 102,
  kOrdinalNvmaTestJob = 103,
  kOrdinalNvmaSetJobInfo = 200,
  kOrdinalNvmaGetJobInfo = 202,
  kOrdinalNvmaStartProgress = 300,
  kOrdinalNvmaEndProgress = 301,
};

// `data` of Open points at the first registered Windows job id (4 bytes).
using NvmaOpenProc = uint32_t(WINAPI*)(const wchar_t* printer, const wchar_t* port, uint32_t level,
                                       const void* data);
using NvmaHandleProc = uint32_t(WINAPI*)(uint32_t handle);  // Close, Test, GetCurrentJob
using NvmaJobProc = uint32_t(WINAPI*)(uint32_t handle, uint32_t job);  // TestJob, StartProgress, EndProgress
// The library knows each id's size (see the RPC size table).
using NvmaSetJobInfoProc = uint32_t(WINAPI*)(uint32_t handle, uint32_t job, uint32_t id, const void* data);
using NvmaGetJobInfoProc = uint32_t(WINAPI*)(uint32_t handle, uint32_t job, uint32_t id, void* buffer,
                                             uint32_t size, uint32_t* sizeOut);

}  // namespace pellark
