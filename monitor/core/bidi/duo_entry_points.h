// The bidirectional library's twelve functions, bound by name: all twelve for
// the process-wide binding, or the seven the one-shot status read calls.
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
  // Binds only initialise, release, channel list, open, close, status and
  // device ID (in that order), leaving the rest null: a library that lacks
  // one of the others still serves a one-shot read.
  bool BindForStatusRead(HMODULE module);
  // All twelve present.
  bool Complete() const;
};

}  // namespace pellark
