// The per-user registry redirection library: located through the printer's
// driver, loaded at most once per process, its two procedure sets bound by
// ordinal, and the flag that tells the redirecting key class to use it.
//
// Each set binds all or nothing, and a set that does not bind stays empty
// while the library stays loaded: without the wide set every redirected open
// fails (reads give their defaults), without the 8-bit set only the close
// procedure is missing (keys open and read, their close fails).
#pragma once

#include <windows.h>

#include <string>

#include "monitor/core/registry/redir_locator.h"

namespace pellark {

enum RedirLookup {
  kRedirByPrinter = 1,
  kRedirByDriver = 2,
  kRedirByDataFile = 3,
  kRedirByPath = 4,
};

// 1 redirection in use (now or before); 0 the system is older than NT 5.0
// (the plain registry is used); -1 locating, loading or binding failed, or
// the lookup type is none of the four.
int LoadRegistryRedirection(int lookupType, const wchar_t* name, const RedirLibraryNames& names = kRedirNames32);
// When redirection is in use: frees the library, clears the sets and the flag.
void UnloadRegistryRedirection();
// The library path a lookup names, found as the binding would find it but
// without loading anything; false when the printer or driver cannot be
// found or the lookup type is none of the four.
bool LocateRegistryRedirection(int lookupType, const wchar_t* name, std::wstring& path,
                               const RedirLibraryNames& names = kRedirNames32);
bool RedirectionInUse();

// 1 when the library is loaded (both sets then bound as far as it allows);
// 0 otherwise (null argument, old system, library not found or not loaded).
int BindRedirByPrinter(const wchar_t* printerName, const RedirLibraryNames& names = kRedirNames32);
int BindRedirByDriver(const wchar_t* driverName, const RedirLibraryNames& names = kRedirNames32);
int BindRedirByDataFile(const wchar_t* driverDataFile, const RedirLibraryNames& names = kRedirNames32);
int BindRedirByPath(const wchar_t* libraryPath);
// Frees the library and forgets the located path.
void UnbindRedir();
// The library path the last locating step found.
std::wstring RedirLocatedPath();

// The procedures the redirecting key class calls; 12 (ERROR_INVALID_ACCESS)
// when not bound. The subkey is handed over as a copy on the process heap.
LONG RedirCreateKey(HKEY root, const wchar_t* subkey, REGSAM access, HKEY* result);
LONG RedirOpenKey(HKEY root, const wchar_t* subkey, REGSAM access, HKEY* result);
LONG RedirCloseKey(HKEY key);
LONG RedirQueryValue(HKEY key, const wchar_t* name, LPDWORD type, LPBYTE data, LPDWORD size);
LONG RedirSetValue(HKEY key, const wchar_t* name, DWORD type, const BYTE* data, DWORD size);
LONG RedirDeleteValue(HKEY key, const wchar_t* name);
LONG RedirDeleteKey(HKEY key, const wchar_t* subkey);
// The name of the subkey at `index`; `chars` in: room, out: length.
LONG RedirEnumKey(HKEY key, DWORD index, wchar_t* name, DWORD* chars);

}  // namespace pellark
