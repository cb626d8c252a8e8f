// The simulated printer: a stand-in for the outside bidirectional library.
// It answers from the scenario named by SIM_DUOAPI_SCENARIO and appends one
// line per call to the log named by SIM_DUOAPI_LOG. Each load of the library
// is one session: its counters start at zero and its last line, written when
// it is unloaded, sums them up.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

#include "common/win32/unique_handle.h"
#include "monitor/core/bidi/duoapi_types.h"
#include "monitor/core/bidi/seh_guard.h"
#include "testing/doubles/duoapi/sim_scenario.h"
#include "testing/doubles/support/standin_env.h"
#include "testing/doubles/support/standin_log.h"

namespace {

constexpr DWORD kSimulatedException = 0xE0D0A999;
constexpr DWORD kMsvcCppException = 0xE06D7363;

struct Session {
  std::mutex mutex;
  bool loaded = false;
  sim::Scenario scenario;
  std::string scenarioText;  // the file as last read
  std::wstring logPath;
  std::map<std::string, int> calls;  // per function, this load
  int initialized = 0;
  int released = 0;
  int opened = 0;
  int32_t lastEachHandle = 0;  // open_handle=each: the last handle given
  int closed = 0;
  int afterRelease = 0;
  bool releasedNow = false;
  std::map<int32_t, uint32_t> channelOf;      // handle -> channel it was opened on
  std::map<int32_t, std::string> pending;     // handle -> reply waiting to be received
  common::UniqueHandle cancelEvent{::CreateEventW(nullptr, FALSE, FALSE, nullptr)};  // set by DUOReceiveCancel
};

// One session per load of the library: made at its first use, freed when
// the library is unloaded (a process that loads and frees it again and
// again keeps nothing of the former loads).
Session*& SessionSlot() {
  static Session* session = nullptr;
  return session;
}

Session& State() {
  Session*& session = SessionSlot();
  if (!session) session = new Session();
  return *session;
}

// Reads the scenario file at every call: a test that rewrites it changes
// the printer's state from the next call on (a missing or unreadable file
// keeps the state as it was). Call counts stay those of this load.
void LoadScenario(Session& s) {
  if (!s.loaded) {
    s.loaded = true;
    s.logPath = doubles::EnvWide(L"SIM_DUOAPI_LOG");
  }
  std::wstring path = doubles::EnvWide(L"SIM_DUOAPI_SCENARIO");
  if (path.empty()) return;
  common::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
  if (!file) return;
  std::string text;
  char chunk[4096];
  DWORD got = 0;
  while (::ReadFile(file.get(), chunk, sizeof(chunk), &got, nullptr) && got > 0) text.append(chunk, got);
  if (text == s.scenarioText) return;
  s.scenarioText = text;
  s.scenario = sim::Scenario::Parse(text);
}

// A setting for the n-th call of a function, or for all its calls.
bool CallSetting(const Session& s, const std::string& prefix, const char* fn, int call, std::string& value) {
  std::string exact = prefix + "." + fn + "." + std::to_string(call);
  std::string any = prefix + "." + fn;
  if (s.scenario.Has(exact)) {
    value = s.scenario.Text(exact);
    return true;
  }
  if (s.scenario.Has(any)) {
    value = s.scenario.Text(any);
    return true;
  }
  return false;
}

void RaiseInside(const std::string& kind) {
  if (kind == "av") {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  } else if (kind == "cpp") {
    // A C++ exception as a library built with the platform's compiler
    // throws it: a structured exception with that compiler's code. (GCC's
    // own C++ exceptions cannot be unwound by a frame that is not GCC's.)
    ::RaiseException(kMsvcCppException, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  } else {
    ::RaiseException(kSimulatedException, 0, 0, nullptr);
  }
}

// Exceptions raised and taken care of inside the library: a C++ exception
// caught here and a structured exception stopped by a handler frame here.
void RaiseAndHandleInside() {
  try {
    throw std::runtime_error("handled inside");
  } catch (const std::exception&) {
  }
  pellark::RunGuarded([] { ::RaiseException(kSimulatedException, 0, 0, nullptr); });
}

// Common start of every function: counts the call, logs, applies delay,
// raise and handle settings. Returns the call's number in this load.
int Enter(Session& s, const char* fn) {
  int call;
  std::string raise;
  std::string handle;
  std::string block;
  DWORD delay = 0;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    LoadScenario(s);
    call = ++s.calls[fn];
    if (s.releasedNow && std::strcmp(fn, "DUOInitialize") != 0) ++s.afterRelease;
    std::string value;
    if (CallSetting(s, "delay", fn, call, value)) delay = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 0));
    CallSetting(s, "raise", fn, call, raise);
    CallSetting(s, "handle", fn, call, handle);
    CallSetting(s, "block", fn, call, block);
  }
  if (delay) ::Sleep(delay);
  if (!block.empty()) {
    // Tell the test the call has begun, then wait until it lets go.
    common::UniqueHandle entered(::CreateEventA(nullptr, TRUE, FALSE, (block + "_entered").c_str()));
    common::UniqueHandle go(::CreateEventA(nullptr, TRUE, FALSE, (block + "_go").c_str()));
    if (entered) ::SetEvent(entered.get());
    if (go) ::WaitForSingleObject(go.get(), 60000);
  }
  if (!handle.empty()) {
    doubles::AppendLogLine(s.logPath, std::string("handled ") + fn);
    RaiseAndHandleInside();
  }
  if (!raise.empty()) {
    doubles::AppendLogLine(s.logPath, std::string("raise ") + fn + " " + raise);
    RaiseInside(raise);
  }
  return call;
}

