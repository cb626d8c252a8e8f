// The slider's state and everything it decides without a window: layout by
// height, the value range and its pixel mapping (with the leftover pixels
// spread over the track, or several values per pixel in compressed mode),
// the sub-commands of its private message, stepping, Snap and the arrow
// keys' auto-repeat. The window procedure turns messages into these calls
// and carries out what they ask (timer, repaint, notification).
#pragma once

#include <cstdint>

namespace controls {

struct SliderRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct SliderState {
  int32_t thumbX = 0;
  int32_t channelY = 0;
  int32_t maximum = 1;  // relative to the offset
  int32_t minimum = 0;
  int32_t page = 1;
  int32_t ticksShown = 0;
  int32_t focusShown = 0;
  int32_t dragging = 0;
  int32_t marked = 0;  // relative; -1 when none
  int32_t tickFrequency = 1;
  int32_t offset = 0;  // the absolute value of relative 0
  int32_t arrowHeld = 0;
  SliderRect client;
  int32_t trackLength = 1;
  int32_t scale = 1;  // pixels per value, or values per pixel when compressed
  int32_t inset = 0;
  int32_t topOffset = 0;
  int32_t bottomOffset = 0;
  int32_t thumbWidth = 0;
  int32_t rightMargin = 0;
  int32_t leftMargin = 0;
  int32_t current = 0;
  int32_t previous = 0;
  int32_t interval1 = 0;
  int32_t interval2 = 0;
  int32_t interval3 = 0;
  int32_t lastLeftover = 0;
  int32_t enabled = 1;
  int32_t repeatState = 0;  // SliderRepeat
  int32_t repeatKey = 0;
  int32_t firstKey = 0;
  int32_t compressed = 0;
  int32_t notifyMode = 0;
};

enum SliderRepeat : int32_t { kRepeatIdle = 0, kRepeatPressed = 1, kRepeatRepeating = 2, kRepeatSwitched = 3 };

constexpr int kSliderTimerId = 99;
constexpr unsigned kSliderRepeatMs = 100;

// The state of a new slider with the given client rectangle.
SliderState NewSliderState(const SliderRect& client);

// Pixel x of a relative value.
int32_t PixelOf(const SliderState& state, int32_t value);

// The value nearest to the pixel `delta` away from the thumb.
int32_t Snap(const SliderState& state, int32_t delta);

// What a message asks the window to do besides the state change.
struct SliderEffect {
  bool valueChanged = false;  // repaint between the old and new thumb, then notify
  bool repaint = false;       // repaint the whole slider
  bool startTimer = false;
  bool stopTimer = false;
};

// The private message: sub-command and argument; returns the result.
int64_t SliderCommand(SliderState& state, uint32_t subCommand, int64_t argument, SliderEffect& effect);

// Keys 0x21 to 0x28 (others change nothing); `repeated` is lParam bit 30.
SliderEffect SliderKeyDown(SliderState& state, uint32_t key, bool repeated);
SliderEffect SliderKeyUp(SliderState& state, uint32_t key);
SliderEffect SliderTimer(SliderState& state);
// Stops the auto-repeat (focus lost, window destroyed).
SliderEffect StopSliderRepeat(SliderState& state);

// A press of the left button at (x, y) in client coordinates: the thumb
// starts a drag; elsewhere one page step towards the click.
SliderEffect SliderLeftDown(SliderState& state, int32_t x, int32_t y);
SliderEffect SliderDragTo(SliderState& state, int32_t x);
SliderEffect SliderLeftUp(SliderState& state);
bool InThumbArea(const SliderState& state, int32_t x, int32_t y);

// The WM_HSCROLL parameters for the current value. `window` is the slider's
// handle as an integer; the lParam is sign-extended from 32 bits.
struct SliderNotification {
  uint64_t wParam;
  int64_t lParam;
};
SliderNotification NotificationOf(const SliderState& state, uint64_t window);

// The area to redraw when the thumb moves from `fromX` to `toX`.
SliderRect ThumbSpan(const SliderState& state, int32_t fromX, int32_t toX);

}  // namespace controls
