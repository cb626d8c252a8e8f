#include "monitor/core/window_table/window_owner.h"

#include <tlhelp32.h>

#include "common/win32/unique_handle.h"

namespace pellark {
namespace {

bool SameFileName(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

std::wstring BaseName(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool ProcessImageIs(DWORD processId, const std::wstring& fileName) {
  common::UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return false;
  wchar_t path[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  if (!::QueryFullProcessImageNameW(process.get(), 0, path, &size)) return false;
  return SameFileName(BaseName(std::wstring(path, size)), fileName);
}

}  // namespace

std::wstring ExpectedWindowClass(int kind) {
  switch (kind) {
    case 0:
    case 1:
    case 2: return L"#32770";
    case 3: return L"TrayIconWClass";
    default: return std::wstring();
  }
}

std::wstring OwnModuleName() {
  HMODULE self = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&OwnModuleName), &self)) {
    return std::wstring();
  }
  wchar_t path[MAX_PATH] = {};
  const DWORD n = ::GetModuleFileNameW(self, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return std::wstring();
  return BaseName(std::wstring(path, n));
}

bool ProcessHasModule(DWORD processId, const std::wstring& moduleName) {
  if (moduleName.empty()) return false;
  common::UniqueFile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, processId));
  if (!snapshot) return false;
  MODULEENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Module32FirstW(snapshot.get(), &entry); more; more = ::Module32NextW(snapshot.get(), &entry)) {
    entry.szModule[MAX_MODULE_NAME32] = L'\0';
    if (SameFileName(entry.szModule, moduleName)) return true;
  }
  return false;
}

bool IsProjectWindow(HWND window, int kind) {
  if (!window || !::IsWindow(window)) return false;
  const std::wstring expected = ExpectedWindowClass(kind);
  wchar_t className[64] = {};
  const int n = ::GetClassNameW(window, className, 64);
  if (expected.empty() || n <= 0 || expected != std::wstring(className, static_cast<size_t>(n))) return false;
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  if (processId == 0) return false;
  if (kind == 3 && ProcessImageIs(processId, kTrayAgentProgram)) return true;
  return ProcessHasModule(processId, OwnModuleName());
}

}  // namespace pellark
