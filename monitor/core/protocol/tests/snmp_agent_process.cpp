/*
 * Runs snmpd as a child process and exchanges single UDP datagrams with it over the loopback
 * interface. Start picks a port, writes the configuration and spawns the agent; the pid kept from
 * that is what Running and Stop work on, and it is -1 whenever there is no child left to wait for.
 * A successful Start does not mean the agent is listening yet, so callers must repeat ExchangeUdp
 * while Running is true.
 */
#include "monitor/core/protocol/tests/snmp_agent_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace pellark::test_snmp {
namespace {

constexpr const char* kSnmpd = "/usr/sbin/snmpd";

class Socket {
 public:
  Socket() : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Port and address are stored in network byte order. Port 0 lets the kernel choose when the
// address is bound.
sockaddr_in Loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// A port the kernel just found free on the loopback interface.
uint16_t FreeLoopbackPort() {
  // The socket closes on return, which frees the port for the agent. Another process can take it
  // before the agent binds, so the caller must be ready to start again.
  Socket s;
  sockaddr_in a = Loopback(0);
  if (s.fd() < 0 || ::bind(s.fd(), reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) return 0;
  socklen_t len = sizeof(a);
  if (::getsockname(s.fd(), reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return ntohs(a.sin_port);
}

// The result is ignored, so an existing folder is fine. The parent folder must exist.
void MakeDir(const std::string& path) { ::mkdir(path.c_str(), 0755); }

}  // namespace

bool SnmpAgentProcess::Start(const std::string& dir, const std::string& passOid, const std::string& passCommand,
                             std::string& error) {
  // Ends an earlier child before its pid is overwritten, so Start can be called repeatedly.
  Stop();
  dir_ = dir;
  MakeDir(dir);
  MakeDir(dir + "/state");
  MakeDir(dir + "/mibs");
  if (::access(kSnmpd, X_OK) != 0) {
    error = std::string(kSnmpd) + " is not installed (package snmpd)";
    return false;
  }
  port_ = FreeLoopbackPort();
  if (!port_) {
    error = "no free loopback port";
    return false;
  }
  const std::string conf = dir + "/snmpd.conf";
  {
    // The inner scope closes the file, so the configuration is on disk before the agent starts.
    std::ofstream f(conf);
    f << "agentaddress udp:127.0.0.1:" << port_ << "\n"
      << "rocommunity public 127.0.0.1\n"
      << "pass " << passOid << " " << passCommand << "\n"
      << "[snmp] persistentDir " << dir << "/state\n";
  }
  const std::string log = dir + "/snmpd.log";
  // Removes the log of an earlier start, so that Log shows this one.
  std::remove(log.c_str());
  const std::string pidFile = dir + "/snmpd.pid";
  const std::string mibs = dir + "/mibs";
  // -f keeps the agent in the foreground; without it the agent would fork away and the spawned pid
  // would not be the agent's. -C leaves out the default configuration files.
  std::vector<std::string> args = {kSnmpd, "-f", "-Lf", log, "-C", "-c", conf, "-p", pidFile,
                                   "-M", mibs, "-m", "", "-I", "-smux"};
  std::vector<char*> argv;
  // The pointers refer to the strings in args, which must not change until the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The agent's own environment: no system configuration, state in dir.
  std::vector<std::string> env = {"SNMP_PERSISTENT_DIR=" + dir + "/state", "SNMPCONFPATH=" + dir,
                                  "PATH=/usr/sbin:/usr/bin:/sbin:/bin"};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, kSnmpd, nullptr, nullptr, argv.data(), envp.data()) != 0) {
    error = "cannot start snmpd";
    return false;
  }
  pid_ = pid;
  return true;
}

void SnmpAgentProcess::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // 50 rounds of 100 ms give the agent about 5 seconds to end by itself.
  for (int i = 0; i < 50; ++i) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

bool SnmpAgentProcess::Running() {
  if (pid_ <= 0) return false;
  // This waitpid also reaps an ended child. Resetting pid_ then keeps Stop from signalling a pid
  // the system may have given to another process.
  if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

std::string SnmpAgentProcess::Log() const {
  std::ifstream f(dir_ + "/snmpd.log");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool ExchangeUdp(uint16_t port, const std::vector<uint8_t>& request, std::vector<uint8_t>& response, int timeoutMs) {
  response.clear();
  // A new socket for each call, so a late answer to an earlier request is not waiting in its
  // queue.
  Socket s;
  if (s.fd() < 0) return false;
  // Split into seconds and microseconds: 2500 ms gives 2 and 500000.
  timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  ::setsockopt(s.fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
  sockaddr_in to = Loopback(port);
  if (::sendto(s.fd(), request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) !=
      static_cast<ssize_t>(request.size())) {
    return false;
  }
  // Larger than any UDP payload, so an answer is not cut off.
  std::vector<uint8_t> buffer(65536);
  const ssize_t n = ::recv(s.fd(), buffer.data(), buffer.size(), 0);
  // Covers both the timeout (-1) and an empty datagram (0).
  if (n <= 0) return false;
  response.assign(buffer.begin(), buffer.begin() + n);
  return true;
}

}  // namespace pellark::test_snmp
