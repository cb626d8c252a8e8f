// The entry point of every DLL we build with a C runtime in it (named by the
// link options of cmake/ProjectDllEntry.cmake). It runs the runtime's own
// entry and, when the library is unloaded, gives back the thread-local-storage
// slots that code inside the library took and never freed, the C++ runtime's
// emergency exception buffer (some 73 KB, taken at load) and the thread
// library's heap (its records of the threads that called, runtime_heap.cpp).
//
// Why: each DLL links the thread library statically, and that library takes
// a slot (TlsAlloc) for its per-thread records at its first use and frees it
// nowhere. Every load and free of such a DLL lost one of the process's ~1 088
// slots; a process that loads a library per job aborted after about a
// thousand jobs. The linker sends every TlsAlloc and TlsFree call made inside
// the DLL through the pair below (--wrap of their import pointers), which
// keeps a list of the slots taken and not yet freed; the entry frees what is
// left on the list once the runtime's own teardown (DllMain, static
// destructors, the thread library's detach callback) has run, so nothing
// inside the library reads a slot after it is given back.
#include <windows.h>

#include "common/win32/runtime_heap.h"

namespace {

DWORD WINAPI KeepingTlsAlloc();
BOOL WINAPI ForgettingTlsFree(DWORD index);

}  // namespace

// The import pointers as the linker's --wrap renames them. The i686 names
// carry the stdcall decoration and the leading underscore of every C name,
// which the linker keeps in front of its __real_ and __wrap_.
#if defined(_WIN64)
#define PROJECT_IMPORT_NAME(prefix, name, bytes) prefix "__imp_" name
#else
#define PROJECT_IMPORT_NAME(prefix, name, bytes) "_" prefix "_imp__" name "@" bytes
#endif

// The C++ runtime's release of what it keeps for the process's whole life
// (its emergency exception buffer); it exists for leak checkers, and a library
// that is unloaded is such a process end for the runtime inside it.
namespace __gnu_cxx {
void __freeres() noexcept;
}

extern "C" {
extern DWORD(WINAPI* real_tls_alloc)() __asm__(PROJECT_IMPORT_NAME("__real_", "TlsAlloc", "0"));
extern BOOL(WINAPI* real_tls_free)(DWORD) __asm__(PROJECT_IMPORT_NAME("__real_", "TlsFree", "4"));
DWORD(WINAPI* wrap_tls_alloc)() __asm__(PROJECT_IMPORT_NAME("__wrap_", "TlsAlloc", "0")) = KeepingTlsAlloc;
BOOL(WINAPI* wrap_tls_free)(DWORD) __asm__(PROJECT_IMPORT_NAME("__wrap_", "TlsFree", "4")) = ForgettingTlsFree;

// The runtime's entry point, which this one runs.
BOOL WINAPI DllMainCRTStartup(HANDLE module, DWORD reason, LPVOID reserved);
BOOL WINAPI project_dll_entry(HANDLE module, DWORD reason, LPVOID reserved);
}

namespace {

// Slots taken inside the library and not freed yet; kNoSlot marks a free
// place. The runtime takes one; a slot that finds no place stays taken, as it
// did before.
constexpr LONG kNoSlot = static_cast<LONG>(TLS_OUT_OF_INDEXES);
constexpr int kPlaces = 16;
volatile LONG g_kept[kPlaces] = {kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot,
                                 kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot};

DWORD WINAPI KeepingTlsAlloc() {
  const DWORD index = real_tls_alloc();
  if (index == TLS_OUT_OF_INDEXES) return index;
  for (volatile LONG& place : g_kept) {
    if (::InterlockedCompareExchange(&place, static_cast<LONG>(index), kNoSlot) == kNoSlot) break;
  }
  return index;
}

BOOL WINAPI ForgettingTlsFree(DWORD index) {
  for (volatile LONG& place : g_kept) {
    if (::InterlockedCompareExchange(&place, kNoSlot, static_cast<LONG>(index)) == static_cast<LONG>(index)) break;
  }
  return real_tls_free(index);
}

void GiveBackKeptSlots() {
  for (volatile LONG& place : g_kept) {
    const LONG index = ::InterlockedExchange(&place, kNoSlot);
    if (index != kNoSlot) real_tls_free(static_cast<DWORD>(index));
  }
}

}  // namespace

BOOL WINAPI project_dll_entry(HANDLE module, DWORD reason, LPVOID reserved) {
  const BOOL result = DllMainCRTStartup(module, reason, reserved);
  // At an unload only. At the process's end (a detach with `reserved` set)
  // the other threads are gone, perhaps holding the locks that freeing a
  // slot or a heap block takes, and slots and heap go with the process.
  const bool unloaded = reason == DLL_PROCESS_DETACH && reserved == nullptr;
  // Also after a refused load, which unloads the library: whether a detach
  // follows or not, the list is empty by then and nothing is freed twice.
  const bool refused = reason == DLL_PROCESS_ATTACH && !result;
  if (unloaded || refused) {
    GiveBackKeptSlots();
    // Not when a load the process starts with is refused (reserved set):
    // the process ends with it. No code of the library runs after this.
    if (reserved == nullptr) {
      __gnu_cxx::__freeres();
      common::ReleaseRuntimeHeap();
    }
  }
  return result;
}
