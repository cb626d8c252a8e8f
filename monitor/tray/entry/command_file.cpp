#include "monitor/tray/entry/command_file.h"

#include <windows.h>

#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/launch/launch_param_file.h"
#include "monitor/core/launch/temp_file.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/tray/app/log/tray_log.h"

namespace quillon {

namespace {

bool SameText(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

}  // namespace

std::wstring FullPathOf(const std::wstring& path) {
  if (path.empty()) return std::wstring();
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::wstring();
  std::vector<wchar_t> buffer(static_cast<size_t>(needed) + 1, L'\0');
  const DWORD n = ::GetFullPathNameW(path.c_str(), needed + 1, buffer.data(), nullptr);
  if (n == 0 || n > needed) return std::wstring();
  return std::wstring(buffer.data(), n);
}

bool IsAgentCommandFile(const std::wstring& path) {
  const std::wstring full = FullPathOf(path);
  const std::wstring temp = FullPathOf(pellark::TemporaryFolder());
  if (full.empty() || temp.empty() || full.size() <= temp.size()) return false;
  const std::wstring folder = full.substr(0, full.rfind(L'\\') + 1);
  if (!SameText(folder, temp)) return false;
  const std::wstring name = full.substr(folder.size());
  const std::wstring prefix = pellark::kTempFilePrefix;
  return name.size() > prefix.size() && SameText(name.substr(0, prefix.size()), prefix);
}

bool DeleteAgentCommandFile(const std::wstring& path) {
  if (!IsAgentCommandFile(path)) {
    TrayLogStr(L"Not a command file, kept", path.c_str());
    return false;
  }
  return ::DeleteFileW(path.c_str()) != FALSE;
}

bool OpensForReading(const std::wstring& path) {
  if (path.empty()) return false;
  common::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(file);
}

bool PathExists(const std::wstring& path) {
  return !path.empty() && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

int DeleteRunValueCommandFile(HKEY root, const wchar_t* keyPath, const wchar_t* valueName) {
  TrayLog(L"CTrayIconApp::DelOldIconRegFile : start");
  pellark::CRegistryKey key(root, keyPath, false, KEY_READ);
  if (!key.IsOpen()) return 0;
  const std::wstring text = key.QueryString(valueName, L"", pellark::kPathBufferChars * sizeof(wchar_t));
  const size_t flag = text.find(L"/F");
  if (flag == std::wstring::npos) return 0;
  const size_t open = text.find(L'"', flag);
  if (open == std::wstring::npos) return 0;
  const size_t close = text.find(L'"', open + 1);
  if (close == std::wstring::npos) return 0;
  const std::wstring path = text.substr(open + 1, close - open - 1);
  TrayLogStr(L"Path", path.c_str());
  if (!PathExists(path)) return 0;
  return DeleteAgentCommandFile(path) ? 1 : 0;
}

}  // namespace quillon
