// The calling convention of functions that cross the back end's boundary
// (exports and the caller's callbacks). x64 has a single convention; the
// macro keeps the declarations readable as the Windows API's own.
#pragma once

#if defined(_WIN32)
#define CHROMEL_WINAPI __stdcall
#else
#define CHROMEL_WINAPI
#endif
