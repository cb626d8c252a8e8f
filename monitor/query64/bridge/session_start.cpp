/*
 * Starts a program with a token duplicated from one of the console user's processes, or plainly,
 * and waits for it to end. StartTovelHelper drives the rest: the system version selects where the
 * user's name comes from, the name is turned into a SID, and SID and session are compared with the
 * caller's and, where these differ, with those of the running processes. When the console user
 * cannot be determined, the default chooser falls back to the plain start. Opened handles go
 * straight into owning wrappers, so early returns do not leak them.
 */
#include "monitor/query64/bridge/session_start.h"

#include <psapi.h>
#include <sddl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/win32/library_loader.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/registry/registry_key.h"

namespace ferrox {
namespace {

// WTS_INFO_CLASS values used: the session's id, user name and domain name.
constexpr int kWtsSessionId = 4;
constexpr int kWtsUserName = 5;
constexpr int kWtsDomainName = 7;
using WtsQuerySessionInformationWProc = BOOL(WINAPI*)(HANDLE server, DWORD session, int infoClass, LPWSTR* buffer,
                                                      DWORD* bytes);
using WtsFreeMemoryProc = void(WINAPI*)(PVOID memory);

std::wstring WtsText(WtsQuerySessionInformationWProc query, WtsFreeMemoryProc release, DWORD session, int infoClass) {
  LPWSTR buffer = nullptr;
  DWORD bytes = 0;
  // A failed query and an empty name look the same to the caller; TerminalServicesUser rejects
  // both.
  if (!query(nullptr, session, infoClass, &buffer, &bytes) || !buffer) return L"";
  // Bounded by the size the library gave, not by a terminator it promised.
  std::wstring text(buffer, wcsnlen(buffer, bytes / sizeof(wchar_t)));
  // The library allocated the buffer, so it goes back through the library's own free function,
  // after the text was copied out.
  release(buffer);
  return text;
}

// The caller's own session as the terminal-services library gives it, or
// where the library does not answer that class (wine), as the kernel does.
bool OwnSession(WtsQuerySessionInformationWProc query, WtsFreeMemoryProc release, DWORD& session) {
  LPWSTR buffer = nullptr;
  DWORD bytes = 0;
  const HANDLE kCurrentServer = nullptr;
  const DWORD kCurrentSession = static_cast<DWORD>(-1);
  if (query(kCurrentServer, kCurrentSession, kWtsSessionId, &buffer, &bytes) && buffer) {
    // For this class the text pointer leads to a binary DWORD, so it is copied bytewise, and only
    // when the size shows that all four bytes are there. A shorter answer falls through to the
    // kernel's.
    const bool ok = bytes >= sizeof(DWORD);
    if (ok) std::memcpy(&session, buffer, sizeof(DWORD));
    release(buffer);
    if (ok) return true;
  }
  return ::ProcessIdToSessionId(::GetCurrentProcessId(), &session) != FALSE;
}

// The version check of version 5.0 for the product suites, looked up at run
// time as that system provides it.
bool SuiteCheckPasses() {
  using VerifyVersionInfoAProc = BOOL(WINAPI*)(OSVERSIONINFOEXA*, DWORD, DWORDLONG);
  using VerSetConditionMaskProc = ULONGLONG(WINAPI*)(ULONGLONG, DWORD, BYTE);
  // Both libraries are already loaded in the process, and GetModuleHandleW adds no reference, so
  // there is nothing to free.
  HMODULE kernel = ::GetModuleHandleW(L"KERNEL32.DLL");
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  if (!kernel || !ntdll) return false;
  auto verify = reinterpret_cast<VerifyVersionInfoAProc>(::GetProcAddress(kernel, "VerifyVersionInfoA"));
  auto mask = reinterpret_cast<VerSetConditionMaskProc>(::GetProcAddress(ntdll, "VerSetConditionMask"));
  if (!verify || !mask) return false;
  OSVERSIONINFOEXA info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  info.wSuiteMask = 0;
  return verify(&info, VER_SUITENAME, mask(0, VER_SUITENAME, VER_AND)) != FALSE;
}

// The console user through the terminal-services library of the system
// folder: the active console session's, or the caller's own session's.
bool TerminalServicesUser(bool consoleSession, std::wstring& user, std::wstring& domain, DWORD& session) {
  // Has to outlive the last call through query and release, which point into this module.
  common::UniqueModule wts(common::LoadOutsideLibrary(L"WTSAPI32.DLL"));
  if (!wts) return false;
  auto query = reinterpret_cast<WtsQuerySessionInformationWProc>(
      ::GetProcAddress(wts.get(), "WTSQuerySessionInformationW"));
  auto release = reinterpret_cast<WtsFreeMemoryProc>(::GetProcAddress(wts.get(), "WTSFreeMemory"));
  if (!query || !release) return false;
  if (consoleSession) {
    session = ::WTSGetActiveConsoleSessionId();
    // The system's answer while no session is attached to the console, for example during a switch
    // of users.
    if (session == 0xFFFFFFFF) return false;
  } else if (!OwnSession(query, release, session)) {
    return false;
  }
  user = WtsText(query, release, session, kWtsUserName);
  domain = WtsText(query, release, session, kWtsDomainName);
  // AccountSid joins the two names, so one alone is not enough. After false one of them may still
  // be filled: callers go by the result, not by the texts.
  return !user.empty() && !domain.empty();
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
  // The first call just asks for the size. The SID has a variable length and lies in the same
  // buffer behind the TOKEN_USER structure, so sizeof(TOKEN_USER) would be too small.
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size == 0) return false;
  std::vector<BYTE> buffer(size);
  if (!::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return false;
  // The Sid pointer leads into the buffer, so it is turned into text while the buffer still
  // exists.
  sid = SidText(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
  TOKEN_ELEVATION elevation = {};
  DWORD got = 0;
  // A failed elevation query counts as elevated, so that the process is passed over rather than
  // chosen on a guess.
  elevated = !::GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &got) ||
             elevation.TokenIsElevated != 0;
  return !sid.empty();
}

// Fills in what can be read. An early return leaves userSid empty and elevated true, so a process
// that cannot be opened does not match in ChooseStart.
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
    // EnumProcesses does not say when it cut the list, so a completely filled buffer counts as
    // cut. With 1024 ids the room is 4096 bytes: 4092 returned bytes mean 1023 ids and the end,
    // 4096 mean another try with room for 2048.
    if (bytes < room) {
      ids.resize(bytes / sizeof(DWORD));
      return ids;
    }
    ids.resize(ids.size() * 2);
  }
}

