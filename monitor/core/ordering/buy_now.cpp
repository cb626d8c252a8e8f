/*
 * Tests the order's enabled state first, then passes the status part to OpenBuyNowURL. The 1 means
 * the action ran, even if the user cancelled or no page opened.
 */
#include "monitor/core/ordering/buy_now.h"

#include <string>

#include "monitor/core/ordering/ordering_urls.h"
#include "monitor/core/status/status_info.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {

int OpenBuyNow(const CInkOrder& order, const StatusBuff& status) {
  CTraceScope trace(L"CInkOrder::OpenBuyNow");
  if (!order.Enabled()) return 0;
  std::wstring parameter;
  CStatusInfo::MakeStatusUrlParameter(parameter, status, 1);
  OpenBuyNowURL(nullptr, parameter.c_str());
  return 1;
}

}  // namespace pellark