// The scenario's answer for this call when it names one.
bool Override(Session& s, const char* fn, int call, int32_t& result) {
  std::lock_guard<std::mutex> lock(s.mutex);
  std::string value;
  if (!CallSetting(s, "result", fn, call, value)) return false;
  result = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 0));
  return true;
}

int32_t Log(Session& s, const char* fn, int call, const std::string& args, int32_t result) {
  char line[1024];
  std::snprintf(line, sizeof(line), "call %s #%d %s -> %d", fn, call, args.c_str(), static_cast<int>(result));
  doubles::AppendLogLine(s.logPath, line);
  return result;
}

// The two-call size protocol over `data`: the query answers -4 and the size,
// the second call copies what fits and answers `answer`.
int32_t SizeProtocol(uint8_t* buffer, uint32_t* size, const std::string& data, int64_t reportedSize, int32_t answer) {
  if (!size) return -1;
  if (!buffer) {
    *size = static_cast<uint32_t>(reportedSize);
    return pellark::kDuoNeedBuffer;
  }
  size_t n = data.size() < *size ? data.size() : *size;
  std::memcpy(buffer, data.data(), n);
  *size = static_cast<uint32_t>(n);
  return answer;
}

std::string ChannelBytes(const sim::Scenario& sc) {
  std::string bytes;
  for (const auto& c : sc.channels) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(c.first >> (8 * i)));
    bytes.push_back(static_cast<char>(c.second & 0xFF));
    bytes.push_back(static_cast<char>(c.second >> 8));
    bytes.push_back(0);
    bytes.push_back(0);
  }
  return bytes;
}

