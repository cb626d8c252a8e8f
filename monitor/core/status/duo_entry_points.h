// The bidirectional library's twelve functions, bound by name in the
// library's binding order.
#pragma once

#include <windows.h>

#include "monitor/core/bidi/duoapi_types.h"

namespace pellark {

struct DuoEntryPoints {
  DUOInitializeProc initialize = nullptr;
  DUOReleaseProc release = nullptr;
  DUOGetDeviceIDProc getDeviceId = nullptr;
  DUOGetAvailableChannelProc getAvailableChannel = nullptr;
  DUOOpenChannelProc openChannel = nullptr;
  DUOCloseChannelProc closeChannel = nullptr;
  DUOSetOptionProc setOption = nullptr;
  DUOGetOptionProc getOption = nullptr;
  DUOReceiveCancelProc receiveCancel = nullptr;
  DUOGetStatusProc getStatus = nullptr;
  DUOReceiveProc receive = nullptr;
  DUOSendProc send = nullptr;

  // Binds in order; the first missing function stops the binding (false).
  bool Bind(HMODULE module);
  // All twelve present.
  bool Complete() const;
};

}  // namespace pellark
