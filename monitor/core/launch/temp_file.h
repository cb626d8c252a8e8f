// A temporary file that callers fill with one write: a fresh name (prefix
// "K_S") for every write; the file stays after the object is reset unless it
// was deleted.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/win32/unique_handle.h"

namespace pellark {

// The prefix of the temporary files this system writes for its programs.
constexpr wchar_t kTempFilePrefix[] = L"K_S";

class TempFile {
 public:
  TempFile() = default;
  ~TempFile() { Reset(); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Makes a new file and writes `size` bytes once; a failed write deletes
  // it. FALSE at once for null data, zero size or a null out pointer.
  BOOL Write(const void* data, DWORD size, DWORD* written);
  // Closes and resets, then names a new temporary file (which the system
  // creates empty). 1 on success.
  int CreateName();
  // Closes the handle and deletes the file when it exists; 1 on success.
  int Delete();
  // Closes the handle, forgets the name and frees the memory block.
  void Reset();
  // Reads a whole file (shared read access, existing files only) into its
  // size + 2 zeroed bytes. 1 with the contents; 0 (contents empty) when it
  // cannot be opened, sized or read whole, or holds more than `maxBytes`.
  static int Read(const std::wstring& path, uint32_t maxBytes, std::vector<uint8_t>& contents);

  const std::wstring& FileName() const { return fileName_; }
  // A block the caller may keep with the file; freed by Reset.
  void KeepBlock(HGLOBAL block, SIZE_T size) {
    block_.reset(block);
    blockSize_ = size;
  }

 private:
  common::UniqueFile file_;
  std::wstring fileName_;
  common::UniqueGlobal block_;
  SIZE_T blockSize_ = 0;
};

}  // namespace pellark
