#include "monitor/core/monitoring/monitor_record.h"

namespace pellark {
namespace {

struct Shared {
  std::mutex lock;
  MonitorState state;
};

Shared& TheShared() {
  static Shared shared;
  return shared;
}

}  // namespace

MonitorStateLock::MonitorStateLock() : lock_(TheShared().lock), state_(&TheShared().state) {}

}  // namespace pellark
