/*
 * Writes launch parameters to a fresh file in the temporary folder, and finds, recognises and
 * deletes such files. Create obtains the name, stores folder and name apart, sets three switches
 * and leaves the writing to Write. Write returns 0 until a name is stored; later calls replace the
 * contents with the current switches. The free functions take a file name from a command line and
 * tell whether a path is directly in the temporary folder under the launch prefix.
 */
#include "monitor/core/launch/launch_param_file.h"

#include <windows.h>

#include <vector>

#include "common/win32/same_text.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/launch/temp_file.h"

namespace pellark {
namespace {

// Shares reading, writing and deleting, so handles open elsewhere get in the way as little as
// possible. The handle closes on return, before Remove deletes.
bool Opens(const std::wstring& path) {
  common::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(file);
}

}  // namespace

std::wstring FullPathOf(const std::wstring& path) {
  if (path.empty()) return std::wstring();
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::wstring();
  std::vector<wchar_t> buffer(static_cast<size_t>(needed) + 1, L'\0');
  const DWORD n = ::GetFullPathNameW(path.c_str(), needed + 1, buffer.data(), nullptr);
  // The first call counts the terminator, the second does not: "C:\a" gives 5, then 4. A larger
  // result means the path grew in between and the buffer was not filled.
  if (n == 0 || n > needed) return std::wstring();
  return std::wstring(buffer.data(), n);
}

bool IsOwnTempFile(const std::wstring& path) {
  const std::wstring full = FullPathOf(path);
  const std::wstring temp = FullPathOf(TemporaryFolder());
  if (full.empty() || temp.empty() || full.size() <= temp.size()) return false;
  const std::wstring folder = full.substr(0, full.rfind(L'\\') + 1);
  if (!common::SameText(folder, temp)) return false;
  const std::wstring name = full.substr(folder.size());
  const std::wstring prefix = kTempFilePrefix;
  return name.size() > prefix.size() && common::SameText(name.substr(0, prefix.size()), prefix);
}

std::wstring LaunchFileOfCommandLine(const std::wstring& commandLine) {
  const size_t flag = commandLine.find(L"/F");
  if (flag == std::wstring::npos) return std::wstring();
  // Searching from the switch skips the quotes around the program: "C:\p.exe" /FU "C:\T\K_S1.tmp"
  // yields C:\T\K_S1.tmp.
  const size_t open = commandLine.find(L'"', flag);
  if (open == std::wstring::npos) return std::wstring();
  const size_t close = commandLine.find(L'"', open + 1);
  if (close == std::wstring::npos) return std::wstring();
  return commandLine.substr(open + 1, close - open - 1);
}

std::wstring TemporaryFolder() {
  wchar_t folder[kPathBufferChars] = {};
  const DWORD n = ::GetTempPathW(kPathBufferChars, folder);
  // When the buffer is too small, the result is the size needed, hence the upper check.
  if (n == 0 || n >= kPathBufferChars) return L".\\";
  std::wstring path(folder, n);
  if (path.back() != L'\\') path += L'\\';
  return path;
}

int LaunchParamFile::Create(const std::wstring& printer, const std::wstring& port, const std::wstring& model) {
  folder_ = TemporaryFolder();
  wchar_t name[MAX_PATH] = {};
  // GetTempFileNameW takes a folder of at most MAX_PATH - 14 characters. With 0 as the number it
  // also creates the file, so a failed Write has to delete it.
  if (folder_.size() >= MAX_PATH - 14 || !::GetTempFileNameW(folder_.c_str(), kTempFilePrefix, 0, name)) {
    fileName_.clear();
    return 0;
  }
  const std::wstring full = name;
  const size_t slash = full.rfind(L'\\');
  fileName_ = slash == std::wstring::npos ? full : full.substr(slash + 1);
  params_.printer = printer;
  params_.port = port;
  params_.model = model;
  if (Write()) return 1;
  ::DeleteFileW(FullPath().c_str());
  return 0;
}

int LaunchParamFile::Write() {
  const std::wstring path = FullPath();
  if (fileName_.empty() || !FitsPathBuffer(path)) return 0;
  std::wstring text;
  // Formatted before the file is opened, so a line that is too long leaves earlier contents
  // untouched.
  if (!FormatLaunchParams(params_, text)) return 0;
  const std::vector<uint8_t> bytes = LaunchFileBytes(text);
  common::UniqueFile file(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return 0;
  DWORD written = 0;
  const DWORD size = static_cast<DWORD>(bytes.size());
  if (size && (!::WriteFile(file.get(), bytes.data(), size, &written, nullptr) || written != size)) return 0;
  return 1;
}

int LaunchParamFile::Remove(const std::wstring& fileName) const {
  if (fileName.empty()) return 0;
  // The name as given has priority: if it opens but cannot be deleted, the temporary folder is not
  // tried.
  if (Opens(fileName)) return ::DeleteFileW(fileName.c_str()) ? 1 : 0;
  const std::wstring inFolder = TemporaryFolder() + fileName;
  if (Opens(inFolder)) return ::DeleteFileW(inFolder.c_str()) ? 1 : 0;
  return 0;
}

}  // namespace pellark