std::string AccountSid(const std::wstring& user, const std::wstring& domain) {
  // "OFFICE" and "alice" become "OFFICE\alice"; the bare user name could be resolved to an account
  // of the same name elsewhere.
  std::wstring account = domain.empty() ? user : domain + L"\\" + user;
  // The first lookup gets no buffers and is expected to fail; it is made for the two sizes it
  // leaves here.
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
bool CreateProcessAsInteractiveUser(DWORD pid, const std::wstring& application, std::vector<wchar_t>& line,
                                    PROCESS_INFORMATION& info) {
  common::UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return false;
  HANDLE token = nullptr;
  if (!::OpenProcessToken(process.get(), TOKEN_DUPLICATE | TOKEN_QUERY, &token)) return false;
  common::UniqueHandle owned(token);
  HANDLE primary = nullptr;
  // CreateProcessAsUserW takes a primary token that carries these three rights.
  if (!::DuplicateTokenEx(token, TOKEN_ASSIGN_PRIMARY | TOKEN_DUPLICATE | TOKEN_QUERY, nullptr,
                          SecurityImpersonation, TokenPrimary, &primary)) {
    return false;
  }
  common::UniqueHandle ownedPrimary(primary);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  // The command line has to be writable, as the call may change it in place. No handles are
  // inherited; the null environment and folder mean the caller's own.
  return ::CreateProcessAsUserW(primary, application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                nullptr, &startup, &info) != FALSE;
}

}  // namespace

OsVersion CurrentOsVersion() {
  // The kernel's own answer: GetVersionEx reports what the program's manifest
  // allows, not the system.
  using RtlGetVersionProc = LONG(WINAPI*)(OSVERSIONINFOW*);
  OsVersion version;
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  auto get = ntdll ? reinterpret_cast<RtlGetVersionProc>(::GetProcAddress(ntdll, "RtlGetVersion")) : nullptr;
  // RtlGetVersion returns a status in which 0 is success, the reverse of the BOOL calls. On
  // failure the default OsVersion goes back unchanged.
  if (!get || get(&info) != 0) return version;
  version.nt = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
  version.major = info.dwMajorVersion;
  version.minor = info.dwMinorVersion;
  return version;
}

