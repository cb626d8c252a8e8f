// The exchange with the query program through the registry: the printer's
// reply key below HKEY_LOCAL_MACHINE in the 32-bit view, through the
// per-user redirection while it is in use.
#pragma once

#include <windows.h>

#include <string>

#include "monitor/query64/bridge/program_start.h"
#include "monitor/query64/client/exchange.h"

namespace ferrox {

constexpr REGSAM kExchangeReadAccess = KEY_READ | KEY_WOW64_32KEY;
constexpr REGSAM kExchangeWriteAccess = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_WOW64_32KEY;

// 1 redirection in use, 0 plain registry (old system), -1 failure.
int LoadRedirectionForPrinter(const wchar_t* printer);
void UnloadRedirection();

// The query program's path for the driver: "VQ64EXE" through the
// redirection first (unless `allowRedirected` is false), then directly;
// false when neither gives a path.
bool GetHelperPath(const std::wstring& driver, std::wstring& path, bool allowRedirected = true);

class RegistryExchange : public Exchange {
 public:
  RegistryExchange(std::wstring printer, ProgramStarter& starter, DWORD waitMs = kQueryWaitMs);

  void WriteRequest(const QueryRequest& request) override;
  bool Run(const QueryRequest& request) override;
  bool ReadStatus(StatusReply& reply) override;
  bool ReadPic(int function, PicReply& reply) override;
  void DeleteStatusValues() override;
  void DeleteInfoValues() override;
  void DeleteAll() override;

 private:
  std::wstring KeyPath() const;

  std::wstring printer_;
  std::wstring driver_;  // learnt when the program is run
  ProgramStarter& starter_;
  DWORD waitMs_;
};

}  // namespace ferrox
