// A whole file read into memory, refused when it is larger than the caller
// allows: the size is asked first and every byte counted, so a file that
// grows or shrinks meanwhile, or a short read, fails instead of leaving a
// partial image.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/win32/unique_handle.h"

namespace common {

// The file's bytes followed by `zeroTail` zero bytes (room for a terminator
// its readers want). False, with `out` empty, when it does not open (shared
// reading, existing files only), holds more than `maxBytes` or is not read
// whole.
inline bool ReadFileBytes(const std::wstring& path, uint64_t maxBytes, size_t zeroTail, std::vector<uint8_t>& out,
                          DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
  out.clear();
  if (path.empty()) return false;
  common::UniqueFile file(
      ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, attributes, nullptr));
  if (!file) return false;
  LARGE_INTEGER size = {};
  if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 || static_cast<uint64_t>(size.QuadPart) > maxBytes ||
      static_cast<uint64_t>(size.QuadPart) > SIZE_MAX - zeroTail) {
    return false;
  }
  const size_t length = static_cast<size_t>(size.QuadPart);
  std::vector<uint8_t> bytes(length + zeroTail, 0);
  size_t done = 0;
  while (done < length) {
    const size_t left = length - done;
    DWORD got = 0;
    const DWORD ask = left > MAXDWORD ? MAXDWORD : static_cast<DWORD>(left);
    if (!::ReadFile(file.get(), bytes.data() + done, ask, &got, nullptr) || got == 0) return false;
    done += got;
  }
  out.swap(bytes);
  return true;
}

}  // namespace common
