/*
 * Appends text lines to the process's one log file. Logging is off until TrayLogInit stores a
 * path, and TrayLogClose turns it off again by clearing it. TrayLog, TrayLogStr and TrayLogInt
 * convert their text to the 8-bit code page and hand it to WriteLine, which returns 0 while no
 * path is set. One mutex guards the path and the writing.
 */
#include "monitor/tray/log/tray_log.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <mutex>

#include "common/win32/unique_handle.h"

namespace quillon {

namespace {

constexpr size_t kLogPathChars = 260;

// The process's one log: its path, empty while logging is off.
struct LogState {
  std::mutex mutex;
  std::wstring path;
};

// Built at first use, so logging works even from another file's static initialisers.
LogState& State() {
  static LogState state;
  return state;
}

// The wide text in the system's 8-bit code page.
std::string Narrow(const wchar_t* text) {
  // The length -1 makes the count include the terminating null: "abc" gives 4. A count of 1 is an
  // empty text and 0 a failure; both return an empty string.
  const int n = ::WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text, -1, &out[0], n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n) - 1);
  return out;
}

int WriteLine(const std::string& body) {
  LogState& state = State();
  // Held until the file is closed, so lines from two threads cannot mix.
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.path.empty()) return 0;
  // Binary append mode writes the "\r\n" as it stands; text mode would add a second carriage
  // return.
  FILE* file = _wfopen(state.path.c_str(), L"ab");
  if (!file) return 0;
  const std::string line =
      TrayLogLinePrefix(::GetCurrentProcessId(), ::GetTickCount()) + body + "\r\n";
  const bool ok = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  // Closing flushes the buffer, so a full disk may show up only here.
  const bool closed = std::fclose(file) == 0;
  return ok && closed ? 1 : 0;
}

}  // namespace

std::wstring TrayLogDefaultPath() {
  wchar_t folder[MAX_PATH] = {};
  if (!::SHGetSpecialFolderPathW(nullptr, folder, CSIDL_COMMON_APPDATA, FALSE)) return L"C:\\kessmo.LOG";
  return std::wstring(folder) + L"\\NAVIR\\RKV3\\kessmo.LOG";
}

int TrayLogInit(const std::wstring& logPath, const wchar_t* switchValue) {
  // Comes first so that any failure below leaves logging off. It must also stay outside the lock
  // taken later, because it locks the same mutex, which is not recursive.
  TrayLogClose();
  if (logPath.empty() || logPath.size() >= kLogPathChars || !switchValue) return 0;
  HKEY raw = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\NAVIR\\RKV3", 0, KEY_READ, &raw) != ERROR_SUCCESS) return 0;
  common::UniqueKey key(raw);
  uint8_t data[4] = {};
  DWORD size = sizeof data;
  if (::RegQueryValueExW(key.get(), switchValue, nullptr, nullptr, data, &size) != ERROR_SUCCESS ||
      size != sizeof data) {
    return 0;
  }
  // Any non-zero byte switches logging on: 00 01 00 00 does, four zero bytes do not.
  if ((data[0] | data[1] | data[2] | data[3]) == 0) return 0;
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.path = logPath;
  return 1;
}

int TrayLog(const wchar_t* text) {
  if (!text) return 0;
  return WriteLine(Narrow(text));
}

int TrayLogStr(const wchar_t* name, const wchar_t* text) {
  if (!name || !text) return 0;
  return WriteLine(Narrow(name) + " : " + Narrow(text));
}

int TrayLogInt(const wchar_t* name, int value) {
  if (!name) return 0;
  return WriteLine(Narrow(name) + " : " + std::to_string(value));
}

void TrayLogClose() {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.path.clear();
}

}  // namespace quillon