std::string Args(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Args(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  return buffer;
}

// The reply to a command frame: "reply.<xx>" names it (OK, NG, none,
// text:<text> or hex:<bytes>); by default "<xx>:OK;". A chip-data query for
// one ink slot ("ii" whose sixth byte is the slot + 1) takes
// "reply.ii.<slot>" first.
bool CommandReply(const sim::Scenario& sc, const uint8_t* data, uint32_t length, std::string& reply) {
  if (!data || length < 2) return false;
  const std::string command(reinterpret_cast<const char*>(data), 2);
  std::string key = "reply." + command;
  if (command == "ii" && length == 6 && data[5] >= 1) {
    const std::string slotKey = key + "." + std::to_string(data[5] - 1);
    if (sc.Has(slotKey)) key = slotKey;
  }
  const std::string setting = sc.Has(key) ? sc.Text(key) : sc.Text("reply.*");
  if (setting == "none") return false;
  if (setting.empty() || setting == "OK" || setting == "NG") {
    reply = command + ":" + (setting.empty() ? "OK" : setting) + ";";
  } else if (setting.rfind("text:", 0) == 0) {
    reply = setting.substr(5);
  } else if (setting.rfind("hex:", 0) == 0) {
    const std::vector<uint8_t> bytes = sim::FromHex(setting.substr(4));
    reply.assign(bytes.begin(), bytes.end());
  } else {
    return false;
  }
  return true;
}

// Forwards an SNMP request to the UDP agent at 127.0.0.1:port and returns
// its first answer within the time-out.
bool ForwardToAgent(int port, const uint8_t* data, uint32_t length, int timeoutMs, std::string& answer) {
  WSADATA wsa;
  if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return false;
  bool ok = false;
  SOCKET sock = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (sock != INVALID_SOCKET) {
    sockaddr_in agent{};
    agent.sin_family = AF_INET;
    agent.sin_port = htons(static_cast<u_short>(port));
    agent.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    DWORD timeout = static_cast<DWORD>(timeoutMs);
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
    if (::sendto(sock, reinterpret_cast<const char*>(data), static_cast<int>(length), 0,
                 reinterpret_cast<const sockaddr*>(&agent), sizeof(agent)) == static_cast<int>(length)) {
      char buffer[2048];
      const int got = ::recvfrom(sock, buffer, sizeof(buffer), 0, nullptr, nullptr);
      if (got > 0) {
        answer.assign(buffer, static_cast<size_t>(got));
        ok = true;
      }
    }
    ::closesocket(sock);
  }
  ::WSACleanup();
  return ok;
}

}  // namespace

extern "C" {

int32_t WINAPI DUOInitialize() {
  Session& s = State();
  int call = Enter(s, "DUOInitialize");
  int32_t result = 0;
  Override(s, "DUOInitialize", call, result);
  if (result >= 0) {
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.initialized;
    s.releasedNow = false;
  }
  return Log(s, "DUOInitialize", call, "", result);
}

int32_t WINAPI DUORelease() {
  Session& s = State();
  int call = Enter(s, "DUORelease");
  int32_t result = 0;
  Override(s, "DUORelease", call, result);
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.released;
    s.releasedNow = true;
  }
  return Log(s, "DUORelease", call, "", result);
}

int32_t WINAPI DUOGetDeviceID(int32_t kind, const char* name, char* buffer, uint32_t* size) {
  Session& s = State();
  int call = Enter(s, "DUOGetDeviceID");
  std::string args = Args("kind=%d name=%s buffer=%s size=%u", kind, name ? name : "(null)", buffer ? "yes" : "null",
                          size ? *size : 0u);
  int32_t result;
  if (!Override(s, "DUOGetDeviceID", call, result)) {
    const std::string& id = s.scenario.deviceId;
    result = SizeProtocol(reinterpret_cast<uint8_t*>(buffer), size, id,
                          s.scenario.Number("device_id_size", static_cast<int64_t>(id.size())), 0);
  } else if (!buffer && size) {
    *size = static_cast<uint32_t>(s.scenario.Number("device_id_size", static_cast<int64_t>(s.scenario.deviceId.size())));
  }
  return Log(s, "DUOGetDeviceID", call, args, result);
}

int32_t WINAPI DUOGetAvailableChannel(int32_t kind, const char* name, uint8_t* buffer, uint32_t* size) {
  Session& s = State();
  int call = Enter(s, "DUOGetAvailableChannel");
  std::string args = Args("kind=%d name=%s buffer=%s size=%u", kind, name ? name : "(null)", buffer ? "yes" : "null",
                          size ? *size : 0u);
  std::string bytes = ChannelBytes(s.scenario);
  int64_t reported = s.scenario.Number("channel_size", static_cast<int64_t>(bytes.size()));
  int32_t result;
  if (!Override(s, "DUOGetAvailableChannel", call, result)) {
    int32_t count = static_cast<int32_t>(s.scenario.Number("channel_count", static_cast<int64_t>(s.scenario.channels.size())));
    result = SizeProtocol(buffer, size, bytes, reported, count);
  } else if (!buffer && size) {
    *size = static_cast<uint32_t>(reported);
  }
  return Log(s, "DUOGetAvailableChannel", call, args, result);
}

