/*
 * Looks up the status channel table by position or by channel id.
 */
#include "monitor/core/bidi/status_channels.h"

namespace pellark {

uint32_t EnumStatusChannel(size_t index) {
  return index < kStatusChannelCount ? kStatusChannelTable[index].channel : 0;
}

int32_t StatusSourceTypeOf(uint32_t channel) {
  // Channel 0 belongs to the closing entry.
  if (channel == 0) return 0;
  for (const StatusChannelEntry& e : kStatusChannelTable) {
    if (e.channel == channel) return e.sourceType;
  }
  return 0;
}

}  // namespace pellark
