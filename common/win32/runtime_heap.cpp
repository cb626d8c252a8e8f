// The allocator of the thread library inside each DLL we build (linked by
// cmake/ProjectDllEntry.cmake): its allocation calls are renamed to these in
// the copy of the library the DLLs link, so that everything it allocates
// lives in a heap of the DLL's own, which the DLL's entry destroys when the
// DLL is unloaded.
//
// Why: the thread library makes a record for every thread that asks for its
// thread (a function's static initialised under its lock, std::call_once,
// a thread-local value, std::this_thread::get_id, a condition wait), a table
// of those records and the locks it initialises on their first use, and
// frees none of them when the library is unloaded: a record it takes back at
// a thread's end goes to a free list of its own, which is lost with the
// library. A host that loads a DLL per job, calls it from a thread and frees
// it kept about 0.75 KB a job. Nothing outside the DLL holds these blocks, and
// no code of the DLL runs once it is unloaded, so the heap goes whole.
#include <windows.h>

#include <cstddef>
#include <cstring>

#include "common/win32/runtime_heap.h"

namespace {

// Made at the first allocation: the loader calls the thread library's
// thread-local-storage callback before the DLL's entry point.
HANDLE volatile g_heap = nullptr;

HANDLE Heap() {
  HANDLE heap = g_heap;
  if (heap) return heap;
  HANDLE made = ::HeapCreate(0, 0, 0);
  if (!made) return nullptr;
  heap = ::InterlockedCompareExchangePointer(&g_heap, made, nullptr);
  if (heap) {
    ::HeapDestroy(made);  // another thread's came first
    return heap;
  }
  return made;
}

// The critical sections the thread library set up and has not deleted (a
// condition variable's three, made at its first use): a section's debug
// record lives in the process heap, not in this one, and the library never
// deletes what a static condition of the C++ runtime holds (a function's
// static initialised beside another thread makes one). The list's nodes live
// in this heap; each is deleted before the heap goes.
struct SectionNode {
  CRITICAL_SECTION* section;
  SectionNode* next;
};
SRWLOCK g_sectionsLock = SRWLOCK_INIT;
SectionNode* g_sections = nullptr;

void WINAPI KeptInitializeCriticalSection(CRITICAL_SECTION* section) {
  ::InitializeCriticalSection(section);
  HANDLE heap = Heap();
  auto* node = heap ? static_cast<SectionNode*>(::HeapAlloc(heap, 0, sizeof(SectionNode))) : nullptr;
  if (!node) return;  // not listed: kept at an unload, as before
  node->section = section;
  ::AcquireSRWLockExclusive(&g_sectionsLock);
  node->next = g_sections;
  g_sections = node;
  ::ReleaseSRWLockExclusive(&g_sectionsLock);
}

void WINAPI ForgottenDeleteCriticalSection(CRITICAL_SECTION* section) {
  SectionNode* found = nullptr;
  ::AcquireSRWLockExclusive(&g_sectionsLock);
  for (SectionNode** link = &g_sections; *link; link = &(*link)->next) {
    if ((*link)->section == section) {
      found = *link;
      *link = found->next;
      break;
    }
  }
  ::ReleaseSRWLockExclusive(&g_sectionsLock);
  if (found) ::HeapFree(g_heap, 0, found);
  ::DeleteCriticalSection(section);
}

}  // namespace

// The thread library's import pointers of the two calls, as the copy names
// them (cmake/ProjectDllEntry.cmake); the i686 names carry the stdcall
// decoration.
#if defined(_WIN64)
#define PROJECT_RUNTIME_IMPORT(name) "__imp_project_runtime_" name
#else
#define PROJECT_RUNTIME_IMPORT(name) "__imp__project_runtime_" name "@4"
#endif

extern "C" {

void(WINAPI* runtime_initialize_section)(CRITICAL_SECTION*) __asm__(PROJECT_RUNTIME_IMPORT(
    "InitializeCriticalSection")) = KeptInitializeCriticalSection;
void(WINAPI* runtime_delete_section)(CRITICAL_SECTION*) __asm__(PROJECT_RUNTIME_IMPORT(
    "DeleteCriticalSection")) = ForgottenDeleteCriticalSection;

void* project_runtime_malloc(size_t bytes) {
  HANDLE heap = Heap();
  return heap ? ::HeapAlloc(heap, 0, bytes ? bytes : 1) : nullptr;
}

void* project_runtime_calloc(size_t count, size_t size) {
  if (size != 0 && count > static_cast<size_t>(-1) / size) return nullptr;
  HANDLE heap = Heap();
  const size_t bytes = count * size;
  return heap ? ::HeapAlloc(heap, HEAP_ZERO_MEMORY, bytes ? bytes : 1) : nullptr;
}

void* project_runtime_realloc(void* block, size_t bytes) {
  if (!block) return project_runtime_malloc(bytes);
  if (bytes == 0) {
    ::HeapFree(g_heap, 0, block);
    return nullptr;
  }
  return ::HeapReAlloc(g_heap, 0, block, bytes);
}

void project_runtime_free(void* block) {
  if (block) ::HeapFree(g_heap, 0, block);
}

char* project_runtime_strdup(const char* text) {
  if (!text) return nullptr;
  const size_t bytes = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(project_runtime_malloc(bytes));
  if (copy) std::memcpy(copy, text, bytes);
  return copy;
}

}  // extern "C"

namespace common {

void ReleaseRuntimeHeap() {
  for (SectionNode* node = g_sections; node; node = node->next) ::DeleteCriticalSection(node->section);
  g_sections = nullptr;
  HANDLE heap = ::InterlockedExchangePointer(&g_heap, nullptr);
  if (heap) ::HeapDestroy(heap);
}

}  // namespace common
