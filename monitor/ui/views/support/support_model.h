// The support view's rules without a window: when the ink-view toggle
// button shows and which caption it carries.
#pragma once

#include <cstdint>

namespace pellark {

// Shown only with show set, the toggle available and the progress mode (3).
bool ToggleButtonShown(bool show, bool toggleAvailable, int32_t mode);
// 1619 ("hide") while the ink tank view is shown, 1618 ("show") otherwise.
int ToggleCaptionId(int inkTankViewState);

}  // namespace pellark
