/*
 * Looks up the library's exports by name and stores them as typed function pointers. Both binders
 * reset the struct first, so no pointer from an earlier module survives a rebind. The module stays
 * the caller's, and the pointers hold only while it is loaded.
 */
#include "monitor/core/bidi/duo_entry_points.h"

namespace pellark {
namespace {

template <typename T>
bool BindOne(HMODULE module, const char* name, T& out) {
  out = reinterpret_cast<T>(::GetProcAddress(module, name));
  return out != nullptr;
}

}  // namespace

bool DuoEntryPoints::Bind(HMODULE module) {
  *this = DuoEntryPoints();
  const char* const* n = kDuoFunctionNames;
  // Each index must fit its member, because the cast in BindOne accepts an export of another type
  // unnoticed.
  return BindOne(module, n[0], initialize) && BindOne(module, n[1], release) && BindOne(module, n[2], getDeviceId) &&
         BindOne(module, n[3], getAvailableChannel) && BindOne(module, n[4], openChannel) &&
         BindOne(module, n[5], closeChannel) && BindOne(module, n[6], setOption) && BindOne(module, n[7], getOption) &&
         BindOne(module, n[8], receiveCancel) && BindOne(module, n[9], getStatus) && BindOne(module, n[10], receive) &&
         BindOne(module, n[11], send);
}

bool DuoEntryPoints::BindForStatusRead(HMODULE module) {
  *this = DuoEntryPoints();
  // Complete() stays false even after success here, since five pointers remain null.
  const char* const* n = kDuoFunctionNames;
  return BindOne(module, n[0], initialize) && BindOne(module, n[1], release) &&
         BindOne(module, n[3], getAvailableChannel) && BindOne(module, n[4], openChannel) &&
         BindOne(module, n[5], closeChannel) && BindOne(module, n[9], getStatus) && BindOne(module, n[2], getDeviceId);
}

bool DuoEntryPoints::Complete() const {
  return initialize && release && getDeviceId && getAvailableChannel && openChannel && closeChannel && setOption &&
         getOption && receiveCancel && getStatus && receive && send;
}

}  // namespace pellark
