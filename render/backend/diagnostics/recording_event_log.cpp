/*
 * Keeps registrations and events in memory so that tests can inspect them after the report has
 * ended. A handle is the 1-based position of its name in the list of registrations, so the first
 * is 1 and leads back to entry 0. Names are never removed here, which keeps later handles
 * distinct.
 */
#include "render/backend/diagnostics/recording_event_log.h"

#include <utility>

namespace chromel {

EventLog::Source RecordingEventLog::Register(const char*, const char* sourceName) {
  if (refuseRegister) return nullptr;
  registered.emplace_back(sourceName ? sourceName : "");
  ++open;
  // Any distinct non-null value serves as a handle; the registration count is one.
  return reinterpret_cast<Source>(static_cast<uintptr_t>(registered.size()));
}

bool RecordingEventLog::Write(Source source, uint16_t type, uint16_t category, uint32_t eventId, const void* sid,
                              const char* const* strings, uint16_t stringCount) {
  const uintptr_t index = reinterpret_cast<uintptr_t>(source);
  if (refuseWrite || index == 0 || index > registered.size()) return false;
  Event event{registered[index - 1], type, category, eventId, sid != nullptr, {}, {}};
  // The bytes are copied because the caller's block may be freed after the call; sidBytes must not
  // exceed that block's length.
  if (sid) {
    const uint8_t* bytes = static_cast<const uint8_t*>(sid);
    event.sid.assign(bytes, bytes + sidBytes);
  }
  for (uint16_t i = 0; i < stringCount; ++i) event.strings.emplace_back(strings[i] ? strings[i] : "(null)");
  events.push_back(std::move(event));
  return true;
}

void RecordingEventLog::Deregister(Source) {
  ++deregistered;
  --open;
}

}  // namespace chromel
