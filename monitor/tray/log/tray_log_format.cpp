/*
 * Formats a log line's start from its arguments alone; process 0x1A2B at tick 61005 gives "1A2B;
 * 1:01.005; ".
 */
#include <cstdio>

#include "monitor/tray/log/tray_log.h"

namespace quillon {

std::string TrayLogLinePrefix(uint32_t processId, uint32_t tickMs) {
  char text[64] = {};
  std::snprintf(text, sizeof text, "%04X;%5u:%02u.%03u; ", static_cast<unsigned>(processId),
                static_cast<unsigned>(tickMs / 60000), static_cast<unsigned>(tickMs / 1000 % 60),
                static_cast<unsigned>(tickMs % 1000));
  return text;
}

}  // namespace quillon
