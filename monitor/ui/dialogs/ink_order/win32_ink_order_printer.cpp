/*
 * Answers the prompt through short-lived library objects and keeps no state between calls. A
 * status read walks the channels until one opens, fetches the raw reply in two steps and converts
 * it into the caller's StatusBuff.
 */
#include "monitor/ui/dialogs/ink_order/win32_ink_order_printer.h"

#include <vector>

#include "monitor/core/bidi/duo_api_channel.h"
#include "monitor/core/status/status_info.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

// The reply's size, then the reply: the size query may answer -4 (a buffer
// is needed) or a length.
bool ReadReply(CDuoApiChannel& channel, std::vector<uint8_t>& reply) {
  uint32_t size = 0;
  const int32_t first = channel.GetStatus(nullptr, &size);
  if (first < 0 && first != -4) return false;
  if (size == 0) return false;
  reply.assign(static_cast<size_t>(size) + 1, 0);
  // The size is passed in again as the buffer's capacity, in a copy, so that the resize below can
  // limit what comes back: with a size of 100, a reported 120 is cut to 100.
  uint32_t length = size;
  if (channel.GetStatus(reply.data(), &length) < 0) return false;
  reply.resize(length <= size ? length : size);
  return !reply.empty();
}

}  // namespace

bool Win32InkOrderPrinter::IsLibraryLoaded() { return CDuoApi().IsEnable() != 0; }

std::wstring Win32InkOrderPrinter::DeviceId(const std::wstring& printer) {
  CTraceScope trace(L"CInkOrderDialog::CheckModelID");
  const std::wstring id = CDuoApi().GetDeviceID(kDuoNameIsPrinter, printer.c_str());
  trace.Printf(L"DeviceID : %ls\n", id.c_str());
  return id;
}

bool Win32InkOrderPrinter::ReadStatus(const std::wstring& printer, StatusBuff& out) {
  for (size_t i = 0;; ++i) {
    const uint32_t id = CDuoApiChannel::EnumStatusChannel(i);
    // An id of 0 ends the list, so false here means that no channel opened.
    if (id == 0) return false;
    CDuoApiChannel channel(kDuoNameIsPrinter, printer.c_str(), id, kModeStatus);
    if (!channel.IsSelected() || channel.OpenChannel() < 0 || !channel.IsOpened()) continue;
    std::vector<uint8_t> reply;
    const bool read = ReadReply(channel, reply);
    channel.CloseChannel();
    // The first channel that opens decides the result; a failed read does not move on to the next.
    if (!read) return false;
    return CStatusInfo().ConvertStatusInfo(&out, reply.data(), reply.size()) == 1;
  }
}

}  // namespace pellark
