// Compiles every record header once, so their pinned layouts are checked in
// every build even before a reader includes them.
#include "render/halftone/lut_records/lut_readers.h"
#include "render/halftone/lut_records/lut_separation.h"
