/*
 * Selects, opens and starts the channel in one pass: a positive result lets the next step run, and
 * zero or below leads to the cleanup at the end.
 */
#include "monitor/core/cartridge/csic_command_channel.h"

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {

int32_t OpenCsicCommandChannel(CDuoCmdChnl& channel, HWND window, NoticeCallback callback, void* user) {
  CTraceScope trace(L"OpenCsicCommandChannel");
  if (!channel.IsEnable()) return -1;
  int32_t result = 0;
  if (channel.DUOGetAvailableChannel() == 1 && channel.SelectChannel(kChannelNetwork, 0) == 1) {
    result = channel.OpenChannel();
    // A network channel that fails this test is closed below; the local channel is not tried,
    // because the choice was made before opening.
    if (result > 0 && channel.CheckPrintServer() != kPrintServerSnmp) result = 0;
  } else if (channel.SelectChannel(kChannelLocal5, kModeCommand) == 1) {
    result = channel.OpenChannel();
  }
  if (result > 0 && channel.StartBlockingThread(window, kCsicQueryPeriodMs, callback, user) != 1) result = 0;
  if (result <= 0 && channel.IsOpened()) channel.CloseChannel();
  trace.Printf(L"iRet=%d\n", static_cast<int>(result));
  return result > 0 ? 1 : result;
}

}  // namespace pellark
