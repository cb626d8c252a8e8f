/*
 * Finds a tone-curve or calibration file through a registry key, reads it whole and keeps the
 * block until release. Load calls GetToneCurvePointer once for each kind, and Keep turns each
 * result into a record with a size. One file's failure does not stop the other from loading. The
 * kept blocks belong to the object and go back through SvcFree.
 */
#include "render/backend/tonefiles/cvora.h"

#include <windows.h>

#include <cstring>

#include "common/win32/unique_handle.h"
#include "render/backend/bindings/read_whole_file.h"
#include "render/backend/bindings/service_table.h"
#include "render/backend/tonefiles/calibration_error.h"

namespace chromel {
namespace {

constexpr DWORD kFileNameBytes = MAX_PATH;  // 259 characters and the zero

// The reasons are string literals, so the caller may keep the pointer and must not free it.
void* Fail(const char* what, const char** reason) {
  if (reason) *reason = what;
  return nullptr;
}

// A failed read gives size 0 whatever the size variable holds.
common::FileItemData Keep(void* block, uint32_t size) {
  if (!block) return {0, nullptr};
  return {size, static_cast<const uint8_t*>(block)};
}

// Clearing the record makes the accessors return null and keeps a second call from freeing the
// block again.
void FreeKept(common::FileItemData& file) {
  if (file.bytes) SvcFree(const_cast<uint8_t*>(file.bytes));
  file = {0, nullptr};
}

}  // namespace

void* CVORA::GetToneCurvePointer(const char* keyPath, int32_t kind, uint32_t* size, const char** reason) {
  if (size) *size = 0;
  if (!keyPath) return Fail("no registry key", reason);
  DWORD bit = 0;
  const char* valueName = nullptr;
  int32_t errorCode = 0;
  switch (static_cast<ToneFileKind>(kind)) {
    case ToneFileKind::kToneCurve:
      bit = 0x1;
      valueName = "TonFN";
      errorCode = kToneCurveErrorCode;
      break;
    case ToneFileKind::kCalibration:
      bit = 0x2;
      valueName = "CalFN";
      errorCode = kCalibrationErrorCode;
      break;
    default:
      return Fail("unknown kind", reason);
  }

  common::UniqueKey key;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, key.put()) != ERROR_SUCCESS) {
    return Fail("failed to open or invalid registry", reason);
  }
  // Starts at 0 because a stored value shorter than 4 bytes fills only part of it. A longer one
  // makes the query fail.
  DWORD flag = 0;
  DWORD flagBytes = sizeof(flag);
  if (::RegQueryValueExA(key.get(), "Flag", nullptr, nullptr, reinterpret_cast<BYTE*>(&flag), &flagBytes) !=
      ERROR_SUCCESS) {
    return Fail("failed to query value flag or invalid registry", reason);
  }
  // Tested before the name is read, so a leftover file name whose bit is clear is ignored without
  // a message.
  if ((flag & bit) == 0) return Fail("target bit is not used", reason);

  char fileName[kFileNameBytes] = {};
  DWORD nameBytes = sizeof(fileName);
  if (::RegQueryValueExA(key.get(), valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(fileName), &nameBytes) !=
      ERROR_SUCCESS) {
    ShowCalibrationError(errorCode);
    return Fail("failed to query value flag subkey", reason);
  }
  // A stored value of exactly 260 bytes without a zero is read successfully, so only this check
  // keeps the file read from running past the buffer.
  if (!std::memchr(fileName, '\0', sizeof(fileName))) {
    return Fail("szFlagSubKeyValue is not NULL terminated.", reason);
  }
  key.reset();

  void* block = ReadWholeFile(fileName, size, reason);
  if (!block) ShowCalibrationError(errorCode);
  return block;
}

int32_t CVORA::Load(const char* keyPath) {
  if (loaded_ || !keyPath) return 0;
  uint32_t size = 0;
  void* toneCurve = GetToneCurvePointer(keyPath, static_cast<int32_t>(ToneFileKind::kToneCurve), &size);
  toneCurve_ = Keep(toneCurve, size);
  void* calibration = GetToneCurvePointer(keyPath, static_cast<int32_t>(ToneFileKind::kCalibration), &size);
  calibration_ = Keep(calibration, size);
  // Set even when neither file could be read, so a repeated Load does not show the same messages
  // again before a Release.
  loaded_ = true;
  return 1;
}

void CVORA::Release() {
  if (!loaded_) return;
  FreeKept(toneCurve_);
  FreeKept(calibration_);
  loaded_ = false;
}

}  // namespace chromel
