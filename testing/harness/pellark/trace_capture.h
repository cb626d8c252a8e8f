// Tracing into a temporary folder for one test: the trace folder and the
// tick source are replaced, tracing is on, and the lines this process wrote
// can be read back.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "common/platform/clock.h"
#include "testing/harness/pellark/test_support.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark_test {

class FolderSource : public pellark::TraceFolderSource {
 public:
  explicit FolderSource(std::wstring folder) : folder_(std::move(folder)) {}
  std::wstring CommonAppDataFolder() override { return folder_; }

 private:
  std::wstring folder_;
};

class TraceCapture {
 public:
  // `createLogFolder`: whether "NAVIR\RKV3" exists below the folder.
  explicit TraceCapture(bool createLogFolder = true)
      : source_(folder_.path()), folderOverride_(pellark::TraceFolderSeam(), source_),
        clockOverride_(common::ClockSeam(), clock_) {
    if (createLogFolder) {
      ::CreateDirectoryW(folder_.File(L"NAVIR").c_str(), nullptr);
      ::CreateDirectoryW(folder_.File(L"NAVIR\\RKV3").c_str(), nullptr);
    }
    pellark::SetTraceEnabled(true);
  }
  ~TraceCapture() { pellark::SetTraceEnabled(false); }

  common::FixedClock& clock() { return clock_; }
  std::wstring LogPath() const { return folder_.File(L"NAVIR\\RKV3\\RKV4.LOG"); }
  bool LogExists() const { return ::GetFileAttributesW(LogPath().c_str()) != INVALID_FILE_ATTRIBUTES; }

  // The raw file bytes.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> bytes;
    HANDLE file = ::CreateFileW(LogPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    uint8_t chunk[4096];
    DWORD got = 0;
    while (::ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got) bytes.insert(bytes.end(), chunk, chunk + got);
    ::CloseHandle(file);
    return bytes;
  }
  // The text after the byte-order mark.
  std::wstring Text() const {
    std::vector<uint8_t> b = Bytes();
    std::wstring text;
    for (size_t i = 2; i + 1 < b.size(); i += 2) text.push_back(static_cast<wchar_t>(b[i] | (b[i + 1] << 8)));
    return text;
  }
  bool Contains(const std::wstring& fragment) const { return Text().find(fragment) != std::wstring::npos; }

 private:
  TempFolder folder_;
  FolderSource source_;
  common::SeamSlot<pellark::TraceFolderSource>::Override folderOverride_;
  common::FixedClock clock_;
  common::SeamSlot<common::Clock>::Override clockOverride_;
};

}  // namespace pellark_test
