// Reading a whole file into one zero-filled block of the global-heap seam,
// and the holder that keeps such a block.
#pragma once

#include <cstdint>

namespace chromel {

// The file's bytes in a new block (free it with SvcFree) and their count in
// *size; null on any failure, with the reason in *reason when asked. An empty
// file, a file larger than one read can take, or a short read all fail.
void* ReadWholeFile(const char* path, uint32_t* size = nullptr, const char** reason = nullptr);

// A data file read once and kept until released.
class FileHolder {
 public:
  FileHolder() = default;
  ~FileHolder() { Release(); }
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;

  // 0 when already loaded or path is null; else 1 with the bytes kept, or 0
  // when the file cannot be read.
  int32_t Load(const char* path);
  void Release();

  bool loaded() const { return loaded_; }
  const void* data() const { return data_; }
  uint32_t size() const { return size_; }

 private:
  bool loaded_ = false;
  void* data_ = nullptr;
  uint32_t size_ = 0;
};

}  // namespace chromel
