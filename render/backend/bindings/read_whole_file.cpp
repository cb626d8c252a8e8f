/*
 * Reads a file in one call into a block from SvcAlloc, which the caller must give back through
 * SvcFree. FileHolder owns one such block and frees it in Release.
 */
#include "render/backend/bindings/read_whole_file.h"

#include <windows.h>

#include "common/win32/unique_handle.h"
#include "render/backend/bindings/service_table.h"

namespace chromel {
namespace {

void* Fail(const char* what, const char** reason) {
  if (reason) *reason = what;
  return nullptr;
}

}  // namespace

void* ReadWholeFile(const char* path, uint32_t* size, const char** reason) {
  if (size) *size = 0;
  if (!path) return Fail("failed to open file", reason);
  common::UniqueFile file(
      ::CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return Fail("failed to open file", reason);
  LARGE_INTEGER fileSize{};
  if (!::GetFileSizeEx(file.get(), &fileSize)) return Fail("failed to get file size", reason);
  // One ReadFile moves at most a DWORD's worth of bytes, and the blocks'
  // sizes are 32-bit throughout: anything larger is refused, not truncated.
  if (fileSize.QuadPart <= 0 || fileSize.QuadPart > static_cast<LONGLONG>(MAXDWORD)) {
    return Fail("failed to allocate memory", reason);
  }
  DWORD bytes = static_cast<DWORD>(fileSize.QuadPart);
  void* block = SvcAlloc(bytes);
  if (!block) return Fail("failed to allocate memory", reason);
  DWORD read = 0;
  if (!::ReadFile(file.get(), block, bytes, &read, nullptr) || read != bytes) {
    SvcFree(block);
    return Fail("failed to read file", reason);
  }
  if (size) *size = bytes;
  return block;
}

int32_t FileHolder::Load(const char* path) {
  // A second Load returns 0 and keeps the first file's data until Release is called.
  if (loaded_ || !path) return 0;
  data_ = ReadWholeFile(path, &size_);
  if (!data_) return 0;
  loaded_ = true;
  return 1;
}

void FileHolder::Release() {
  if (loaded_) SvcFree(data_);
  data_ = nullptr;
  size_ = 0;
  loaded_ = false;
}

}  // namespace chromel
