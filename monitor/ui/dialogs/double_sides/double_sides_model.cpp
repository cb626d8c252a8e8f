/*
 * Clamps the prompt's corner so that its right and bottom edges stay on screen, and centres a
 * control, in integer arithmetic that calls no window.
 */
#include "monitor/ui/dialogs/double_sides/double_sides_model.h"

namespace pellark {

PromptPlace PlaceDoubleSidesPrompt(int anchorX, int anchorY, int width, int height, int screenWidth,
                                   int screenHeight) {
  PromptPlace place{anchorX, anchorY};
  // Only the far edge is kept in: a prompt wider than the screen gets a negative x.
  if (place.x + width > screenWidth) place.x = screenWidth - width;
  if (place.y + height > screenHeight) place.y = screenHeight - height;
  return place;
}

int CentredLeft(int clientWidth, int controlWidth) { return (clientWidth - controlWidth) / 2; }

}  // namespace pellark
