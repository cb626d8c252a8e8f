/*
 * Picks the ink-view toggle's visibility and caption from the arguments alone, so callers ask
 * again after each change.
 */
#include "monitor/ui/views/support/support_model.h"

#include "monitor/resources/resource_ids.h"

namespace pellark {

bool ToggleButtonShown(bool show, bool toggleAvailable, int32_t mode) { return show && toggleAvailable && mode == 3; }

int ToggleCaptionId(int inkTankViewState) { return inkTankViewState != 0 ? IDS_INK_VIEW_HIDE : IDS_INK_VIEW_SHOW; }

}  // namespace pellark
