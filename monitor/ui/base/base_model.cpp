/*
 * Does the dialog bases' arithmetic and font choice without touching a window: the caller gathers
 * the facts and carries out the plan. PlanDialogFont uses MulDivRounded both ways, from height to
 * points and back.
 */
#include "monitor/ui/base/base_model.h"

#include <cstdlib>
#include <limits>

namespace pellark {

int32_t MulDivRounded(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t product = int64_t{a} * b;
  // Rounding is done on magnitudes and the sign put back afterwards, so -7 x 1 / 2 gives -4, not
  // -3.
  const int64_t half = std::llabs(int64_t{c}) / 2;
  const bool negative = (product < 0) != (c < 0);
  const int64_t magnitude = (std::llabs(product) + half) / std::llabs(int64_t{c});
  const int64_t result = negative ? -magnitude : magnitude;
  if (result > std::numeric_limits<int32_t>::max() || result < std::numeric_limits<int32_t>::min()) return -1;
  return static_cast<int32_t>(result);
}

DialogPlace CentreOnScreen(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t screenWidth,
                           int32_t screenHeight) {
  DialogPlace place;
  place.left = static_cast<int32_t>((int64_t{left} + screenWidth - right) / 2);
  place.top = static_cast<int32_t>((int64_t{top} + screenHeight - bottom) / 2);
  return place;
}

DialogFontPlan PlanDialogFont(const DialogFontFacts& facts) {
  DialogFontPlan plan;
  if (!facts.doubleByteSystem || !facts.hasFont) return plan;
  if (facts.face != L"MS Sans Serif" && facts.face != L"Helv") return plan;
  if (!facts.hasGuiFont) return plan;
  const int32_t points =
      facts.height < 0 ? -MulDivRounded(facts.height, 72, facts.logPixelsY) : facts.height;
  plan.create = true;
  plan.height = facts.guiHeight;
  // At 96 pixels per inch, height -11 reads as 8 points and keeps the stock height; -12 reads as 9
  // and gives -12.
  if (points != 8 && points > 0) plan.height = -MulDivRounded(points, facts.logPixelsY, 72);
  return plan;
}

}  // namespace pellark
