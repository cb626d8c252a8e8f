#include "render/backend/tonefiles/calibration_error.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "common/win32/unique_handle.h"
#include "render/backend/bindings/message_box.h"

namespace chromel {
namespace {

constexpr size_t kValueNameChars = 6;     // "E0101" and its zero
constexpr DWORD kTextBytes = 255;         // the longest text the installation writes, zero included
constexpr size_t kTextBuffer = kTextBytes + 1;

}  // namespace

void ShowCalibrationError(int32_t code) {
  common::UniqueKey key;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCalibrationErrorKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS) return;
  char name[kValueNameChars];
  const int length = std::snprintf(name, sizeof(name), "E%04d", static_cast<int>(code));
  if (length < 0 || static_cast<size_t>(length) >= sizeof(name)) return;
  // The buffer has one byte more than the read may fill, so the text always
  // ends inside it even when the stored value lacks its zero.
  char text[kTextBuffer] = {};
  DWORD size = kTextBytes;
  if (::RegQueryValueExA(key.get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size) !=
      ERROR_SUCCESS) {
    return;
  }
  if (!std::memchr(text, '\0', sizeof(text))) return;
  key.reset();
  ShowMessage(nullptr, text);
}

}  // namespace chromel
