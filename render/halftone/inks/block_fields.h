// Moved to render/halftone/support/block_fields.h; this name stays until its
// last includers have moved over.
#pragma once

#include "render/halftone/support/block_fields.h"
