// The per-user registry redirection library: located through the printer's
// driver and loaded as a RedirModule. The process keeps one library and the
// flag that tells the redirecting key class to use it (the process-wide
// binding that the tray agent, the 64-bit query library and readers outside
// every export call use); an export call of the status library may bind a
// library of its own, which its thread's keys use instead (the call
// redirection source below).
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "monitor/core/registry/redir_locator.h"
#include "monitor/core/registry/redir_module.h"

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
// When redirection is in use: lets the library go, clears the flag.
void UnloadRegistryRedirection();
// The library path a lookup names, found as the binding would find it but
// without loading anything; false when the printer or driver cannot be
// found or the lookup type is none of the four.
bool LocateRegistryRedirection(int lookupType, const wchar_t* name, std::wstring& path,
                               const RedirLibraryNames& names = kRedirNames32);
bool RedirectionInUse();

// 1 when the library module is loaded (both sets then bound as far as it
// allows); 0 otherwise (null argument, old system, library not found or not
// loaded).
int BindRedirByPrinter(const wchar_t* printerName, const RedirLibraryNames& names = kRedirNames32);
int BindRedirByDriver(const wchar_t* driverName, const RedirLibraryNames& names = kRedirNames32);
int BindRedirByDataFile(const wchar_t* driverDataFile, const RedirLibraryNames& names = kRedirNames32);
int BindRedirByPath(const wchar_t* libraryPath);
// Lets the process's library go and forgets the located path.
void UnbindRedir();
// The library path the last locating step found.
std::wstring RedirLocatedPath();

// Makes `module` the process's library with the flag set (null: none, flag
// cleared), for the status library's binding holder, which keeps there the
// latest binding still in place. Answers what was there before, for the
// caller to let go once it holds no lock.
std::shared_ptr<const RedirModule> PublishRegistryRedirection(std::shared_ptr<const RedirModule> module);

// Gives the process-wide record back: for a library's entry at an unload
// only (never at the process's end), after every call has ended.
void ReleaseRedirectionState();

// The library the calling thread's export call bound for itself; null when
// it has none (or the thread is in no call). Set once by the status
// library's context; unset, every thread uses the process's library.
using CallRedirectionSource = std::shared_ptr<const RedirModule> (*)();
void SetCallRedirectionSource(CallRedirectionSource source);
// What a redirecting key opened now goes through: the call's own library,
// else the process's while redirection is in use; null: the plain registry.
std::shared_ptr<const RedirModule> ActiveRedirModule();

// The procedures the redirecting key class calls, through `module`; 12
// (ERROR_INVALID_ACCESS) when it is null or the procedure is not bound. The
// subkey is handed over as a copy on the process heap.
LONG RedirCreateKey(const RedirModule* module, HKEY root, const wchar_t* subkey, REGSAM access, HKEY* result);
LONG RedirOpenKey(const RedirModule* module, HKEY root, const wchar_t* subkey, REGSAM access, HKEY* result);
LONG RedirCloseKey(const RedirModule* module, HKEY key);
LONG RedirQueryValue(const RedirModule* module, HKEY key, const wchar_t* name, LPDWORD type, LPBYTE data,
                     LPDWORD size);
LONG RedirSetValue(const RedirModule* module, HKEY key, const wchar_t* name, DWORD type, const BYTE* data,
                   DWORD size);
LONG RedirDeleteValue(const RedirModule* module, HKEY key, const wchar_t* name);
LONG RedirDeleteKey(const RedirModule* module, HKEY key, const wchar_t* subkey);
// The name of the subkey at `index`; `chars` in: room, out: length.
LONG RedirEnumKey(const RedirModule* module, HKEY key, DWORD index, wchar_t* name, DWORD* chars);

// The same through the library the calling thread uses now
// (ActiveRedirModule).
LONG RedirCreateKey(HKEY root, const wchar_t* subkey, REGSAM access, HKEY* result);
LONG RedirOpenKey(HKEY root, const wchar_t* subkey, REGSAM access, HKEY* result);
LONG RedirCloseKey(HKEY key);
LONG RedirQueryValue(HKEY key, const wchar_t* name, LPDWORD type, LPBYTE data, LPDWORD size);

}  // namespace pellark
