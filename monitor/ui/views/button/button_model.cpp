/*
 * Decides from flags alone which buttons are shown, enabled or focused; only modes 1 and 2 open
 * the captioned ones.
 */
#include "monitor/ui/views/button/button_model.h"

namespace pellark {
namespace {

bool CommandMode(int32_t mode) { return mode == 1 || mode == 2; }

}  // namespace

ButtonSet ButtonsShown(const ButtonViewFlags& flags, bool show) {
  ButtonSet set;
  if (!show || !CommandMode(flags.mode)) return set;
  set.ok = flags.okCaption;
  set.second = flags.secondCaption;
  set.inkOrder = flags.inkOrderEnabled && flags.inkOrderExists;
  return set;
}

ButtonSet ButtonsEnabled(const ButtonViewFlags& flags, bool enable) {
  ButtonSet set;
  // Set before the mode check, so mode 3 still enables this button although ButtonsShown hides it.
  set.inkOrder = enable;
  if (!enable || !CommandMode(flags.mode)) return set;
  set.ok = flags.okCaption;
  set.second = flags.secondCaption;
  return set;
}

ButtonFocus ButtonDefaultFocus(int32_t mode, bool enabled, bool visible, bool secondVisible) {
  // Applies to mode 2 as well: IDOK gets no focus while the second button is hidden.
  if (!enabled || !visible || !secondVisible) return ButtonFocus::kNone;
  if (mode == 1) return ButtonFocus::kSecond;
  if (mode == 2) return ButtonFocus::kOk;
  return ButtonFocus::kNone;
}

}  // namespace pellark
