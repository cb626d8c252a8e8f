// A small program that calls pellark.dll (beside it) from a process of its
// own, for the tests that need a second process or the calling program's own
// path:
//   pellark_caller ink-status <printer>          PrGetInkStatus; exit code = its result
//   pellark_caller same-drivers <driver> <model> <mode>   PrDurvSameDrvs
// Started with "/A" or "/ASMRT" as its first argument (as PrDurvSameDrvs
// starts its caller again), it only writes its command line (UTF-16) to
// "<CALLER_LOG>.<process id>".
#include <windows.h>

#include <cstdint>
#include <string>

#include "common/win32/unique_handle.h"
#include "monitor/core/api/pellark_api.h"
#include "testing/harness/pellark/ink_status_call.h"

namespace {

int LogCommandLine() {
  wchar_t log[MAX_PATH] = {};
  const DWORD n = ::GetEnvironmentVariableW(L"CALLER_LOG", log, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 2;
  const std::wstring line = ::GetCommandLineW();
  const std::wstring path = std::wstring(log) + L"." + std::to_wstring(::GetCurrentProcessId());
  const std::wstring partial = path + L".partial";
  {
    common::UniqueFile file(
        ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return 1;
    DWORD written = 0;
    ::WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written, nullptr);
  }
  return ::MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}

std::wstring OwnFolder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring text(path, n);
  return text.substr(0, text.rfind(L'\\') + 1);
}

template <typename Fn>
Fn Bind(HMODULE dll, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(dll, name)));
}

int InkStatus(HMODULE dll, const wchar_t* printer) {
  auto call = Bind<pellark::PrGetInkStatusFn>(dll, "PrGetInkStatus");
  return call ? pellark_test::CallInkStatus(call, printer) : 3;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 2 && (std::wstring(argv[1]) == L"/A" || std::wstring(argv[1]) == L"/ASMRT")) return LogCommandLine();
  if (argc < 3) return 2;
  common::UniqueModule dll(::LoadLibraryW((OwnFolder() + L"pellark.dll").c_str()));
  if (!dll) return 4;
  const std::wstring mode = argv[1];
  if (mode == L"ink-status") return InkStatus(dll.get(), argv[2]);
  if (mode == L"same-drivers" && argc >= 5) {
    auto call = Bind<pellark::PrDurvSameDrvsFn>(dll.get(), "PrDurvSameDrvs");
    return call ? call(argv[2], argv[3], argv[4]) : 3;
  }
  return 2;
}
