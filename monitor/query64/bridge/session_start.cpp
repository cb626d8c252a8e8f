#include "monitor/query64/bridge/session_start.h"

#include <psapi.h>
#include <sddl.h>

#include <vector>

#include "common/win32/library_loader.h"
#include "common/win32/unique_handle.h"

namespace ferrox {
namespace {

// WTS_INFO_CLASS values used: the session's user name and domain name.
constexpr int kWtsUserName = 5;
constexpr int kWtsDomainName = 7;
using WtsQuerySessionInformationWProc = BOOL(WINAPI*)(HANDLE server, DWORD session, int infoClass, LPWSTR* buffer,
                                                      DWORD* bytes);
using WtsFreeMemoryProc = void(WINAPI*)(PVOID memory);

std::wstring WtsText(WtsQuerySessionInformationWProc query, WtsFreeMemoryProc release, DWORD session, int infoClass) {
  LPWSTR buffer = nullptr;
  DWORD bytes = 0;
  if (!query(nullptr, session, infoClass, &buffer, &bytes) || !buffer) return L"";
  // Bounded by the size the library gave, not by a terminator it promised.
  std::wstring text(buffer, wcsnlen(buffer, bytes / sizeof(wchar_t)));
  release(buffer);
  return text;
}

std::string SidText(PSID sid) {
  LPWSTR text = nullptr;
  if (!sid || !::ConvertSidToStringSidW(sid, &text)) return "";
  std::wstring wide(text);
  ::LocalFree(text);
  return std::string(wide.begin(), wide.end());  // SID texts are ASCII
}

// The user's SID text and elevation of a token.
bool TokenFacts(HANDLE token, std::string& sid, bool& elevated) {
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size == 0) return false;
  std::vector<BYTE> buffer(size);
  if (!::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return false;
  sid = SidText(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
  TOKEN_ELEVATION elevation = {};
  DWORD got = 0;
  elevated = !::GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &got) ||
             elevation.TokenIsElevated != 0;
  return !sid.empty();
}

ProcessFacts FactsOf(DWORD pid) {
  ProcessFacts facts;
  facts.pid = pid;
  DWORD session = 0;
  if (::ProcessIdToSessionId(pid, &session)) facts.session = session;
  common::UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return facts;
  HANDLE token = nullptr;
  if (!::OpenProcessToken(process.get(), TOKEN_QUERY, &token)) return facts;
  common::UniqueHandle owned(token);
  if (!TokenFacts(token, facts.userSid, facts.elevated)) facts.userSid.clear();
  return facts;
}

// Every process id: the buffer grows until the list fits.
std::vector<DWORD> AllProcessIds() {
  std::vector<DWORD> ids(1024);
  for (;;) {
    DWORD bytes = 0;
    const DWORD room = static_cast<DWORD>(ids.size() * sizeof(DWORD));
    if (!::EnumProcesses(ids.data(), room, &bytes)) return {};
    if (bytes < room) {
      ids.resize(bytes / sizeof(DWORD));
      return ids;
    }
    ids.resize(ids.size() * 2);
  }
}

std::string AccountSid(const std::wstring& user, const std::wstring& domain) {
  std::wstring account = domain.empty() ? user : domain + L"\\" + user;
  DWORD sidSize = 0, domainChars = 0;
  SID_NAME_USE use;
  ::LookupAccountNameW(nullptr, account.c_str(), nullptr, &sidSize, nullptr, &domainChars, &use);
  if (sidSize == 0) return "";
  std::vector<BYTE> sid(sidSize);
  std::vector<wchar_t> refDomain(domainChars + 1);
  if (!::LookupAccountNameW(nullptr, account.c_str(), sid.data(), &sidSize, refDomain.data(), &domainChars, &use)) {
    return "";
  }
  return SidText(sid.data());
}

// Starts with a primary token duplicated from the process's, with no more
// access than the start needs.
bool CreateAsUserOf(DWORD pid, const std::wstring& application, std::vector<wchar_t>& line,
                    PROCESS_INFORMATION& info) {
  common::UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return false;
  HANDLE token = nullptr;
  if (!::OpenProcessToken(process.get(), TOKEN_DUPLICATE | TOKEN_QUERY, &token)) return false;
  common::UniqueHandle owned(token);
  HANDLE primary = nullptr;
  if (!::DuplicateTokenEx(token, TOKEN_ASSIGN_PRIMARY | TOKEN_DUPLICATE | TOKEN_QUERY, nullptr,
                          SecurityImpersonation, TokenPrimary, &primary)) {
    return false;
  }
  common::UniqueHandle ownedPrimary(primary);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  return ::CreateProcessAsUserW(primary, application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                nullptr, &startup, &info) != FALSE;
}

}  // namespace

bool GetInteractiveUser(std::wstring& user, std::wstring& domain, DWORD& session) {
  user.clear();
  domain.clear();
  common::UniqueModule wts(common::LoadOutsideLibrary(L"WTSAPI32.DLL"));
  if (!wts) return false;
  auto query = reinterpret_cast<WtsQuerySessionInformationWProc>(
      ::GetProcAddress(wts.get(), "WTSQuerySessionInformationW"));
  auto release = reinterpret_cast<WtsFreeMemoryProc>(::GetProcAddress(wts.get(), "WTSFreeMemory"));
  if (!query || !release) return false;
  session = ::WTSGetActiveConsoleSessionId();
  if (session == 0xFFFFFFFF) return false;
  user = WtsText(query, release, session, kWtsUserName);
  domain = WtsText(query, release, session, kWtsDomainName);
  return !user.empty() && !domain.empty();
}

SessionFacts GatherSessionFacts() {
  SessionFacts facts;
  std::wstring user, domain;
  DWORD session = 0;
  if (GetInteractiveUser(user, domain, session)) {
    facts.consoleSession = session;
    facts.consoleUserSid = AccountSid(user, domain);
    facts.consoleUserKnown = !facts.consoleUserSid.empty();
  }
  ProcessFacts self = FactsOf(::GetCurrentProcessId());
  facts.callerSid = self.userSid;
  facts.callerSession = self.session;
  if (facts.consoleUserKnown && !IsConsoleUserCaller(facts)) {
    for (DWORD pid : AllProcessIds()) facts.processes.push_back(FactsOf(pid));
  }
  return facts;
}

bool IsCallerLocalSystem() { return FactsOf(::GetCurrentProcessId()).userSid == "S-1-5-18"; }

bool SessionStarter::StartAndWait(const std::wstring& application, const std::wstring& commandLine, DWORD waitMs) {
  startedAsConsoleUser_ = false;
  if (!IsStartableProgramPath(application)) return false;
  StartChoice choice = choose_(GatherSessionFacts());
  PROCESS_INFORMATION info = {};
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');
  if (choice.asConsoleUser && CreateAsUserOf(choice.pid, application, line, info)) {
    startedAsConsoleUser_ = true;
  } else {
    std::vector<wchar_t> plain(commandLine.begin(), commandLine.end());
    plain.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    if (!::CreateProcessW(application.c_str(), plain.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &info)) {
      return false;
    }
  }
  common::UniqueHandle process(info.hProcess);
  common::UniqueHandle thread(info.hThread);
  return ::WaitForSingleObject(process.get(), waitMs) == WAIT_OBJECT_0;
}

}  // namespace ferrox
