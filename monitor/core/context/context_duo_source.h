// The file the process-wide binding of the bidirectional library loads: the
// "DUOAPI32" of the monitor context's current printer's driver (in its
// install folder when that exists), else "DUOAPI.DLL" from the system
// folder. Asked at each load, so the printer described last decides.
#pragma once

#include <string>

#include "monitor/core/bidi/duo_library_source.h"

namespace pellark {

class ContextDuoLibrarySource : public DuoLibrarySource {
 public:
  std::wstring ConfiguredFile() override;
  std::wstring FallbackFile() override { return L"DUOAPI.DLL"; }
};

}  // namespace pellark
