// How a caller sees dithra.dll: the types of its exports, bound by ordinal.
#pragma once

#include <windows.h>

#include <cstdint>

#include "render/halftone/support/records.h"

namespace dithra_api {

using NvhtInitFn = uint32_t(WINAPI*)(uint64_t*, uint32_t, const dithra::InitParams*);
using NvhtEndFn = uint32_t(WINAPI*)(uint64_t);
using HalftoneFn = uint32_t(WINAPI*)(uint64_t, uint8_t**, uint8_t**, uint32_t, uint32_t, uint32_t, uint32_t,
                                     uint32_t, uint32_t, uint32_t, uint64_t);
using HalftonePageEndFn = int32_t(WINAPI*)(uint64_t);
using NvhtWorkSizeFn = uint64_t(WINAPI*)(uint64_t);
using HalftoneOutColorOrderFn = int32_t(WINAPI*)(uint8_t*, int32_t, int32_t, const dithra::InitParams*);
using HalftoneOutColorNumFn = uint32_t(WINAPI*)(uint32_t);
using GetHtDataFn = const uint8_t*(WINAPI*)(uint64_t, uint32_t*);

}  // namespace dithra_api