int32_t WINAPI DUOOpenChannel(int32_t kind, const char* name, uint32_t channel) {
  Session& s = State();
  int call = Enter(s, "DUOOpenChannel");
  int32_t result;
  if (s.scenario.Text("open_handle") == "each") {
    std::lock_guard<std::mutex> lock(s.mutex);
    result = ++s.lastEachHandle;
  } else {
    result = static_cast<int32_t>(s.scenario.Number("open_handle", 1));
  }
  Override(s, "DUOOpenChannel", call, result);
  if (result >= 0) {  // handles start at 0
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.opened;
    s.channelOf[result] = channel;
    s.pending.erase(result);
  }
  return Log(s, "DUOOpenChannel", call, Args("kind=%d name=%s channel=0x%08X", kind, name ? name : "(null)", channel),
             result);
}

int32_t WINAPI DUOCloseChannel(int32_t handle) {
  Session& s = State();
  int call = Enter(s, "DUOCloseChannel");
  int32_t result = 0;
  Override(s, "DUOCloseChannel", call, result);
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.closed;
  }
  return Log(s, "DUOCloseChannel", call, Args("handle=%d", handle), result);
}

int32_t WINAPI DUOSetOption(int32_t handle, uint32_t option, const void* data, uint32_t size) {
  Session& s = State();
  int call = Enter(s, "DUOSetOption");
  int32_t result = 0;
  Override(s, "DUOSetOption", call, result);
  return Log(s, "DUOSetOption", call, Args("handle=%d option=%u data=%s size=%u", handle, option, data ? "yes" : "null", size),
             result);
}

int32_t WINAPI DUOGetOption(int32_t handle, uint32_t option, void* data, uint32_t* size) {
  Session& s = State();
  int call = Enter(s, "DUOGetOption");
  int32_t result = 0;
  Override(s, "DUOGetOption", call, result);
  return Log(s, "DUOGetOption", call,
             Args("handle=%d option=%u data=%s size=%u", handle, option, data ? "yes" : "null", size ? *size : 0u), result);
}

int32_t WINAPI DUOReceiveCancel(int32_t handle) {
  Session& s = State();
  int call = Enter(s, "DUOReceiveCancel");
  ::SetEvent(s.cancelEvent.get());
  int32_t result = 0;
  Override(s, "DUOReceiveCancel", call, result);
  return Log(s, "DUOReceiveCancel", call, Args("handle=%d", handle), result);
}

int32_t WINAPI DUOGetStatus(int32_t handle, uint8_t* buffer, uint32_t* size) {
  Session& s = State();
  int call = Enter(s, "DUOGetStatus");
  std::string args = Args("handle=%d buffer=%s size=%u", handle, buffer ? "yes" : "null", size ? *size : 0u);
  const std::vector<uint8_t>& reply = s.scenario.status;
  std::string bytes(reply.begin(), reply.end());
  int64_t reported = s.scenario.Number("status_size", static_cast<int64_t>(bytes.size()));
  int32_t result;
  if (!Override(s, "DUOGetStatus", call, result)) {
    int32_t length = static_cast<int32_t>(s.scenario.Number("status_length", static_cast<int64_t>(bytes.size())));
    result = bytes.empty() && !s.scenario.Has("status_size") ? 0 : SizeProtocol(buffer, size, bytes, reported, length);
  } else if (!buffer && size) {
    *size = static_cast<uint32_t>(reported);
  }
  return Log(s, "DUOGetStatus", call, args, result);
}

