/*
 * The first call sets the trace flag from the registry; concurrent callers wait for it, and a key
 * that does not open means off.
 */
#include "monitor/core/export/trace_switch.h"

#include <mutex>

#include "monitor/core/registry/registry_key.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {

void EnsureTraceSwitchRead() {
  static std::once_flag once;
  std::call_once(once, [] {
    CRegistryKey key(HKEY_CURRENT_USER, L"Software\\Navir\\RKV3", false);
    SetTraceEnabled(key.IsOpen() && key.QueryDword(L"log", 0) != 0);
  });
}

}  // namespace pellark
