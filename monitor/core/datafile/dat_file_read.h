// Reading the status data file's bytes (Windows only).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pellark {

// Files larger than this are not status data files and read as unreadable.
constexpr uint64_t kMaxStatusDataFileBytes = 16u * 1024u * 1024u;

#ifdef _WIN32
// The whole file followed by one zero byte; false (and `image` empty) when it
// cannot be opened, is empty, exceeds the cap or reads short.
bool ReadStatusDataFile(const std::wstring& path, std::vector<uint8_t>& image);
#endif

}  // namespace pellark
