/*
 * Finds and deletes the agent's command files. Both deleting functions end in
 * DeleteAgentCommandFile, which asks pellark::IsOwnTempFile before it touches the disk, so a path
 * taken from a command line or a Run value meets the same test.
 */
#include "monitor/tray/entry/command_file.h"

#include <windows.h>

#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/launch/launch_param_file.h"
#include "monitor/core/launch/temp_file.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/tray/log/tray_log.h"

namespace quillon {

bool DeleteAgentCommandFile(const std::wstring& path) {
  if (!pellark::IsOwnTempFile(path)) {
    TrayLogStr(L"Not a command file, kept", path.c_str());
    return false;
  }
  return ::DeleteFileW(path.c_str()) != FALSE;
}

bool OpensForReading(const std::wstring& path) {
  if (path.empty()) return false;
  // The handle closes on return, so the answer holds only for this moment. A folder does not open
  // this way, whereas PathExists accepts one.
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
  // The limit is given in bytes, hence the factor. A missing value reads as an empty text.
  const std::wstring text = key.QueryString(valueName, L"", pellark::kPathBufferChars * sizeof(wchar_t));
  const std::wstring path = pellark::LaunchFileOfCommandLine(text);
  if (path.empty()) return 0;
  TrayLogStr(L"Path", path.c_str());
  if (!PathExists(path)) return 0;
  // Only the file goes; the Run value stays, since the key was opened for reading.
  return DeleteAgentCommandFile(path) ? 1 : 0;
}

}  // namespace quillon
