// Each shipped DLL, loaded, called from a thread and freed many times in one
// process, as a spooler that loads a library per job does: the process's
// heaps and private pages stay where they were. The thread library inside
// each DLL makes a record for a thread that calls (and a table and a lock
// for its records) and keeps them when the DLL is unloaded: about 0.75 KB a
// load before each DLL's entry gave back the heap that library allocates
// from. Two ways a host calls: from a thread of its own that ends before
// the library is freed, and from one that outlives the library (a host's
// long-lived thread).
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/memory/process_memory.h"

namespace {

using harness_memory::HeapSnapshot;
using harness_memory::MeasureMemory;
using harness_memory::MemoryFigures;

// The limits of what a load, a call and a free may keep, on average over
// the measured cycles: above what the heap's own bookkeeping moves between
// two walks, far below a record kept per load (some 750 bytes, 3 blocks).
constexpr double kHeapBytesPerCycle = 64;
constexpr double kHeapBlocksPerCycle = 0.1;
// Private pages: a heap of the DLL's left behind per load would commit at
// least a 4 KB page a cycle; a heap of the process that grows by one 64 KB
// region while the cycles run shows as 1.6 KB a cycle.
constexpr double kPrivateBytesPerCycle = 2048;
// Cycles before the first measure (what the first loads set up once in the
// process), and measured.
constexpr int kWarmCycles = 4;
constexpr int kMeasuredCycles = 40;


// One shipped DLL and a call of it as a host makes one, arguments its
// export refuses at once.
struct Library {
  const wchar_t* file;
  const char* call;
  std::function<void(HMODULE)> run;
};

template <typename Fn>
Fn Export(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

const Library kLibraries[] = {
    {L"chromel.dll", "InitJob with no job description",
     [](HMODULE m) {
       void* job = nullptr;
       if (auto f = Export<int32_t(WINAPI*)(void**, const void*, const void*)>(m, "InitJob")) f(&job, nullptr, nullptr);
     }},
    {L"dithra.dll", "NvhtWorkSize of no handle",
     [](HMODULE m) {
       if (auto f = Export<uint64_t(WINAPI*)(uint64_t)>(m, "NvhtWorkSize")) f(0);
     }},
    {L"weftrun.dll", "FV_MemSize with no environment",
     [](HMODULE m) {
       using Fn = int32_t(WINAPI*)(int32_t, uint16_t, uint16_t, int32_t, uint32_t, int32_t, const void*, const void*,
                                   void*);
       if (auto f = Export<Fn>(m, "FV_MemSize")) f(0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr);
     }},
    {L"pellark.dll", "PrGetInkName of no printer",
     [](HMODULE m) {
       if (auto f = Export<int32_t(__cdecl*)(const wchar_t*, uint32_t, wchar_t*, uint32_t*)>(m, "PrGetInkName")) {
         f(nullptr, 0, nullptr, nullptr);
       }
     }},
    {L"ferrox.dll", "PrGetInkName of a printer that does not exist",
     [](HMODULE m) {
       if (auto f = Export<int32_t(__cdecl*)(const wchar_t*, uint32_t, wchar_t*, uint32_t*)>(m, "PrGetInkName")) {
         wchar_t name[32] = {};
         uint32_t chars = 32;
         f(L"no such printer", 1, name, &chars);
       }
     }},
    {L"vistrel.dll", "an ink meter window made and destroyed",
     [](HMODULE m) {
       HWND window = ::CreateWindowExA(0, "NVInkMeterLIB", "", WS_POPUP, 0, 0, 40, 40, nullptr, nullptr, m, nullptr);
       if (window) ::DestroyWindow(window);
     }},
    {L"vistrelb.dll", "an ink meter window made and destroyed",
     [](HMODULE m) {
       HWND window = ::CreateWindowExA(0, "NVInkMeterLIB", "", WS_POPUP, 0, 0, 40, 40, nullptr, nullptr, m, nullptr);
       if (window) ::DestroyWindow(window);
     }},
};

std::set<HMODULE> LoadedModules() {
  std::vector<HMODULE> modules(1024);
  DWORD bytes = 0;
  ::EnumProcessModules(::GetCurrentProcess(), modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)),
                       &bytes);
  modules.resize(std::min<size_t>(bytes / sizeof(HMODULE), modules.size()));
  return {modules.begin(), modules.end()};
}

// The system libraries a library brings in stay loaded for the process, as
// they are in any host that prints: what their own first loads keep is
// theirs.
void PinNewModules(const std::set<HMODULE>& before, HMODULE except) {
  for (HMODULE module : LoadedModules()) {
    if (module == except || before.count(module) != 0) continue;
    HMODULE pinned = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         reinterpret_cast<LPCWSTR>(module), &pinned);
  }
}

