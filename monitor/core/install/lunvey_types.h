// The support-URL module: the URL query (the callee removes the arguments)
// and the optional release of the URL it hands out.
#pragma once

#include <windows.h>

#include <cstdint>

namespace pellark {

// The URL's length in characters (0 or less: none); *url receives the URL.
using XW_GetURLWProc = int32_t(WINAPI*)(int32_t category, const wchar_t* modelName, const wchar_t* parameter,
                                        wchar_t** url);
// Missing: the URL is a global memory block.
using XW_freeWProc = void(WINAPI*)(wchar_t* url);

}  // namespace pellark
