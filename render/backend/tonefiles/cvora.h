// The user's tone curve and calibration for one page stage. A page may name
// a registry key under HKEY_LOCAL_MACHINE:
//
//   "Flag"   4-byte integer: bit 0 a tone curve is present, bit 1 a calibration
//   "TonFN"  text, at most 259 characters: full path of the tone-curve file
//   "CalFN"  text, at most 259 characters: full path of the calibration file
//
// CVORA reads the key once, loads the files it names whole and keeps them,
// each with its size, as common::FileItemData records that the stage hands
// to the halftone library (items 256 and 544). A file name that cannot be
// read from the key, or a file that cannot be read, is shown to the user
// (ShowCalibrationError: 101 for the tone curve, 1 for the calibration);
// every other failure is silent.
#pragma once

#include <cstdint>

#include "common/file_item_data.h"

namespace chromel {

enum class ToneFileKind : int32_t { kToneCurve = 1, kCalibration = 2 };

class CVORA {
 public:
  CVORA() = default;
  CVORA(const CVORA&) = delete;
  CVORA& operator=(const CVORA&) = delete;
  virtual ~CVORA() { Release(); }

  // 0 when already loaded or `keyPath` is null (nothing is read); otherwise
  // reads the tone curve, then the calibration, keeps what could be read
  // and returns 1.
  int32_t Load(const char* keyPath);

  // Frees both files; a later Load reads them again.
  void Release();

  bool loaded() const { return loaded_; }
  // Null when the page has no such file or it could not be read.
  const common::FileItemData* toneCurve() const { return toneCurve_.bytes ? &toneCurve_ : nullptr; }
  const common::FileItemData* calibration() const { return calibration_.bytes ? &calibration_ : nullptr; }

  // Reads one file named under `keyPath`: a new block from the global heap
  // (free it with SvcFree) and its byte count in *size; null on failure, the
  // reason in *reason when asked. `kind` is 1 (tone curve) or 2 (calibration).
  static void* GetToneCurvePointer(const char* keyPath, int32_t kind, uint32_t* size,
                                   const char** reason = nullptr);

 private:
  bool loaded_ = false;
  common::FileItemData toneCurve_{0, nullptr};
  common::FileItemData calibration_{0, nullptr};
};

}  // namespace chromel