// A thread that makes the call and then, until it is let go, waits.
class CallingThread {
 public:
  CallingThread(const Library& library, HMODULE module) : library_(library), module_(module) {
    done_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    go_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = ::CreateThread(nullptr, 0, &CallingThread::Main, this, 0, nullptr);
  }
  ~CallingThread() {
    End();
    ::CloseHandle(done_);
    ::CloseHandle(go_);
  }
  bool started() const { return thread_ != nullptr; }
  void WaitForCall() { ::WaitForSingleObject(done_, INFINITE); }
  void End() {
    if (!thread_) return;
    ::SetEvent(go_);
    ::WaitForSingleObject(thread_, INFINITE);
    ::CloseHandle(thread_);
    thread_ = nullptr;
  }

 private:
  static DWORD WINAPI Main(void* self) {
    auto* me = static_cast<CallingThread*>(self);
    me->library_.run(me->module_);
    ::SetEvent(me->done_);
    ::WaitForSingleObject(me->go_, INFINITE);
    return 0;
  }
  const Library& library_;
  HMODULE module_;
  HANDLE done_ = nullptr;
  HANDLE go_ = nullptr;
  HANDLE thread_ = nullptr;
};

enum class Caller { kEndsBeforeTheFree, kOutlivesTheLibrary };

// One load, call and free; false when the library did not load.
bool Cycle(const std::wstring& path, const Library& library, Caller caller) {
  const HMODULE module = ::LoadLibraryW(path.c_str());
  if (!module) return false;
  CallingThread thread(library, module);
  if (!thread.started()) {
    ::FreeLibrary(module);
    return false;
  }
  thread.WaitForCall();
  if (caller == Caller::kEndsBeforeTheFree) thread.End();
  ::FreeLibrary(module);
  return true;  // an outliving thread ends here, after the free
}

struct CallerRow {
  const char* name;
  Caller caller;
};

TEST(DllMemory, ALoadCallAndFreeKeepsNothing) {
  const std::wstring folder = fixtures::ProgramFolder();
  const CallerRow callers[] = {{"the calling thread ends before the free", Caller::kEndsBeforeTheFree},
                               {"the calling thread outlives the library", Caller::kOutlivesTheLibrary}};
  for (const Library& library : kLibraries) {
    const std::wstring path = folder + library.file;
    const std::string file(library.file, library.file + wcslen(library.file));
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
      ADD_FAILURE() << file << " is not beside the test program";
      continue;
    }
    const std::set<HMODULE> before = LoadedModules();
    const HMODULE first = ::LoadLibraryW(path.c_str());
    ASSERT_NE(first, nullptr) << file << ": error " << ::GetLastError();
    PinNewModules(before, first);
    ::FreeLibrary(first);
    for (const CallerRow& row : callers) {
      SCOPED_TRACE(file + " (" + library.call + "), " + row.name);
      for (int i = 0; i < kWarmCycles; ++i) ASSERT_TRUE(Cycle(path, library, row.caller));
      HeapSnapshot atStart;
      HeapSnapshot atEnd;
      const MemoryFigures start = MeasureMemory();
      atStart.Take();
      for (int i = 0; i < kMeasuredCycles; ++i) ASSERT_TRUE(Cycle(path, library, row.caller));
      const MemoryFigures end = MeasureMemory();
      atEnd.Take();
      const double heapBytes = (double(end.heapBytes) - double(start.heapBytes)) / kMeasuredCycles;
      const double heapBlocks = (double(end.heapBlocks) - double(start.heapBlocks)) / kMeasuredCycles;
      const double privateBytes = (double(end.privateBytes) - double(start.privateBytes)) / kMeasuredCycles;
      std::printf("%-13s %-40s a cycle: heaps %7.1f bytes (%5.2f blocks), private %7.1f bytes\n", file.c_str(),
                  row.name, heapBytes, heapBlocks, privateBytes);
      // Whose blocks they are, when some are kept.
      if (heapBytes > kHeapBytesPerCycle || heapBlocks > kHeapBlocksPerCycle) atStart.PrintKeptSince(atEnd, stdout, 4);
      EXPECT_LE(heapBytes, kHeapBytesPerCycle) << "heap bytes kept a cycle";
      EXPECT_LE(heapBlocks, kHeapBlocksPerCycle) << "heap blocks kept a cycle";
      EXPECT_LE(privateBytes, kPrivateBytesPerCycle) << "private bytes kept a cycle";
    }
  }
}

}  // namespace
