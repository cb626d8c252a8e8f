// dithra.dll loaded from the test program's folder, its entries bound by
// ordinal as the colour back end binds them.
#pragma once

#include <windows.h>

#include "common/win32/unique_handle.h"
#include "render/halftone/dll/dithra_api.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"

namespace dithra_test {

inline FARPROC ByOrdinal(HMODULE m, int ordinal) { return ::GetProcAddress(m, MAKEINTRESOURCEA(ordinal)); }

struct DithraDllEntries {
  common::UniqueModule dll;
  dithra_api::NvhtInitFn init = nullptr;
  dithra_api::NvhtEndFn end = nullptr;
  dithra_api::HalftoneFn halftone = nullptr;
  dithra_api::HalftonePageEndFn pageEnd = nullptr;
  dithra_api::NvhtWorkSizeFn workSize = nullptr;
  dithra_api::HalftoneOutColorOrderFn colorOrder = nullptr;
  dithra_api::HalftoneOutColorNumFn colorNum = nullptr;
  dithra_api::GetHtDataFn htData = nullptr;

  // False when the DLL does not load (GetLastError says why); an entry the
  // DLL lacks stays null.
  bool Load() {
    dll.reset(::LoadLibraryW((fixtures::ProgramFolder() + L"dithra.dll").c_str()));
    if (!dll) return false;
    init = reinterpret_cast<dithra_api::NvhtInitFn>(ByOrdinal(dll.get(), 1));
    end = reinterpret_cast<dithra_api::NvhtEndFn>(ByOrdinal(dll.get(), 2));
    halftone = reinterpret_cast<dithra_api::HalftoneFn>(ByOrdinal(dll.get(), 3));
    pageEnd = reinterpret_cast<dithra_api::HalftonePageEndFn>(ByOrdinal(dll.get(), 4));
    workSize = reinterpret_cast<dithra_api::NvhtWorkSizeFn>(ByOrdinal(dll.get(), 5));
    colorOrder = reinterpret_cast<dithra_api::HalftoneOutColorOrderFn>(ByOrdinal(dll.get(), 6));
    colorNum = reinterpret_cast<dithra_api::HalftoneOutColorNumFn>(ByOrdinal(dll.get(), 7));
    htData = reinterpret_cast<dithra_api::GetHtDataFn>(ByOrdinal(dll.get(), 8));
    return true;
  }
};

}  // namespace dithra_test
