// Where the ink meter puts its warning or error badge and the percentage
// strip: a choice between four badge sizes and a few places, made from the
// painter's rectangle, the client rectangle and the level line alone.
#pragma once

#include <cstdint>

namespace controls {

struct InkRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct BadgeImage {
  bool loaded = false;
  int32_t width = 0;
  int32_t height = 0;
};

struct BadgeInput {
  InkRect painter;      // P: the tank face, or the client rectangle for the gauge
  InkRect client;       // K: the client rectangle with its bottom raised by 2
  int32_t levelY = 0;   // Y
  int32_t freeHeight = 0;  // F: what a shortened tank leaves free
  int32_t unit = 0;     // u
  BadgeImage images[4];  // largest first
  int32_t previousSize = 0;  // S kept when no size fits
  int32_t showPercentage = 0;
  int32_t bottomAlign = 0;
  bool alertBadge = false;
  bool warningW = false;
};

enum class StripKind { kNone, kNormal, kFullWidth };

struct BadgePlacement {
  bool placed = false;
  int index = 3;     // which image
  int32_t size = 0;  // S
  int32_t top = 0;
  int step = 0;      // 1 to 4: the step that placed it
  StripKind strip = StripKind::kNone;
  int32_t stripTop = 0;
};

BadgePlacement PlaceBadge(const BadgeInput& input);

}  // namespace controls
