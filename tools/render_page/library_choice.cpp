#include "tools/render_page/library_choice.h"

#include <windows.h>

#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/chromel/ansi_path.h"

namespace render_page {
namespace {

// The failure value has all bits set, the directory bit included, so it is compared first; a
// folder of the same name does not count.
bool IsFile(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Paths are filled in even for absent files, so callers must check the built flags.
LibrarySlot Slot(const std::wstring& folder, const wchar_t* own, const wchar_t* standIn) {
  LibrarySlot slot;
  slot.ownBuilt = IsFile(folder + own);
  slot.standInBuilt = IsFile(folder + standIn);
  slot.own = caller::AnsiPath(folder + own);
  slot.standIn = caller::AnsiPath(folder + standIn);
  slot.ownName = caller::AnsiPath(own);
  slot.standInName = caller::AnsiPath(standIn);
  return slot;
}

}  // namespace

LibraryChoice LibrariesBesideProgram() {
  const std::wstring folder = fixtures::ProgramFolder();
  LibraryChoice choice;
  choice.halftone = Slot(folder, L"dithra.dll", L"standin_halftone.dll");
  choice.pass = Slot(folder, L"weftrun.dll", L"standin_pass.dll");
  return choice;
}

}  // namespace render_page
