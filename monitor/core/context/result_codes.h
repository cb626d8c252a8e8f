// The exports' result codes are part of the library's interface and are
// numbered there; the export frame reaches them through this name.
#pragma once

#include "monitor/core/api/pellark_api.h"
