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

}  // namespace

extern "C" {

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
  HANDLE heap = ::InterlockedExchangePointer(&g_heap, nullptr);
  if (heap) ::HeapDestroy(heap);
}

}  // namespace common
