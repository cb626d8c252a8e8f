// Every DLL of the build, loaded and freed many times in one process, gives
// back every thread-local-storage slot it took: a process has about a
// thousand, and a library that lost one per load ended its host (abort, exit
// code 3) after about a thousand loads. Nor does a load keep heap memory: the
// C++ runtime inside each library takes a buffer of some 73 KB at load, which
// a host that loads the library per job would otherwise collect job by job.
// At the process's end, though, nothing is given back: the other threads are
// gone there, perhaps holding the locks that freeing takes.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/memory/process_memory.h"
#include "unload/libraries.h"

namespace {

// Loads of each library in the ctest entry, which loads every DLL of the
// build: under wine a load and free of a library with code costs 20 to 40 ms.
// PROJECT_UNLOAD_CYCLES=2000 in the environment asks for more (about 40 s a
// library on a busy machine).
constexpr int kDefaultCycles = 50;
// A library that loses a slot per load is stopped after these many, before
// it could use up the process's slots and end the test program.
constexpr int kFirstCycles = 10;

int Cycles() {
  char text[16] = {};
  const DWORD length = ::GetEnvironmentVariableA("PROJECT_UNLOAD_CYCLES", text, sizeof(text));
  const int asked = length > 0 && length < sizeof(text) ? std::atoi(text) : 0;
  return asked > kFirstCycles ? asked : kDefaultCycles;
}

// The free slots of this process: taken until none is left, then given back.
int FreeSlots() {
  std::vector<DWORD> taken;
  taken.reserve(2048);
  for (DWORD index = ::TlsAlloc(); index != TLS_OUT_OF_INDEXES; index = ::TlsAlloc()) taken.push_back(index);
  for (DWORD index : taken) ::TlsFree(index);
  return static_cast<int>(taken.size());
}

// What a load may keep on average: far below the runtime's buffer, above
// what the heap's own bookkeeping moves between two walks.
constexpr size_t kKeptPerLoad = 4096;


std::set<HMODULE> LoadedModules() {
  std::vector<HMODULE> modules(1024);
  DWORD bytes = 0;
  ::EnumProcessModules(::GetCurrentProcess(), modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)),
                       &bytes);
  modules.resize(std::min<size_t>(bytes / sizeof(HMODULE), modules.size()));
  return {modules.begin(), modules.end()};
}

// Loads the library once and keeps the system libraries it brought in loaded
// for the rest of the process, as they are in any host that prints: their
// own first-load slots are theirs, and loading them again per cycle would
// only cost time.
bool LoadOnceKeepingDependencies(const std::wstring& path) {
  const std::set<HMODULE> before = LoadedModules();
  const HMODULE library = ::LoadLibraryW(path.c_str());
  if (library == nullptr) return false;
  for (HMODULE module : LoadedModules()) {
    if (module == library || before.count(module) != 0) continue;
    HMODULE pinned = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         reinterpret_cast<LPCWSTR>(module), &pinned);
  }
  ::FreeLibrary(library);
  return true;
}

// Loads and frees the library `cycles` times; false when a load failed.
bool Cycle(const std::wstring& path, int cycles) {
  for (int i = 0; i < cycles; ++i) {
    const HMODULE library = ::LoadLibraryW(path.c_str());
    if (library == nullptr) return false;
    if (!::FreeLibrary(library)) return false;
  }
  return true;
}

TEST(DllUnload, EveryLibraryGivesBackWhatItsRuntimeTook) {
  const std::wstring folder = fixtures::ProgramFolder();
  const int cycles = Cycles();
  for (const wchar_t* name : unload::kLibraries) {
    const std::string narrow(name, name + std::wcslen(name));
    SCOPED_TRACE(narrow);
    const std::wstring path = folder + name;
    ASSERT_TRUE(LoadOnceKeepingDependencies(path)) << "error " << ::GetLastError();
    const int before = FreeSlots();
    const uint64_t heapBefore = harness_memory::MeasureMemory().heapBytes;
    ASSERT_TRUE(Cycle(path, kFirstCycles)) << "error " << ::GetLastError();
    const int early = FreeSlots();
    if (early != before) {
      std::printf("%s: %d free slots, %d after %d loads\n", narrow.c_str(), before, early, kFirstCycles);
      ADD_FAILURE() << before - early << " slots lost in " << kFirstCycles << " loads";
      continue;
    }
    ASSERT_TRUE(Cycle(path, cycles - kFirstCycles)) << "error " << ::GetLastError();
    const int after = FreeSlots();
    const uint64_t heapAfter = harness_memory::MeasureMemory().heapBytes;
    const long long keptPerLoad =
        (static_cast<long long>(heapAfter) - static_cast<long long>(heapBefore)) / cycles;
    std::printf("%s: %d free slots, %d after %d loads; %lld heap bytes kept a load\n", narrow.c_str(), before, after,
                cycles, keptPerLoad);
    EXPECT_EQ(after, before) << "slots lost in " << cycles << " loads";
    EXPECT_LT(keptPerLoad, static_cast<long long>(kKeptPerLoad)) << "heap bytes kept a load";
  }
}

// A program that ends with a library that keeps a slot loaded: at its end
// the library's entry leaves the slot taken (the witness library, detached
// after it, reports what it found).
TEST(DllUnload, NothingIsGivenBackAtTheProcessEnd) {
  wchar_t folder[MAX_PATH] = {};
  wchar_t report[MAX_PATH] = {};
  ASSERT_NE(::GetTempPathW(MAX_PATH, folder), 0u);
  ASSERT_NE(::GetTempFileNameW(folder, L"tls", 0, report), 0u);
  std::wstring command = L"\"" + fixtures::ProgramFolder() + L"tls_slot_process_end.exe\" \"" + report + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process))
      << "error " << ::GetLastError();
  ::CloseHandle(process.hThread);
  const DWORD waited = ::WaitForSingleObject(process.hProcess, 30000);
  DWORD code = STILL_ACTIVE;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hProcess);
  ASSERT_EQ(waited, WAIT_OBJECT_0) << "the program did not end";
  EXPECT_EQ(code, 0u);
  char text[16] = {};
  DWORD got = 0;
  HANDLE file = ::CreateFileW(report, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ::ReadFile(file, text, sizeof(text) - 1, &got, nullptr);
  ::CloseHandle(file);
  ::DeleteFileW(report);
  EXPECT_STREQ(text, "kept") << "the slot at the process's end";
}

}  // namespace
