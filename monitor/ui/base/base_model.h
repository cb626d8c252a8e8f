// What the dialog bases decide without a window: where a dialog is centred,
// and which font replaces a dialog's own on double-byte systems.
#pragma once

#include <cstdint>
#include <string>

namespace pellark {

// MulDiv as the system computes it: a x b / c rounded half away from zero,
// -1 for a zero divisor or a result beyond 32 bits.
int32_t MulDivRounded(int32_t a, int32_t b, int32_t c);

struct DialogPlace {
  int32_t left = 0;
  int32_t top = 0;
};

// The top-left corner that centres a window rectangle on a screen of the
// given size: left = (left + width - right) / 2, top likewise.
DialogPlace CentreOnScreen(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t screenWidth,
                           int32_t screenHeight);

struct DialogFontFacts {
  bool doubleByteSystem = false;
  bool hasFont = false;        // the dialog reports a font
  std::wstring face;           // its face name
  int32_t height = 0;          // its lfHeight
  int32_t logPixelsY = 96;
  bool hasGuiFont = false;     // a stock GUI or system font was found
  int32_t guiHeight = 0;       // that font's lfHeight
};

struct DialogFontPlan {
  bool create = false;  // no font is made when false
  int32_t height = 0;   // lfHeight of the stock font's copy
};

// On a double-byte system, a dialog in 8-point "MS Sans Serif" or "Helv"
// gets the stock GUI font at its own height; another point size becomes
// that size in the stock face (a size of 0 or less keeps the stock height);
// any other face, or a single-byte system, keeps the dialog's font.
DialogFontPlan PlanDialogFont(const DialogFontFacts& facts);

}  // namespace pellark
