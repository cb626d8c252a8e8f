// Drawing helpers of the tray menu's extra items.
#pragma once

#include <windows.h>

namespace quillon {

// Draws the system's small shield icon at (x + 5, y + 5), (width - 4) by
// (height - 4); the stock-icon query's result, -1 when the system lacks it.
int Nv_SHGetStockSmallIconInfo(HDC dc, int x, int y, int width, int height);

}  // namespace quillon
