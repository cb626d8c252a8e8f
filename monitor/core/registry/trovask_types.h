// The per-user registry redirection library: the procedures the status
// library binds by ordinal. Each has the shape, calling convention and
// result of the Windows registry function it stands for.
#pragma once

#include <windows.h>

namespace pellark {

// The wide set, bound all or nothing.
constexpr WORD kRedirWideOrdinals[9] = {2, 4, 6, 9, 11, 13, 15, 17, 19};
// The 8-bit set, bound all or nothing; 7 is the close procedure.
constexpr WORD kRedirAnsiOrdinals[11] = {1, 3, 5, 8, 10, 12, 14, 16, 18, 7, 20};

constexpr WORD kRedirCreateKeyW = 2;
constexpr WORD kRedirOpenKeyW = 4;
constexpr WORD kRedirCloseKey = 7;
constexpr WORD kRedirQueryValueW = 11;
constexpr WORD kRedirDeleteKeyW = 6;
constexpr WORD kRedirEnumKeyW = 9;
constexpr WORD kRedirDeleteValueW = 13;
constexpr WORD kRedirSetValueW = 15;

using RedirCreateKeyExWProc = LONG(WINAPI*)(HKEY root, LPCWSTR subkey, DWORD reserved, LPWSTR cls, DWORD options,
                                           REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                                           LPDWORD disposition);
using RedirOpenKeyExWProc = LONG(WINAPI*)(HKEY root, LPCWSTR subkey, DWORD options, REGSAM access, PHKEY result);
using RedirCloseKeyProc = LONG(WINAPI*)(HKEY key);
using RedirQueryValueExWProc = LONG(WINAPI*)(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                            LPDWORD size);

using RedirDeleteKeyWProc = LONG(WINAPI*)(HKEY key, LPCWSTR subkey);
using RedirEnumKeyExWProc = LONG(WINAPI*)(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved,
                                         LPWSTR cls, LPDWORD clsLength, PFILETIME written);
using RedirDeleteValueWProc = LONG(WINAPI*)(HKEY key, LPCWSTR name);
using RedirSetValueExWProc = LONG(WINAPI*)(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                                          DWORD size);

}  // namespace pellark
