/*
 * Decides whether a window handle read from the shared table may be handed to a caller.
 * IsProjectWindow tests in turn that the window is live, that its class fits the kind, and that
 * its process fits, by program file for kind 3 and otherwise by loaded modules. The module test
 * tries names before file bytes and answers yes where it cannot look. No result is kept between
 * calls.
 */
#include "monitor/core/window_table/window_owner.h"

#include <tlhelp32.h>

#include <cstring>
#include <vector>

#include "common/win32/same_text.h"
#include "common/win32/unique_handle.h"

namespace pellark {
namespace {

std::wstring BaseName(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// True when both files can be read and hold the same bytes.
bool SameFileContent(const std::wstring& a, const std::wstring& b) {
  // Full sharing, because an open that denied an access some other holder of the file already has
  // would fail.
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  common::UniqueFile first(::CreateFileW(a.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
  common::UniqueFile second(::CreateFileW(b.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
  LARGE_INTEGER firstSize = {}, secondSize = {};
  // Sizes settle most cases without reading. A file that cannot be opened counts as different; two
  // empty files skip the loop and count as equal.
  if (!first || !second || !::GetFileSizeEx(first.get(), &firstSize) || !::GetFileSizeEx(second.get(), &secondSize) ||
      firstSize.QuadPart != secondSize.QuadPart) {
    return false;
  }
  std::vector<char> x(64 * 1024), y(64 * 1024);
  for (LONGLONG left = firstSize.QuadPart; left > 0;) {
    // The last block may be shorter: 150000 bytes are read as 65536, 65536 and 18928.
    const DWORD want = static_cast<DWORD>(left < static_cast<LONGLONG>(x.size()) ? left : x.size());
    DWORD gotX = 0, gotY = 0;
    if (!::ReadFile(first.get(), x.data(), want, &gotX, nullptr) ||
        !::ReadFile(second.get(), y.data(), want, &gotY, nullptr) || gotX != want || gotY != want ||
        std::memcmp(x.data(), y.data(), want) != 0) {
      return false;
    }
    left -= want;
  }
  return true;
}

bool ProcessImageIs(DWORD processId, const std::wstring& fileName) {
  common::UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return false;
  wchar_t path[MAX_PATH] = {};
  // Goes in as the buffer's size in characters and comes back as the path's length without
  // terminator.
  DWORD size = MAX_PATH;
  if (!::QueryFullProcessImageNameW(process.get(), 0, path, &size)) return false;
  return common::SameText(BaseName(std::wstring(path, size)), fileName);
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

bool HasKindClass(HWND window, int kind) {
  const std::wstring expected = ExpectedWindowClass(kind);
  wchar_t className[64] = {};
  const int n = ::GetClassNameW(window, className, 64);
  // An unknown kind has to stop here: kind 7 is also "not 3" and would pass the extra-bytes test
  // below with any dialog.
  if (expected.empty() || n <= 0) return false;
  if (expected == std::wstring(className, static_cast<size_t>(n))) return true;
  // The status window and the preferences dialog are dialogs; a template may
  // name a class of its own, which a dialog needs the dialog's extra bytes for.
  return kind != 3 && ::GetClassLongPtrW(window, GCL_CBWNDEXTRA) >= DLGWINDOWEXTRA;
}

std::wstring OwnModulePath() {
  HMODULE self = nullptr;
  // Looking up by an address inside this code finds the library itself, where a null module name
  // would give the host program. The reference count is unchanged, so nothing has to be freed.
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&OwnModulePath), &self)) {
    return std::wstring();
  }
  wchar_t path[MAX_PATH] = {};
  const DWORD n = ::GetModuleFileNameW(self, path, MAX_PATH);
  // A result of MAX_PATH means the path was cut off, and a cut path would name another file.
  if (n == 0 || n >= MAX_PATH) return std::wstring();
  return std::wstring(path, n);
}

std::wstring OwnModuleName() { return BaseName(OwnModulePath()); }

bool ProcessHasModule(DWORD processId, const std::wstring& moduleName) {
  if (moduleName.empty()) return false;
  common::UniqueFile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, processId));
  // Here a process that cannot be listed gives false, the opposite of ProcessMayHostOwnModule.
  if (!snapshot) return false;
  MODULEENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Module32FirstW(snapshot.get(), &entry); more; more = ::Module32NextW(snapshot.get(), &entry)) {
    entry.szModule[MAX_MODULE_NAME32] = L'\0';
    if (common::SameText(entry.szModule, moduleName)) return true;
  }
  return false;
}

bool ProcessMayHostOwnModule(DWORD processId) {
  const std::wstring ownPath = OwnModulePath();
  if (ownPath.empty()) return true;
  const std::wstring ownName = BaseName(ownPath);
  common::UniqueFile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, processId));
  if (!snapshot) return true;  // an elevated process, say: not to be looked into
  MODULEENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  BOOL more = ::Module32FirstW(snapshot.get(), &entry);
  if (!more) return true;
  for (; more; more = ::Module32NextW(snapshot.get(), &entry)) {
    entry.szModule[MAX_MODULE_NAME32] = L'\0';
    entry.szExePath[MAX_PATH - 1] = L'\0';
    // The name is compared first because the content test opens two files for each module.
    if (common::SameText(entry.szModule, ownName)) return true;
    // A copy of this library under another file name (the per-model one).
    if (SameFileContent(entry.szExePath, ownPath)) return true;
  }
  return false;
}

bool IsProjectWindow(HWND window, int kind) {
  if (!window || !::IsWindow(window) || !HasKindClass(window, kind)) return false;
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  if (processId == 0) return false;
  // A kind 3 window of another program is not refused here; it still goes through the module test.
  if (kind == 3 && ProcessImageIs(processId, kTrayAgentProgram)) return true;
  return ProcessMayHostOwnModule(processId);
}

}  // namespace pellark
