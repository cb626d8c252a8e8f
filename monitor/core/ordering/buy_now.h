// The status window's buy button: opens the ordering page of the printer's
// driver for a printer with ink ordering, with the status part of ordering
// addresses behind it.
#pragma once

#include "monitor/core/ink_order/ink_order.h"
#include "monitor/core/status/status_buff.h"

namespace pellark {

// With ink ordering enabled for `order`'s printer: the buy-now action (no
// owner window) with the status's address part; 1. Disabled: 0, nothing
// asked or opened.
int OpenBuyNow(const CInkOrder& order, const StatusBuff& status);

}  // namespace pellark