bool ProductSuiteListsTerminalServer(HKEY root, const char* keyPath) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExA(root, keyPath, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  common::UniqueKey key(opened);
  DWORD type = 0;
  DWORD size = 0;
  // Asks for type and size alone, so that an unsuitable value is refused before memory is set
  // aside for it.
  if (::RegQueryValueExA(key.get(), "ProductSuite", nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_MULTI_SZ || size == 0 || size > 64 * 1024) {
    return false;
  }
  std::vector<uint8_t> bytes(size);
  DWORD got = size;
  // The value can change between the two queries, so the type is checked again and the newly
  // returned size is used. A value that has grown past the buffer fails here.
  if (::RegQueryValueExA(key.get(), "ProductSuite", nullptr, &type, bytes.data(), &got) != ERROR_SUCCESS ||
      type != REG_MULTI_SZ) {
    return false;
  }
  return MultiStringHas(bytes.data(), std::min<size_t>(got, bytes.size()), "Terminal Server");
}

bool IsTerminalServer() {
  return ProductSuiteListsTerminalServer(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\ProductOptions");
}

bool ReadLogonDefaults(HKEY root, const wchar_t* keyPath, std::wstring& user, std::wstring& domain) {
  user.clear();
  domain.clear();
  HKEY opened = nullptr;
  if (::RegOpenKeyExW(root, keyPath, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  common::UniqueKey key(opened);
  // 260 bytes each: a longer name reads as missing.
  if (!pellark::ReadRegistryText(key.get(), L"DefaultUserName", 260, user, &::RegQueryValueExW) ||
      !pellark::ReadRegistryText(key.get(), L"DefaultDomainName", 260, domain, &::RegQueryValueExW)) {
    // When the domain fails after the user was read, the user is dropped again.
    user.clear();
    domain.clear();
    return false;
  }
  return !user.empty() && !domain.empty();
}

bool GetInteractiveUser(const OsVersion& version, std::wstring& user, std::wstring& domain, DWORD& session) {
  user.clear();
  domain.clear();
  // The two checks are passed as functions, so neither touches the system unless ChooseUserSource
  // calls it.
  switch (ChooseUserSource(version, &SuiteCheckPasses, &IsTerminalServer)) {
    case UserSource::kConsoleSession: return TerminalServicesUser(true, user, domain, session);
    case UserSource::kOwnSession: return TerminalServicesUser(false, user, domain, session);
    case UserSource::kLogonDefaults:
      // Without terminal services there is one session, the caller's.
      if (!::ProcessIdToSessionId(::GetCurrentProcessId(), &session)) session = 0;
      return ReadLogonDefaults(HKEY_LOCAL_MACHINE, L"software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", user,
                               domain);
    case UserSource::kNone: break;
  }
  return false;
}

SessionFacts GatherSessionFacts(const OsVersion& version) {
  SessionFacts facts;
  std::wstring user, domain;
  DWORD session = 0;
  if (GetInteractiveUser(version, user, domain, session)) {
    facts.consoleSession = session;
    facts.consoleUserSid = AccountSid(user, domain);
    // A name that resolves to no SID leaves the console user unknown, since the later comparisons
    // go by SID.
    facts.consoleUserKnown = !facts.consoleUserSid.empty();
  }
  ProcessFacts self = FactsOf(::GetCurrentProcessId());
  facts.callerSid = self.userSid;
  facts.callerSession = self.session;
  // Needs the caller's facts set just above. Listing opens process after process, so it is skipped
  // where ChooseStart would return before looking at the list.
  if (facts.consoleUserKnown && !IsInteractiveUser(facts)) {
    for (DWORD pid : AllProcessIds()) facts.processes.push_back(FactsOf(pid));
  }
  return facts;
}

// S-1-5-18 is the local system account on every Windows machine, whatever the account is called in
// the system's language. An unreadable token gives an empty SID and so false.
bool IsCallerLocalSystem() { return FactsOf(::GetCurrentProcessId()).userSid == "S-1-5-18"; }

bool SessionStarter::StartTovelHelper(const std::wstring& application, const std::wstring& commandLine, DWORD waitMs) {
  // Reset first, so that a start that fails does not report the route of the one before.
  startedAsConsoleUser_ = false;
  if (!IsStartableProgramPath(application)) return false;
  StartChoice choice = choose_(GatherSessionFacts(version_()));
  PROCESS_INFORMATION info = {};
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');
  // The chosen process may have ended since it was listed, or the caller may lack the privilege
  // for a token start; either failure leads on to the plain start.
  if (choice.asConsoleUser && CreateProcessAsInteractiveUser(choice.pid, application, line, info)) {
    startedAsConsoleUser_ = true;
  } else {
    // A fresh copy, because the failed token start may have altered the first one.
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
  // On a timeout the program is not ended: it runs on, and only the handles are closed.
  return ::WaitForSingleObject(process.get(), waitMs) == WAIT_OBJECT_0;
}

}  // namespace ferrox
