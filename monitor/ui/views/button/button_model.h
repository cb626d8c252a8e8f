// The button view's rules without a window: which of IDOK, the second
// button (325) and the ink-order button (388) are shown and enabled in a
// view mode, and which takes the focus.
#pragma once

#include <cstdint>

namespace pellark {

struct ButtonViewFlags {
  int32_t mode = 0;              // 1 popup, 2 detail, 3 progress, 4 hidden progress
  bool okCaption = true;         // IDOK has a caption
  bool secondCaption = false;    // 325 has a caption
  bool inkOrderEnabled = false;  // 388 may be shown
  bool inkOrderExists = true;    // the template has 388
};

struct ButtonSet {
  bool ok = false;
  bool second = false;
  bool inkOrder = false;
};

// Shown for ShowWindow(show): in modes 1 and 2 the buttons with captions
// and, when allowed, the ink-order button; in other modes none.
ButtonSet ButtonsShown(const ButtonViewFlags& flags, bool show);
// Enabled for EnableWindow(enable): the captioned buttons in modes 1 and 2;
// the ink-order button whenever enable is set.
ButtonSet ButtonsEnabled(const ButtonViewFlags& flags, bool enable);

enum class ButtonFocus { kNone, kOk, kSecond };
// SetDefaultFocus: 325 in mode 1, IDOK in mode 2, while the view is enabled
// and visible and 325 is visible; nothing otherwise.
ButtonFocus ButtonDefaultFocus(int32_t mode, bool enabled, bool visible, bool secondVisible);

}  // namespace pellark
