// The four pass-library entry points that the pass output stage calls, taken
// from the job's PassBinding (or from an in-process stand-in in tests).
#pragma once

#include "render/backend/bindings/pass_library_api.h"

namespace chromel {

struct PassCalls {
  FvInit2Fn init2 = nullptr;
  FvWrite2Fn write2 = nullptr;
  FvEndFn end = nullptr;
  FvGetValueFn getValue = nullptr;
};

}  // namespace chromel
