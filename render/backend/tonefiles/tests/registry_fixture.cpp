/*
 * Creates registry keys, error texts and files for the tests and removes them when the objects go
 * out of scope. Machine keys and files get unique names, while error texts must go under the fixed
 * key that ShowCalibrationError reads. That key may already exist, so ScopedErrorTexts records
 * what it added and cleans up accordingly. The tests need the right to write under
 * HKEY_LOCAL_MACHINE.
 */
#include "render/backend/tonefiles/tests/registry_fixture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

#include "common/win32/unique_handle.h"
#include "render/backend/tonefiles/calibration_error.h"

namespace chromel::testing {
namespace {

constexpr char kTestRoot[] = "SOFTWARE\\ChromelTests";
// An ancestor of kCalibrationErrorKey; deleting it as a tree takes the error key with it.
constexpr char kErrorRoot[] = "SoftWare\\NAVIR";

// The process id separates test programs running at once and the counter separates calls within
// one: process 4120 gets 4120-1, then 4120-2.
std::string UniqueSuffix() {
  static std::atomic<int> counter{0};
  return std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter);
}

// A key that exists but cannot be opened for reading also counts as absent.
bool KeyExists(const char* path) {
  common::UniqueKey key;
  return ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

// Creates the key if needed and otherwise opens it. A failed ASSERT leaves only this function; the
// calling test goes on, marked as failed.
void SetValue(const std::string& path, const char* name, DWORD type, const void* data, size_t size) {
  common::UniqueKey key;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(),
                              nullptr),
            ERROR_SUCCESS)
      << path;
  ASSERT_EQ(::RegSetValueExA(key.get(), name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size)),
            ERROR_SUCCESS)
      << name;
}

}  // namespace

ScopedMachineKey::ScopedMachineKey(const std::string& label)
    : path_(std::string(kTestRoot) + "\\" + label + "-" + UniqueSuffix()) {
  common::UniqueKey key;
  EXPECT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(),
                              nullptr),
            ERROR_SUCCESS);
}

ScopedMachineKey::~ScopedMachineKey() { ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, path_.c_str()); }

void ScopedMachineKey::SetDword(const char* name, uint32_t value) const {
  const DWORD v = value;
  SetValue(path_, name, REG_DWORD, &v, sizeof(v));
}

void ScopedMachineKey::SetText(const char* name, const std::string& text) const {
  // Counts the zero as well: "abc" is stored as 4 bytes.
  SetValue(path_, name, REG_SZ, text.c_str(), text.size() + 1);
}

void ScopedMachineKey::SetBinary(const char* name, const std::vector<uint8_t>& bytes) const {
  SetValue(path_, name, REG_BINARY, bytes.data(), bytes.size());
}

bool ErrorTextsKeyExists() { return KeyExists(kCalibrationErrorKey); }

// The root is looked up in the initializer, before the body creates the key; afterwards it would
// always be found.
ScopedErrorTexts::ScopedErrorTexts() : createdRoot_(!KeyExists(kErrorRoot)) {
  common::UniqueKey key;
  EXPECT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kCalibrationErrorKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              key.put(), nullptr),
            ERROR_SUCCESS);
}

ScopedErrorTexts::~ScopedErrorTexts() {
  // The whole tree goes only if it was absent at the start; otherwise just the values named in Set
  // are deleted and the rest stays.
  if (createdRoot_) {
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kErrorRoot);
    return;
  }
  common::UniqueKey key;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCalibrationErrorKey, 0, KEY_SET_VALUE, key.put()) != ERROR_SUCCESS) return;
  for (const std::string& name : names_) ::RegDeleteValueA(key.get(), name.c_str());
}

void ScopedErrorTexts::Set(const char* name, const std::string& text) {
  names_.emplace_back(name);
  SetValue(kCalibrationErrorKey, name, REG_SZ, text.c_str(), text.size() + 1);
}

ScopedFile::ScopedFile(const std::string& label, const std::vector<uint8_t>& bytes) {
  char folder[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathA(sizeof(folder), folder);
  EXPECT_GT(length, 0u);
  path_ = std::string(folder) + "chromel-" + label + "-" + UniqueSuffix() + ".bin";
  FILE* file = std::fopen(path_.c_str(), "wb");
  EXPECT_NE(file, nullptr) << path_;
  if (!file) return;
  // Skipped for an empty file, since an empty vector's data may be null; opening the file has
  // already created it with no bytes.
  if (!bytes.empty()) {
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  }
  std::fclose(file);
}

ScopedFile::~ScopedFile() { Remove(); }

// The result is ignored, so a test may remove the file early and the destructor's second call does
// no harm.
void ScopedFile::Remove() const { ::DeleteFileA(path_.c_str()); }

}  // namespace chromel::testing
