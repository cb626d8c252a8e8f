/*
 * Looks up texts and custom pages by numeric id in a single resource module, which is resolved
 * again at each call.
 */
#include "common/win32/resource_string.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/status_platform/win32_status_services.h"

namespace pellark {

HMODULE Win32StatusTexts::Module() const { return module_ ? module_ : GetMonitorContext().GetResourceModule(); }

bool Win32StatusTexts::LoadText(int id, std::wstring& out) const {
  return common::LoadResourceString(Module(), id, &out);
}

const void* Win32StatusTexts::FindPage(uint32_t type, int id) const {
  // MAKEINTRESOURCEW keeps only 16 bits, so id 65537 would otherwise find resource 1.
  if (id <= 0 || id > 0xFFFF) return nullptr;
  return ::FindResourceW(Module(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
}

}  // namespace pellark
