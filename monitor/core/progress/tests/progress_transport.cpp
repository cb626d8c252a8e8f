#include "monitor/core/progress/tests/progress_transport.h"

namespace pellark_test {
namespace {

constexpr wchar_t kPrinter[] = L"Progress Test Printer";

class LibraryTransport : public ProgressTransport {
 public:
  std::wstring Printer() const override { return kPrinter; }
  bool Start(const sim::Scenario& scenario, ProgressSession& session) override {
    session.Use(scenario);
    return true;
  }
};

}  // namespace

std::unique_ptr<ProgressTransport> MakeTransport(Transport transport, FakeSpoolerJobs& spooler) {
  (void)spooler;
  (void)transport;
  return std::make_unique<LibraryTransport>();
}

std::vector<Transport> AvailableTransports() { return {Transport::kLibrary}; }

}  // namespace pellark_test
