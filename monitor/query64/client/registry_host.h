// The query client's host on Windows: the spooler for the driver, the
// registry for the program's path and the printer's reply key (below
// HKEY_LOCAL_MACHINE in the 32-bit view, through the per-user redirection
// while it is in use), and the session-aware program start.
#pragma once

#include <windows.h>

#include "monitor/query64/bridge/program_start.h"
#include "monitor/query64/client/tovel_host.h"

namespace ferrox {

constexpr REGSAM kExchangeReadAccess = KEY_READ | KEY_WOW64_32KEY;
constexpr REGSAM kExchangeWriteAccess = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_WOW64_32KEY;

// 1 redirection in use, 0 plain registry (old system), -1 failure.
int LoadRedirectionForPrinter(const wchar_t* printer);
void UnloadRedirection();

class RegistryTovelHost : public TovelHost {
 public:
  // `waitMs` gives the wait for each start.
  RegistryTovelHost(ProgramStarter& starter, DWORD (*waitMs)()) : starter_(starter), waitMs_(waitMs) {}

  std::u16string PrinterDriverName(const std::u16string& printer) override;
  std::u16string HelperPathValue(const std::u16string& driver, bool redirected) override;
  bool RedirectionInUse() override;
  bool CallerIsLocalSystem() override;
  bool StartTovelHelper(const std::u16string& program, const std::u16string& commandLine) override;
  std::unique_ptr<ReplyValues> OpenReply(const std::u16string& keyName) override;
  void SetDword(const std::u16string& keyName, const char* name, uint32_t value) override;
  void DeleteValues(const std::u16string& keyName, const std::vector<const char*>& names) override;
  void DeleteReplyKey(const std::u16string& keyName) override;

 private:
  ProgramStarter& starter_;
  DWORD (*waitMs_)();
};

}  // namespace ferrox
