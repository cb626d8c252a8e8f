// The product version of a file, read within the lengths the version
// functions give.
#include <vector>

#include "monitor/ui/dialogs/version/version_dialog.h"
#include "monitor/ui/dialogs/version/version_model.h"

namespace pellark {

// Each lookup depends on the one before: the translation entry gives the language and code page,
// which name the string table to ask for the product version. A failure at any step gives an empty
// string.
std::wstring FileProductVersion(const std::wstring& file) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return std::wstring();
  // VerQueryValueW hands back pointers into this buffer, so it has to outlive both lookups and the
  // copy made by VersionStringOf.
  std::vector<uint8_t> block(size);
  if (!::GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return std::wstring();
  void* translation = nullptr;
  UINT translationBytes = 0;
  uint16_t language = 0, codePage = 0;
  if (!::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &translation, &translationBytes) ||
      !FirstTranslation(translation, translationBytes, language, codePage)) {
    return std::wstring();
  }
  void* text = nullptr;
  UINT length = 0;
  const std::wstring query = ProductVersionQuery(language, codePage);
  if (!::VerQueryValueW(block.data(), query.c_str(), &text, &length) || length == 0) return std::wstring();
  return VersionStringOf(static_cast<const wchar_t*>(text), length);
}

int GetFileProductVersion(const wchar_t* file, wchar_t* out, size_t size) {
  if (!out || size == 0) return 0;
  out[0] = L'\0';
  if (!file) return 0;
  const std::wstring version = FileProductVersion(file);
  // A version that does not fit is refused, not cut: "1.2.3" needs a size of 6, and with 5 the
  // caller gets 0 and an empty text.
  if (version.empty() || version.size() >= size) return 0;
  version.copy(out, version.size());
  out[version.size()] = L'\0';
  return 1;
}

}  // namespace pellark
