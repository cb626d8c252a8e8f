// Any bytes as a status data file: the parser must neither crash nor read
// outside them, and lookups on whatever it kept must be safe.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "monitor/core/datafile/dat_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that any read past the end is caught.
  std::vector<uint8_t> copy(data, data + size);
  pellark::DatEnvironment env;
  env.driverDirectory = L"C:\\drv";
  env.systemDirectory = L"C:\\sys";
  env.os.valid = true;
  env.os.major = 6;
  pellark::DatFile file;
  file.Parse(copy.data(), copy.size(), env);
  std::wstring text;
  for (const auto& path : file.regPaths()) {
    for (const auto& entry : file.regEnters()) {
      file.FindString(path.keyPath, entry.valueName, text);
      file.FindNumber(path.keyPath, entry.valueName);
    }
  }
  return 0;
}
