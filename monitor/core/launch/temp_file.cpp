/*
 * Fills a temporary file with one write and keeps only its name afterwards. Write goes through
 * CreateName, which first calls Reset, so a new write forgets the earlier file's name and frees a
 * kept block; a caller that still needs that file must copy FileName beforehand. Delete works on
 * the closed file through the kept name.
 */
#include "monitor/core/launch/temp_file.h"

#include <vector>

#include "common/win32/file_bytes.h"

namespace pellark {

void TempFile::Reset() {
  file_.reset();
  fileName_.clear();
  block_.reset();
  blockSize_ = 0;
}

int TempFile::CreateName() {
  Reset();
  wchar_t probe[1] = {};
  const DWORD length = ::GetTempPathW(1, probe);
  if (length == 0) return 0;
  std::vector<wchar_t> folder(static_cast<size_t>(length) + 1, L'\0');
  const DWORD n = ::GetTempPathW(length + 1, folder.data());
  // A result above `length` means that the folder's path grew between the two calls and no longer
  // fits the buffer.
  if (n == 0 || n > length) return 0;
  // GetTempFileNameW writes at most MAX_PATH characters: a longer folder has
  // no room for a name.
  if (n > MAX_PATH - 14) return 0;
  wchar_t name[MAX_PATH] = {};
  if (!::GetTempFileNameW(folder.data(), kTempFilePrefix, 0, name)) return 0;
  fileName_ = name;
  return 1;
}

BOOL TempFile::Write(const void* data, DWORD size, DWORD* written) {
  if (!data || size == 0 || !written) return FALSE;
  *written = 0;
  if (!CreateName()) return FALSE;
  file_.reset(::CreateFileW(fileName_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_TEMPORARY, nullptr));
  if (!file_) return FALSE;
  const BOOL ok = ::WriteFile(file_.get(), data, size, written, nullptr);
  // Closed before the delete below, which would fail while a handle without FILE_SHARE_DELETE is
  // open.
  file_.reset();
  if (!ok || *written != size) {
    ::DeleteFileW(fileName_.c_str());
    return FALSE;
  }
  return ok;
}

int TempFile::Delete() {
  file_.reset();
  if (fileName_.empty() || ::GetFileAttributesW(fileName_.c_str()) == INVALID_FILE_ATTRIBUTES) return 0;
  return ::DeleteFileW(fileName_.c_str()) ? 1 : 0;
}

int TempFile::Read(const std::wstring& path, uint32_t maxBytes, std::vector<uint8_t>& contents) {
  return common::ReadFileBytes(path, maxBytes, 2, contents, FILE_ATTRIBUTE_TEMPORARY) ? 1 : 0;
}

}  // namespace pellark
