// A program that crashes as a caller's fault can: a thread of its own calls
// through a null function pointer. It says first where the calling
// function lies, so the test can check the report's frame against it.
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "testing/harness/crash/crash_report.h"

namespace {

using Procedure = void (*)();
Procedure volatile g_nothing = nullptr;

__attribute__((noinline)) void CallsNothing() {
  g_nothing();
  std::puts("probe: the call returned");
}

DWORD WINAPI Worker(void*) {
  CallsNothing();
  return 0;
}

}  // namespace

int main() {
  harness_crash::ReportCrashes();
  const auto base = reinterpret_cast<uintptr_t>(::GetModuleHandleW(nullptr));
  std::printf("probe: CallsNothing at +0x%llx\n",
              static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&CallsNothing) - base));
  std::fflush(stdout);
  HANDLE thread = ::CreateThread(nullptr, 0, &Worker, nullptr, 0, nullptr);
  if (!thread) return 3;
  ::WaitForSingleObject(thread, INFINITE);
  ::CloseHandle(thread);
  return 0;
}
