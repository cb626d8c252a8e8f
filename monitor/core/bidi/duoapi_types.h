// The outside bidirectional-communication library: its twelve functions as
// this library calls them (by name, with the Windows calling convention of
// outside modules), the size-query protocol's codes and the channel list
// record. Every binding of the library and the simulated printer use these
// types.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#endif

namespace pellark {

// Name kinds of the name argument (8-bit text in the system code page).
constexpr int32_t kDuoNameIsPort = 0;
constexpr int32_t kDuoNameIsPrinter = 1;

// First answer of a size query: the buffer is missing; the size argument
// holds the bytes needed. The caller then passes size + 1 zeroed bytes.
constexpr int32_t kDuoNeedBuffer = -4;
constexpr int32_t kDuoReceiveTimeout = -10;
// Answer of our guard when the library raised an exception.
constexpr int32_t kDuoException = -99;

// One entry of the channel list: channel id, mode bits, two spare bytes,
// little-endian.
struct DuoChannelEntry {
  uint32_t channel;
  uint16_t mode;
  uint8_t spare[2];
};
static_assert(sizeof(DuoChannelEntry) == 8, "channel list entries are 8 bytes");
static_assert(offsetof(DuoChannelEntry, channel) == 0, "channel id first");
static_assert(offsetof(DuoChannelEntry, mode) == 4, "mode word at 4");
static_assert(offsetof(DuoChannelEntry, spare) == 6, "spare bytes at 6");

#ifdef _WIN32
using DUOInitializeProc = int32_t(WINAPI*)();
using DUOReleaseProc = int32_t(WINAPI*)();
using DUOGetDeviceIDProc = int32_t(WINAPI*)(int32_t kind, const char* name, char* buffer, uint32_t* size);
using DUOGetAvailableChannelProc = int32_t(WINAPI*)(int32_t kind, const char* name, uint8_t* buffer, uint32_t* size);
using DUOOpenChannelProc = int32_t(WINAPI*)(int32_t kind, const char* name, uint32_t channel);
using DUOCloseChannelProc = int32_t(WINAPI*)(int32_t handle);
// Never called; the library must export them.
using DUOSetOptionProc = int32_t(WINAPI*)(int32_t handle, uint32_t option, const void* data, uint32_t size);
using DUOGetOptionProc = int32_t(WINAPI*)(int32_t handle, uint32_t option, void* data, uint32_t* size);
using DUOReceiveCancelProc = int32_t(WINAPI*)(int32_t handle);
using DUOGetStatusProc = int32_t(WINAPI*)(int32_t handle, uint8_t* buffer, uint32_t* size);
using DUOReceiveProc = int32_t(WINAPI*)(int32_t handle, uint8_t* buffer, uint32_t* size, uint32_t timeoutMs);
using DUOSendProc = int32_t(WINAPI*)(int32_t handle, const uint8_t* data, uint32_t length);
#endif

// The twelve export names in binding order.
constexpr const char* kDuoFunctionNames[12] = {
    "DUOInitialize",  "DUORelease",       "DUOGetDeviceID",   "DUOGetAvailableChannel",
    "DUOOpenChannel", "DUOCloseChannel",  "DUOSetOption",     "DUOGetOption",
    "DUOReceiveCancel", "DUOGetStatus",   "DUOReceive",       "DUOSend",
};

}  // namespace pellark
