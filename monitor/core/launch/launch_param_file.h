// A parameter file for a program the status library starts: a fresh
// temporary file (prefix "K_S") written from the switches set so far.
#pragma once

#include <string>

#include "monitor/core/launch/launch_params.h"

namespace pellark {

class LaunchParamFile {
 public:
  LaunchParamFile() = default;
  virtual ~LaunchParamFile() = default;
  LaunchParamFile(const LaunchParamFile&) = delete;
  LaunchParamFile& operator=(const LaunchParamFile&) = delete;

  // Names a new temporary file, sets /P, /O and /M and writes every switch
  // set so far. 1 on success; 0 otherwise, with no file left behind.
  int Create(const std::wstring& printer, const std::wstring& port, const std::wstring& model);
  // Writes folder + name from the switches; 1 on success, 0 when the path
  // does not fit the path buffer, the file cannot be opened or written, or a
  // line is too long.
  int Write();
  // Deletes `fileName` as given when that opens, else the temporary folder's
  // file of that name; 0 when neither opens.
  int Remove(const std::wstring& fileName) const;

  LaunchParams& Params() { return params_; }
  const std::wstring& FileName() const { return fileName_; }
  const std::wstring& Folder() const { return folder_; }
  std::wstring FullPath() const { return folder_ + fileName_; }

 private:
  std::wstring folder_;    // with its trailing backslash
  std::wstring fileName_;  // within the folder
  LaunchParams params_;
};

// The temporary folder (with a trailing backslash), or ".\" when the system
// cannot name one.
std::wstring TemporaryFolder();

// The full path of `path` (relative to the current folder); empty when the
// system cannot make one.
std::wstring FullPathOf(const std::wstring& path);

// True for a file (existing or not) directly in the temporary folder whose
// name begins with the launch prefix, in any case: the only files this
// system's programs delete when a command line or a Run value names one, so
// that such a text naming any other file cannot cost the user that file.
bool IsOwnTempFile(const std::wstring& path);

// The launch file a command line names after its "/F" switch: the quoted
// text that follows it (not the quoted program before it); empty when none.
std::wstring LaunchFileOfCommandLine(const std::wstring& commandLine);

}  // namespace pellark
