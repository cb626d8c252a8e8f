/*
 * Keeps a printer's last status reply and its hand-over state in the registry, so that two sides
 * can pass them on without sharing memory. The functions that take names turn them into a key path
 * with FindHandoverKey, then open that key for the one operation; nothing is held between calls.
 * Storing a reply does not change "ComStatus": a new reply is announced by a separate SetComStatus
 * call, which has to come second so that a reader seeing the state finds the reply.
 */
#include "monitor/core/handover/handover_values.h"

#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/target_records.h"

namespace pellark {

bool FindHandoverKey(const std::wstring& printer, const std::wstring& port, std::wstring& path) {
  path.clear();
  // The printer name decides alone when it is given: if it has no record, the port is not tried.
  if (!printer.empty()) return GetTargetPrnKey(printer, kTargetByPrinter, path) == 0;
  if (!port.empty()) return GetTargetPrnKey(port, kTargetByPort, path) == 0;
  return false;
}

int SetStatusToRegistry(const std::wstring& printer, const std::wstring& port, const uint8_t* reply, size_t length,
                        uint32_t channel) {
  std::wstring path;
  if (!FindHandoverKey(printer, port, path)) return 1;
  CRegistryKey key(HKEY_CURRENT_USER, path.c_str(), true);
  if (!key.IsOpen()) return 2;
  // A null reply stores zero bytes whatever the length says, and the readers then report no reply.
  key.SetBinary(L"Status", reply, static_cast<DWORD>(reply ? length : 0));
  key.SetDword(L"Channel", channel);
  return 0;
}

void SetComStatus(const std::wstring& printer, const std::wstring& port, DWORD value) {
  std::wstring path;
  if (!FindHandoverKey(printer, port, path)) return;
  CRegistryKey key(HKEY_CURRENT_USER, path.c_str(), true);
  if (key.IsOpen()) key.SetDword(L"ComStatus", value);
}

DWORD GetComStatus(const std::wstring& printer, const std::wstring& port) {
  std::wstring path;
  if (!FindHandoverKey(printer, port, path)) return kComStatusTaken;
  CRegistryKey key(HKEY_CURRENT_USER, path.c_str(), false, KEY_READ);
  if (!key.IsOpen()) return kComStatusTaken;
  return key.QueryDword(L"ComStatus", kComStatusTaken);
}

bool GetStatusFromRegistry(const std::wstring& printer, const std::wstring& port, std::vector<uint8_t>& reply) {
  uint32_t channel = 0;
  std::wstring path;
  return GetStatusFromRegistry(printer, port, reply, channel, path);
}

bool GetStatusFromRegistry(const std::wstring& printer, const std::wstring& port, std::vector<uint8_t>& reply,
                           uint32_t& channel, std::wstring& path) {
  reply.clear();
  channel = 0;
  if (!FindHandoverKey(printer, port, path)) return false;
  return GetStatusFromRegistry(path, reply, channel);
}

bool GetStatusFromRegistry(const std::wstring& path, std::vector<uint8_t>& reply, uint32_t& channel) {
  reply.clear();
  channel = 0;
  // An empty subkey name would open HKEY_CURRENT_USER itself, and a "Status" value there would
  // pass for a reply.
  if (path.empty()) return false;
  CRegistryKey key(HKEY_CURRENT_USER, path.c_str(), false, KEY_READ);
  if (!key.IsOpen()) return false;
  reply = key.QueryBinary(L"Status");
  channel = key.QueryDword(L"Channel", 0);
  // With an empty "Status" the result is false, yet channel may already hold the stored number;
  // only a true result makes the two belong together.
  return !reply.empty();
}

}  // namespace pellark
