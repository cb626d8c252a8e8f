// A library that sees what the libraries loaded after it left at the
// process's end: detached after them (libraries are detached in the reverse
// order of their loads), it writes to a file whether the slot it watches
// was still taken when the process ended ("kept") or had been freed
// ("freed").
#include <windows.h>

namespace {

DWORD g_watched = TLS_OUT_OF_INDEXES;
wchar_t g_report[MAX_PATH] = {};

void Report(const char* text) {
  HANDLE file = ::CreateFileW(g_report, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, text, static_cast<DWORD>(::lstrlenA(text)), &written, nullptr);
  ::CloseHandle(file);
}

}  // namespace

extern "C" __declspec(dllexport) void WatchSlot(DWORD slot, const wchar_t* report) {
  g_watched = slot;
  ::lstrcpynW(g_report, report, MAX_PATH);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH && reserved != nullptr && g_watched != TLS_OUT_OF_INDEXES) {
    // Freeing a slot that is taken succeeds; one already freed is refused.
    Report(::TlsFree(g_watched) ? "kept" : "freed");
  }
  return TRUE;
}
