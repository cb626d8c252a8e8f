// The standard fixture profile (testing/fixtures/selection_tables) written
// as a temporary resource library, the one most jobs through chromel use.
#pragma once

#include "testing/harness/chromel/temp_resource_library.h"

namespace caller {

class StandardProfileLibrary : public TempResourceLibrary {
 public:
  StandardProfileLibrary();
};

}  // namespace caller
