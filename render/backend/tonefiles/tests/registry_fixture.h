// Registry keys and files for the tone-file tests, all removed again. The
// wine session is shared by every test program, so keys and file names
// carry the process id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chromel::testing {

// A fresh key under HKEY_LOCAL_MACHINE\SOFTWARE\ChromelTests, deleted with
// everything below it.
class ScopedMachineKey {
 public:
  explicit ScopedMachineKey(const std::string& label);
  ~ScopedMachineKey();
  ScopedMachineKey(const ScopedMachineKey&) = delete;
  ScopedMachineKey& operator=(const ScopedMachineKey&) = delete;

  const std::string& path() const { return path_; }
  void SetDword(const char* name, uint32_t value) const;
  void SetText(const char* name, const std::string& text) const;
  void SetBinary(const char* name, const std::vector<uint8_t>& bytes) const;

 private:
  std::string path_;
};

// Values under the fixed key of the calibration error texts. Removes the
// values it set, and the key's tree when the test created it.
class ScopedErrorTexts {
 public:
  ScopedErrorTexts();
  ~ScopedErrorTexts();
  ScopedErrorTexts(const ScopedErrorTexts&) = delete;
  ScopedErrorTexts& operator=(const ScopedErrorTexts&) = delete;

  void Set(const char* name, const std::string& text);

 private:
  bool createdRoot_;
  std::vector<std::string> names_;
};

// Whether the fixed key of the calibration error texts exists.
bool ErrorTextsKeyExists();

// A file in the temporary folder, deleted at the end.
class ScopedFile {
 public:
  ScopedFile(const std::string& label, const std::vector<uint8_t>& bytes);
  ~ScopedFile();
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;

  const std::string& path() const { return path_; }
  void Remove() const;

 private:
  std::string path_;
};

}  // namespace chromel::testing
