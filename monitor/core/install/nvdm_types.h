// The driver's settings library: the twelve procedures its wrapper binds by
// name. This system never calls them; their shapes are the library's own.
#pragma once

namespace pellark {

constexpr wchar_t kNvdmLibraryName[] = L"talmirk32.dll";

constexpr const char* kNvdmProcedureNames[12] = {
    "NVDM_OpenW",   "NVDM_GetDriverInfo", "NVDM_GetCommandLevel", "NVDM_GetRange",
    "NVDM_GetData", "NVDM_SetData",       "NVDM_CreateDC",        "NVDM_ResetDC",
    "NVDM_DeleteDC", "NVDM_GetDevMode",   "NVDM_UpdateDevMode",   "NVDM_Close",
};

}  // namespace pellark
