/*
 * Answers single registry-style queries from a status data file, chosen by printer or by driver
 * name. Each call loads and parses into its own DatFile and drops it afterwards, so nothing is
 * cached and repeated queries read the file again. An empty argument ends the call before the
 * spooler is asked.
 */
#include "monitor/core/datafile/dat_reader.h"

#include "monitor/core/datafile/dat_file.h"

namespace pellark {
namespace {

bool AnyEmpty(const std::wstring& a, const std::wstring& b, const std::wstring& c) {
  return a.empty() || b.empty() || c.empty();
}

}  // namespace

std::wstring CDatReader::GetPrivateRegString(const std::wstring& printerName, const std::wstring& keyPath,
                                             const std::wstring& valueName) const {
  std::wstring text;
  if (AnyEmpty(printerName, keyPath, valueName)) return text;
  DatFile file;
  // The result of FindString can be ignored, because it leaves `text` empty when it fails.
  if (file.Load(printerName) == 1) file.FindString(keyPath, valueName, text);
  return text;
}

int32_t CDatReader::GetPrivateRegDword(const std::wstring& printerName, const std::wstring& keyPath,
                                       const std::wstring& valueName) const {
  if (AnyEmpty(printerName, keyPath, valueName)) return -1;
  DatFile file;
  // A failed load and a missing or textual value all come back as -1.
  return file.Load(printerName) == 1 ? file.FindNumber(keyPath, valueName) : -1;
}

std::wstring CDatReader::GetPrivateRegStringByDriver(const std::wstring& driverName, const std::wstring& keyPath,
                                                     const std::wstring& valueName) const {
  std::wstring text;
  if (AnyEmpty(driverName, keyPath, valueName)) return text;
  DatFile file;
  // Differs from the printer variant only in how the file is located.
  if (file.LoadByDriver(driverName) == 1) file.FindString(keyPath, valueName, text);
  return text;
}

int32_t CDatReader::GetPrivateRegDwordByDriver(const std::wstring& driverName, const std::wstring& keyPath,
                                               const std::wstring& valueName) const {
  if (AnyEmpty(driverName, keyPath, valueName)) return -1;
  DatFile file;
  return file.LoadByDriver(driverName) == 1 ? file.FindNumber(keyPath, valueName) : -1;
}

}  // namespace pellark