int32_t WINAPI DUOReceive(int32_t handle, uint8_t* buffer, uint32_t* size, uint32_t timeoutMs) {
  Session& s = State();
  int call = Enter(s, "DUOReceive");
  const std::string args =
      Args("handle=%d buffer=%s size=%u timeout=%u", handle, buffer ? "yes" : "null", size ? *size : 0u, timeoutMs);
  int32_t result = pellark::kDuoReceiveTimeout;
  if (Override(s, "DUOReceive", call, result)) {
    if (!buffer && size && result == pellark::kDuoNeedBuffer) *size = static_cast<uint32_t>(s.scenario.Number("receive_size", 0));
    return Log(s, "DUOReceive", call, args, result);
  }
  std::string reply;
  bool have = false;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.pending.find(handle);
    if (it != s.pending.end()) {
      reply = it->second;
      have = true;
    }
  }
  if (!have) {
    // Nothing to receive: at once, or (receive_wait=cancel) only when the
    // receive is cancelled or its time-out passes.
    if (s.scenario.Text("receive_wait") == "cancel") {
      ::ResetEvent(s.cancelEvent.get());
      // From this line on a cancel ends the wait, however late the wait begins.
      doubles::AppendLogLine(s.logPath, "receive waiting");
      const DWORD waited = ::WaitForSingleObject(s.cancelEvent.get(), timeoutMs);
      doubles::AppendLogLine(s.logPath, waited == WAIT_OBJECT_0 ? "receive cancelled" : "receive timed out");
    }
    return Log(s, "DUOReceive", call, args, pellark::kDuoReceiveTimeout);
  }
  if (!size) return Log(s, "DUOReceive", call, args, -1);
  if (!buffer) {
    *size = static_cast<uint32_t>(s.scenario.Number("receive_size", static_cast<int64_t>(reply.size())));
    return Log(s, "DUOReceive", call, args, pellark::kDuoNeedBuffer);
  }
  const size_t n = reply.size() < *size ? reply.size() : *size;
  std::memcpy(buffer, reply.data(), n);
  *size = static_cast<uint32_t>(s.scenario.Number("receive_length", static_cast<int64_t>(n)));
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.pending.erase(handle);
  }
  return Log(s, "DUOReceive", call, args, 0);
}

int32_t WINAPI DUOSend(int32_t handle, const uint8_t* data, uint32_t length) {
  Session& s = State();
  int call = Enter(s, "DUOSend");
  int32_t result = 0;
  Override(s, "DUOSend", call, result);
  std::string all;
  for (uint32_t i = 0; data && i < length && i < 200; ++i) all += Args("%02X", data[i]);
  if (result >= 0 && data) {
    uint32_t channel = 0;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      auto it = s.channelOf.find(handle);
      if (it != s.channelOf.end()) channel = it->second;
    }
    std::string reply;
    bool have;
    if (channel == 0x00000004 && s.scenario.Has("snmp_forward")) {
      have = ForwardToAgent(static_cast<int>(s.scenario.Number("snmp_forward", 0)), data, length,
                            static_cast<int>(s.scenario.Number("snmp_timeout", 1500)), reply);
    } else {
      have = CommandReply(s.scenario, data, length, reply);
    }
    std::lock_guard<std::mutex> lock(s.mutex);
    if (have) {
      s.pending[handle] = reply;
    } else {
      s.pending.erase(handle);
    }
  }
  return Log(s, "DUOSend", call, Args("handle=%d length=%u data=%s", handle, length, all.c_str()), result);
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  // Only file writes here: the summary of this load for the test to check.
  Session& s = State();
  if (reason == DLL_PROCESS_ATTACH) {
    s.logPath = doubles::EnvWide(L"SIM_DUOAPI_LOG");
    wchar_t file[MAX_PATH] = {};
    ::GetModuleFileNameW(module, file, MAX_PATH);
    char narrow[MAX_PATH * 2] = {};
    ::WideCharToMultiByte(CP_UTF8, 0, file, -1, narrow, sizeof(narrow), nullptr, nullptr);
    doubles::AppendLogLine(s.logPath, std::string("attach ") + narrow);
  } else if (reason == DLL_PROCESS_DETACH) {
    char line[256];
    std::snprintf(line, sizeof(line), "detach initialize=%d release=%d open=%d close=%d after_release=%d process_exit=%d",
                  s.initialized, s.released, s.opened, s.closed, s.afterRelease, reserved ? 1 : 0);
    doubles::AppendLogLine(s.logPath, line);
    // Unloaded by FreeLibrary: the session goes with this load. At the end
    // of the process nothing is freed.
    if (!reserved) {
      delete SessionSlot();
      SessionSlot() = nullptr;
    }
  }
  return TRUE;
}

}  // extern "C"
