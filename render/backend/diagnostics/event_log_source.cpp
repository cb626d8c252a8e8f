/*
 * Holds at most one open event source and adds the current user's identifier to what is written
 * through it. The active log is fetched anew on each call, so the same log must stay installed
 * from registering to deregistering.
 */
#include "render/backend/diagnostics/event_log_source.h"

#include "render/backend/diagnostics/current_user_sid.h"

namespace chromel {

int EventLogSource::Register(const char* server, const char* sourceName) {
  // A second registration would otherwise overwrite the open handle and leak it.
  Deregister();
  handle_ = ActiveEventLog().Register(server, sourceName);
  return handle_ ? 1 : 0;
}

int EventLogSource::Write(uint16_t type, uint16_t category, uint32_t eventId, const char* const* strings,
                          uint16_t stringCount) {
  if (!handle_) return 0;
  // Without an identifier the event is still written, only without a user.
  const SidBlock sid = CurrentUserSid();
  return ActiveEventLog().Write(handle_, type, category, eventId, sid.get(), strings, stringCount) ? 1 : 0;
}

void EventLogSource::Deregister() {
  if (!handle_) return;
  ActiveEventLog().Deregister(handle_);
  handle_ = nullptr;
}

}  // namespace chromel
