// The two ways the meter reaches the scripted queue: the stand-in library
// by ordinal in this process, or the stand-in service over RPC (the printer
// then is a connection to this computer, the job an EMF job, and the system
// one on which EMF despooling counts as on).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "monitor/core/progress/tests/progress_world.h"
#include "testing/doubles/duoapi/sim_scenario.h"

namespace pellark_test {

enum class Transport { kLibrary, kService };

class ProgressTransport {
 public:
  virtual ~ProgressTransport() = default;
  virtual std::wstring Printer() const = 0;
  // Makes `scenario` the queue's script; false when it cannot be served.
  virtual bool Start(const sim::Scenario& scenario, ProgressSession& session) = 0;
  // Ends the serving process at once, whatever call it is in (nothing for
  // the library).
  virtual void Kill() {}
};

std::unique_ptr<ProgressTransport> MakeTransport(Transport transport, FakeSpoolerJobs& spooler);
// The transports this build serves.
std::vector<Transport> AvailableTransports();

inline std::string TransportName(Transport transport) {
  return transport == Transport::kLibrary ? "Library" : "Service";
}

}  // namespace pellark_test
