#include "testing/harness/crash/crash_report.h"

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace harness_crash {
namespace {

// The filter the program had, which the report hands the crash on to.
std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_previous{nullptr};

constexpr int kMostFrames = 32;

// Written straight to the standard error handle: the crash may have come
// while a thread held the C runtime's stream lock.
void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  if (length <= 0) return;
  DWORD written = 0;
  const DWORD bytes = static_cast<DWORD>(length < static_cast<int>(sizeof(line)) ? length : sizeof(line) - 1);
  ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), line, bytes, &written, nullptr);
}

// "module+0xoffset", or the bare address outside every module.
void Place(uintptr_t address, char* out, size_t size) {
  HMODULE module = nullptr;
  char path[MAX_PATH] = {};
  if (address && ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                      reinterpret_cast<const char*>(address), &module) &&
      ::GetModuleFileNameA(module, path, MAX_PATH)) {
    const char* name = path;
    for (const char* c = path; *c; ++c) {
      if (*c == '\\' || *c == '/') name = c + 1;
    }
    std::snprintf(out, size, "%s+0x%llx", name,
                  static_cast<unsigned long long>(address - reinterpret_cast<uintptr_t>(module)));
    return;
  }
  std::snprintf(out, size, "0x%llx (in no module)", static_cast<unsigned long long>(address));
}

void SayFrame(int number, uintptr_t address) {
  char place[MAX_PATH + 32];
  Place(address, place, sizeof(place));
  Say("crash:   #%d %s\n", number, place);
}

#if defined(__x86_64__)
// The frames from the faulting one outwards, unwound from the fault's
// registers. An address without unwind data (a null or stray call, a leaf)
// returns to what the stack's top holds.
void SayFrames(const CONTEXT& fault) {
  CONTEXT context = fault;
  for (int frame = 0; frame < kMostFrames && (frame == 0 || context.Rip); ++frame) {
    SayFrame(frame, context.Rip);
    DWORD64 imageBase = 0;
    RUNTIME_FUNCTION* function = ::RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
    if (function) {
      void* handlerData = nullptr;
      DWORD64 establisher = 0;
      ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData, &establisher,
                         nullptr);
    } else {
      MEMORY_BASIC_INFORMATION stack = {};
      if (!::VirtualQuery(reinterpret_cast<void*>(context.Rsp), &stack, sizeof(stack)) || stack.State != MEM_COMMIT)
        break;
      context.Rip = *reinterpret_cast<const DWORD64*>(context.Rsp);
      context.Rsp += 8;
    }
  }
}
#else
void SayFrames(const CONTEXT& fault) { SayFrame(0, fault.Eip); }
#endif

LONG WINAPI Report(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
  Say("crash: exception 0x%08lx at 0x%llx in thread %04lx\n", static_cast<unsigned long>(record.ExceptionCode),
      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(record.ExceptionAddress)),
      static_cast<unsigned long>(::GetCurrentThreadId()));
  if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
    const ULONG_PTR kind = record.ExceptionInformation[0];
    Say("crash: %s of 0x%llx\n", kind == 0 ? "read" : kind == 1 ? "write" : "execution",
        static_cast<unsigned long long>(record.ExceptionInformation[1]));
  }
  SayFrames(*pointers->ContextRecord);
  const LPTOP_LEVEL_EXCEPTION_FILTER previous = g_previous.load();
  return previous ? previous(pointers) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void ReportCrashes() {
  LPTOP_LEVEL_EXCEPTION_FILTER previous = ::SetUnhandledExceptionFilter(&Report);
  if (previous != &Report) g_previous.store(previous);
}

}  // namespace harness_crash
