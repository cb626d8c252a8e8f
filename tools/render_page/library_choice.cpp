#include "tools/render_page/library_choice.h"

#include <windows.h>

#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/chromel/ansi_path.h"

namespace render_page {
namespace {

LibrarySlot Slot(const std::wstring& folder, const wchar_t* own, const wchar_t* standIn) {
  LibrarySlot slot;
  const std::wstring ownPath = folder + own;
  const DWORD attributes = ::GetFileAttributesW(ownPath.c_str());
  slot.ownBuilt = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  slot.own = caller::AnsiPath(ownPath);
  slot.standIn = caller::AnsiPath(folder + standIn);
  slot.ownName = caller::AnsiPath(own);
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
