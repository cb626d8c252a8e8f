/*
 * Finds what to open for a driver's support: a file on disk if one is registered, otherwise an
 * address. Both searches use the same walk over language subkeys and differ in the key, the value
 * name and the test that accepts a text.
 */
#include "monitor/core/ordering/support_target.h"

#include <windows.h>

#include "monitor/core/registry/registry_key.h"

namespace pellark {
namespace {

bool IsPlainFile(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

std::wstring FirstLanguageSubkeyValue(const std::wstring& keyPath, const wchar_t* value,
                                      const std::function<bool(const std::wstring&)>& accept, bool* opened) {
  CRegistryKey root(HKEY_LOCAL_MACHINE, keyPath.c_str(), false, KEY_READ);
  if (opened) *opened = root.IsOpen();
  if (!root.IsOpen()) return L"";
  {
    // Subkey "E" has priority; the others follow in enumeration order, where "E" may come up again
    // without harm.
    CRegistryKey first(root.Handle(), L"E", false, KEY_READ);
    const std::wstring text = first.QueryString(value, L"");
    if (accept(text)) return text;
  }
  for (DWORD i = 0;; ++i) {
    const std::wstring name = root.EnumKey(i);
    // An empty name marks the end of the subkeys and is the loop's way out when nothing was
    // accepted.
    if (name.empty()) return L"";
    CRegistryKey sub(root.Handle(), name.c_str(), false, KEY_READ);
    const std::wstring text = sub.QueryString(value, L"");
    if (accept(text)) return text;
  }
}

SupportTarget FindSupportTarget(const std::wstring& driver) {
  SupportTarget out;
  if (driver.empty()) return out;
  // The file test runs inside the walk, so a KeyFile that names a folder or a missing file does
  // not end the search; the next subkey is tried.
  out.target = FirstLanguageSubkeyValue(L"software\\NAVIR\\" + driver + L" PSolver", L"KeyFile",
                                        [](const std::wstring& file) { return !file.empty() && IsPlainFile(file); });
  if (!out.target.empty()) return out;
  out.target = FirstLanguageSubkeyValue(L"software\\NAVIR\\" + driver + L" TS_URL", L"TSupportURL",
                                        [](const std::wstring& url) { return !url.empty(); });
  out.isAddress = !out.target.empty();
  return out;
}

}  // namespace pellark
