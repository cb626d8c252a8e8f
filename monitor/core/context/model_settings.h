// The model settings the status windows read: the numbers of the model's
// section of the printer's profile.
#pragma once

#include <cstdint>

namespace pellark {

struct ModelSettings {
  int32_t INKCOLORNUM = 4;
  int32_t SetupUtility = 0;
  int32_t Language = 0;
  int32_t SendRScommand = 0;
  int32_t CommErrDisableTime = 0;
  int32_t MaintenanceTankNum = 0;
  int32_t InkTankViewCtrl = 0;
};

}  // namespace pellark
