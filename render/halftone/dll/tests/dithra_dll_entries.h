// dithra.dll loaded from the test program's folder, its entries bound by
// ordinal as the colour back end binds them.
#pragma once

#include <windows.h>

#include "common/win32/unique_handle.h"
#include "render/halftone/api/halftone_library_api.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"

namespace dithra_test {

using dithra::GetHtDataFn;
using dithra::HalftoneFn;
using dithra::HalftoneOutColorNumFn;
using dithra::HalftoneOutColorOrderFn;
using dithra::HalftonePageEndFn;
using dithra::kHalftoneOrdinalColorNum;
using dithra::kHalftoneOrdinalColorOrder;
using dithra::kHalftoneOrdinalEnd;
using dithra::kHalftoneOrdinalGetHtData;
using dithra::kHalftoneOrdinalHalftone;
using dithra::kHalftoneOrdinalInit;
using dithra::kHalftoneOrdinalPageEnd;
using dithra::kHalftoneOrdinalWorkSize;
using dithra::NvhtEndFn;
using dithra::NvhtInitFn;
using dithra::NvhtWorkSizeFn;

// Loads the DLL under test and turns its ordinals into typed function pointers that fixtures and
// helpers call directly. MAKEINTRESOURCEA puts the number where GetProcAddress expects a name,
// which makes it look up by ordinal and give null for one the DLL does not export. Load has to
// succeed before an entry is called, and the entries stay valid only while the struct holds the
// module.
inline FARPROC ByOrdinal(HMODULE m, int ordinal) { return ::GetProcAddress(m, MAKEINTRESOURCEA(ordinal)); }

struct DithraDllEntries {
  // Owns the module that the pointers below lead into: once it is reset or destroyed, they dangle.
  common::UniqueModule dll;
  NvhtInitFn init = nullptr;
  NvhtEndFn end = nullptr;
  HalftoneFn halftone = nullptr;
  HalftonePageEndFn pageEnd = nullptr;
  NvhtWorkSizeFn workSize = nullptr;
  HalftoneOutColorOrderFn colorOrder = nullptr;
  HalftoneOutColorNumFn colorNum = nullptr;
  GetHtDataFn htData = nullptr;

  // False when the DLL does not load (GetLastError says why); an entry the
  // DLL lacks stays null.
  bool Load() {
    // The full path names the copy beside the test program, so the loader's search order cannot
    // bring in another one.
    dll.reset(::LoadLibraryW((fixtures::ProgramFolder() + L"dithra.dll").c_str()));
    if (!dll) return false;
    // The casts are unchecked: a function type that differs from the export's real signature still
    // compiles and goes wrong only when called.
    init = reinterpret_cast<NvhtInitFn>(ByOrdinal(dll.get(), kHalftoneOrdinalInit));
    end = reinterpret_cast<NvhtEndFn>(ByOrdinal(dll.get(), kHalftoneOrdinalEnd));
    halftone = reinterpret_cast<HalftoneFn>(ByOrdinal(dll.get(), kHalftoneOrdinalHalftone));
    pageEnd = reinterpret_cast<HalftonePageEndFn>(ByOrdinal(dll.get(), kHalftoneOrdinalPageEnd));
    workSize = reinterpret_cast<NvhtWorkSizeFn>(ByOrdinal(dll.get(), kHalftoneOrdinalWorkSize));
    colorOrder = reinterpret_cast<HalftoneOutColorOrderFn>(ByOrdinal(dll.get(), kHalftoneOrdinalColorOrder));
    colorNum = reinterpret_cast<HalftoneOutColorNumFn>(ByOrdinal(dll.get(), kHalftoneOrdinalColorNum));
    htData = reinterpret_cast<GetHtDataFn>(ByOrdinal(dll.get(), kHalftoneOrdinalGetHtData));
    return true;
  }
};

}  // namespace dithra_test
