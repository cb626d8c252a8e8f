#include "monitor/core/context/monitor_context.h"
#include "monitor/core/status_platform/win32_status_services.h"

namespace pellark {

HMODULE Win32StatusTexts::Module() const { return module_ ? module_ : GetMonitorContext().GetResourceModule(); }

bool Win32StatusTexts::LoadText(int id, std::wstring& out) const {
  out.clear();
  if (id <= 0 || id > 0xFFFF) return false;
  // With no buffer size the system hands out the string in place, with its
  // real length: nothing is read beyond it.
  const wchar_t* text = nullptr;
  const int length = ::LoadStringW(Module(), static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || !text) return false;
  out.assign(text, static_cast<size_t>(length));
  return true;
}

const void* Win32StatusTexts::FindPage(uint32_t type, int id) const {
  if (id <= 0 || id > 0xFFFF) return nullptr;
  return ::FindResourceW(Module(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
}

}  // namespace pellark
