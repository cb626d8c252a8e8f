// The values that hand a printer's status from the printing side to the
// status window, in the printer's monitoring-target record of the current
// user: "Status" (the raw reply), "Channel" (the channel it came from) and
// "ComStatus" (the hand-over state). The record is found by the printer
// name, or by the port name when the printer name is empty.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pellark {

// "ComStatus" values.
constexpr DWORD kComStatusCommError = 0;       // show status 21
constexpr DWORD kComStatusNewReply = 1;        // a new reply stands in "Status"
constexpr DWORD kComStatusTaken = 2;           // the stored reply has been taken
constexpr DWORD kComStatusNoChannel = 3;       // show status 16
constexpr DWORD kComStatusCommErrorShown = 4;  // show status 22
constexpr DWORD kComStatusOffline = 5;         // show status 72

// The record's key path below HKEY_CURRENT_USER; false when there is none.
bool FindHandoverKey(const std::wstring& printer, const std::wstring& port, std::wstring& path);

// 0 written; 1 no monitoring-target record; 2 the key did not open.
int SetStatusToRegistry(const std::wstring& printer, const std::wstring& port, const uint8_t* reply, size_t length,
                        uint32_t channel);
// Does nothing when the record or its key is missing.
void SetComStatus(const std::wstring& printer, const std::wstring& port, DWORD value);
// The stored state; 2 (taken) when the value is missing, and also when there
// is no record or its key does not open: nothing new stands then.
DWORD GetComStatus(const std::wstring& printer, const std::wstring& port);
// The stored reply; false when the record, its key or a non-empty "Status"
// is missing.
bool GetStatusFromRegistry(const std::wstring& printer, const std::wstring& port, std::vector<uint8_t>& reply);
// The same with the channel the reply came from ("Channel", 0 when
// missing) and the record's key path (empty when there is no record).
bool GetStatusFromRegistry(const std::wstring& printer, const std::wstring& port, std::vector<uint8_t>& reply,
                           uint32_t& channel, std::wstring& path);
// The same from the record at `path` below HKEY_CURRENT_USER (a window that
// already knows its record's path); false when `path` is empty.
bool GetStatusFromRegistry(const std::wstring& path, std::vector<uint8_t>& reply, uint32_t& channel);

}  // namespace pellark
