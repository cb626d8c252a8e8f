// What the pass output stage is built from: the job's parts it talks to, the
// job description and the print-mode values it reads.
#pragma once

#include <cstdint>

#include "render/backend/raster/pass_calls.h"
#include "render/backend/records/job_records.h"

namespace chromel {

class BandGeometry;
class OutputBuffer;

// The print-mode values of the job's settings that steer the pass library.
struct PassModeValues {
  bool modeFlag60 = false;     // the pass mode of flags1 bit 0 with value 11001 of 0
  bool modeWord1Bit11 = false;
  bool modeWord3Bit0 = false;
  int32_t value10001 = 0;      // handed to FvInit2 as it stands
  bool value10005Set = false;
  bool value11018Set = false;
  bool value11022Set = false;
  int32_t horizontalBaseFactor = -1;  // print-mode value 11026
  int32_t leadIn = 0;          // page lines sent blank at the top of each page
};

struct WeaveStageParams {
  PassCalls calls;
  const BandGeometry* geometry = nullptr;
  OutputBuffer* output = nullptr;
  // The first resource module: the pass library finds its tables there.
  const void* resourceModule = nullptr;
  // Read during construction only.
  const JobDesc* desc = nullptr;
  PassModeValues mode;
  void* extensionWorkBlock = nullptr;  // 28 bytes, or null without extension
};

}  // namespace chromel
