// The double-sided printing prompt's rules, free of any window: where it
// opens beside the status window, and which texts read right to left.
#pragma once

#include <string>

namespace pellark {

// The wait reason the prompt is for: the first sides are printed.
constexpr unsigned kWaitReasonTurnPaper = 4;
// The job's delete reason when the user cancels it from the prompt.
constexpr unsigned kDoubleSidesCancelReason = 0xFFFF0000u;

// The prompt's top-left corner: at the status window's top-left corner,
// moved left and up so that it ends within the full-screen area.
struct PromptPlace {
  int x = 0;
  int y = 0;
};
PromptPlace PlaceDoubleSidesPrompt(int anchorX, int anchorY, int width, int height, int screenWidth,
                                   int screenHeight);

// The x of the right-to-left text centred in the prompt's client area.
int CentredLeft(int clientWidth, int controlWidth);

}  // namespace pellark
