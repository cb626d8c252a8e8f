// A temporary file that callers fill with one write: a fresh name (prefix
// "K_S") for every write; the file stays after the object is reset unless it
// was deleted.
#pragma once

#include <windows.h>

#include <string>

#include "common/win32/unique_handle.h"

namespace pellark {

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
