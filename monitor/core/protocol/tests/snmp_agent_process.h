// Debian's SNMP agent (net-snmp snmpd) as a child process for the
// interoperation test: private configuration and state in a folder of the
// build tree, bound to 127.0.0.1 at an unprivileged port, stopped by the
// destructor. POSIX only.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pellark::test_snmp {

class SnmpAgentProcess {
 public:
  SnmpAgentProcess() = default;
  SnmpAgentProcess(const SnmpAgentProcess&) = delete;
  SnmpAgentProcess& operator=(const SnmpAgentProcess&) = delete;
  ~SnmpAgentProcess() { Stop(); }

  // Writes the configuration into dir (created) and starts the agent with
  // passCommand serving the subtree passOid. False with a reason on failure.
  bool Start(const std::string& dir, const std::string& passOid, const std::string& passCommand, std::string& error);
  // SIGTERM, a bounded wait, then SIGKILL.
  void Stop();

  // False once the agent has ended (e.g. its port was taken meanwhile).
  bool Running();
  uint16_t port() const { return port_; }
  std::string Log() const;

 private:
  pid_t pid_ = -1;
  uint16_t port_ = 0;
  std::string dir_;
};

// One request datagram to 127.0.0.1:port and the first answer within
// timeoutMs; false when nothing came.
bool ExchangeUdp(uint16_t port, const std::vector<uint8_t>& request, std::vector<uint8_t>& response, int timeoutMs);

}  // namespace pellark::test_snmp
