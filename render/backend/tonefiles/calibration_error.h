// Tells the user that a tone-curve or calibration file could not be used,
// with the text that the installation keeps in the registry for the code.
#pragma once

#include <cstdint>

namespace chromel {

// Under HKEY_LOCAL_MACHINE: one text value per code, named "E%04d".
constexpr char kCalibrationErrorKey[] = "SoftWare\\NAVIR\\Printer\\QDH\\ErrorCode";

enum : int32_t {
  kToneCurveErrorCode = 101,
  kCalibrationErrorCode = 1,
};

// Shows the code's text in an owner-less message box with the system's
// default caption. Shows nothing when the key or the value is missing, the
// value is longer than 255 bytes, or the code needs more than five
// characters in the value name.
void ShowCalibrationError(int32_t code);

}  // namespace chromel
