// Locating and reading the status data file (Windows only).
#include <windows.h>

#include <vector>

#include "common/win32/file_bytes.h"
#include "monitor/core/datafile/dat_file.h"
#include "monitor/core/datafile/dat_file_read.h"
#include "monitor/core/datafile/dat_locator.h"

namespace pellark {
namespace {

std::wstring SystemDirectory() {
  wchar_t buffer[MAX_PATH + 1] = {};
  UINT length = ::GetSystemDirectoryW(buffer, MAX_PATH + 1);
  return length > 0 && length <= MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

int LoadFrom(DatFile& file, bool located, const StatusDataLocation& where, const OsVersion& os) {
  if (!located || where.statusDataFile.empty()) return file.Parse(nullptr, 0, DatEnvironment());
  std::vector<uint8_t> image;
  if (!ReadStatusDataFile(where.statusDataFile, image)) return file.Parse(nullptr, 0, DatEnvironment());
  DatEnvironment env;
  env.driverDirectory = where.driverDirectory;
  env.systemDirectory = SystemDirectory();
  env.os = os;
  // The image carries one zero byte behind the file's bytes; the parser
  // reads the file's bytes only.
  return file.Parse(image.data(), image.size() - 1, env);
}

}  // namespace

bool ReadStatusDataFile(const std::wstring& path, std::vector<uint8_t>& image) {
  // A status data file is a few kilobytes; anything past the cap is not one.
  // The image ends with a zero the text reader stops at; an empty file is none.
  if (common::ReadFileBytes(path, kMaxStatusDataFileBytes, 1, image) && image.size() > 1) return true;
  image.clear();
  return false;
}

int DatFile::Load(const std::wstring& printerName) {
  OsVersion os = QueryOsVersion();
  StatusDataLocation where;
  bool located = !printerName.empty() && LocateStatusDataByPrinter(printerName, os, where);
  return LoadFrom(*this, located, where, os);
}

int DatFile::LoadByDriver(const std::wstring& driverName) {
  OsVersion os = QueryOsVersion();
  StatusDataLocation where;
  bool located = !driverName.empty() && LocateStatusDataByDriver(driverName, os, where);
  return LoadFrom(*this, located, where, os);
}

}  // namespace pellark
