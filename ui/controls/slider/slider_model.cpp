/*
 * Keeps a slider's value and works out where its thumb stands, in integer arithmetic and without
 * window calls. The state holds relative values: a range of 10 to 20 is kept as 0 to 10 with
 * offset 10, and the offset is added back when a value is read out or sent. A range change runs
 * Relayout, whose scale and intervals PixelOf then reads; Snap searches PixelOf to get from a
 * pixel back to a value. Key, timer and mouse steps go through SetValue, which moves value and
 * thumb together and marks the effect that the caller has to carry out.
 */
#include "ui/controls/slider/slider_model.h"

#include <algorithm>

namespace controls {
namespace {

constexpr uint32_t kPageUp = 0x21, kPageDown = 0x22, kEnd = 0x23, kHome = 0x24;
constexpr uint32_t kLeft = 0x25, kUp = 0x26, kDown = 0x28;  // right is 0x27

bool IsArrow(uint32_t key) { return key >= kLeft && key <= kDown; }
bool TowardsMinimum(uint32_t key) { return key == kLeft || key == kUp; }

int32_t Range(const SliderState& state) { return std::max(1, state.maximum - state.minimum); }

// The smallest interval i with range / i <= left, starting from range / left.
int32_t IntervalFor(int32_t range, int32_t left) {
  // The division rounds down, so the first guess can be too small: range 5 with 3 left gives 1,
  // but 5 / 1 is 5, and the loop moves on to 2, where 5 / 2 is 2. left must not be 0;
  // DistributeLeftover passes 2 or more.
  int32_t interval = std::max(1, range / left);
  while (range / interval > left) ++interval;
  return interval;
}

// Spreads the leftover pixels: up to three intervals whose multiples get
// one pixel more; a single pixel left over shortens the channel instead.
void DistributeLeftover(SliderState& state, int32_t range, int32_t leftover) {
  state.interval1 = state.interval2 = state.interval3 = 0;
  state.lastLeftover = 0;
  int32_t* intervals[3] = {&state.interval1, &state.interval2, &state.interval3};
  for (int32_t* interval : intervals) {
    if (leftover <= 0) return;
    if (leftover == 1) {
      state.lastLeftover = 1;
      return;
    }
    *interval = IntervalFor(range, leftover);
    // The multiples of the interval up to range take range / interval pixels, which is at most
    // what was left. With range 100 and 99 left the intervals become 2, 3 and 6, taking 50, 33 and
    // 16 pixels.
    leftover -= range / *interval;
  }
  if (leftover == 1) state.lastLeftover = 1;
}

// Has to run after a change of the range, because PixelOf uses its results. It leaves current and
// thumbX as they are.
void Relayout(SliderState& state) {
  int32_t range = Range(state);
  int32_t track = state.trackLength;
  int32_t leftover;
  if (range <= track) {
    state.compressed = 0;
    state.scale = track / range;
    leftover = track % range;
  } else {
    // Smallest q with range / q <= track: q = range / (track + 1) + 1.
    state.compressed = 1;
    state.scale = range / (track + 1) + 1;
    // Rounding can undershoot the track: range 300 on 200 pixels gives scale 2, which fills 150,
    // so the other 50 become one extra pixel at each multiple of 6.
    leftover = track - range / state.scale;
  }
  DistributeLeftover(state, range, leftover);
}

int32_t Extra(const SliderState& state, int32_t value) {
  if (value <= 0 || state.interval1 == 0) return 0;
  int32_t extra = value / state.interval1;
  if (state.interval2 != 0) {
    extra += value / state.interval2;
    if (state.interval3 != 0) extra += value / state.interval3;
  }
  return extra;
}

bool SetValue(SliderState& state, int32_t value, SliderEffect& effect) {
  value = std::clamp(value, state.minimum, state.maximum);
  // An unchanged value marks no effect, so pushing against an end or dragging within one value
  // redraws and notifies nothing.
  if (value == state.current) return false;
  state.previous = state.current;
  state.current = value;
  state.thumbX = PixelOf(state, value);
  effect.valueChanged = true;
  return true;
}

// One step towards an end: one value, or while dragging one pixel by Snap.
void Step(SliderState& state, bool towardsMinimum, SliderEffect& effect) {
  if (towardsMinimum ? state.current <= state.minimum : state.current >= state.maximum) return;
  if (state.dragging) {
    // A one-pixel move can snap back to the same value when values lie several pixels apart; in
    // compressed mode it can pass over several values.
    SetValue(state, Snap(state, towardsMinimum ? -1 : 1), effect);
  } else {
    SetValue(state, state.current + (towardsMinimum ? -1 : 1), effect);
  }
}

void PageStep(SliderState& state, bool towardsMinimum, SliderEffect& effect) {
  if (towardsMinimum ? state.current <= state.minimum : state.current >= state.maximum) return;
  if (state.dragging) {
    SetValue(state, Snap(state, towardsMinimum ? -1 : 1), effect);
  } else {
    // Added in 64 bits and clamped before the cast, because page is whatever sub-command 1 stored
    // and the sum could overflow 32 bits.
    int64_t next = int64_t{state.current} + (towardsMinimum ? -int64_t{state.page} : int64_t{state.page});
    SetValue(state, static_cast<int32_t>(std::clamp<int64_t>(next, state.minimum, state.maximum)), effect);
  }
}

void SetRange(SliderState& state, int32_t minimum, int32_t maximum) {
  if (minimum == maximum) {
    state.offset = 0;
    state.maximum = 1;
  } else {
    state.offset = minimum;
    state.maximum = maximum - minimum;
  }
  state.minimum = 0;
  Relayout(state);
}

}  // namespace

SliderState NewSliderState(const SliderRect& client) {
  SliderState state;
  state.client = client;
  bool tall = client.bottom - client.top > 22;
  state.inset = tall ? 0 : 2;
  state.topOffset = tall ? 0 : 3;
  state.bottomOffset = tall ? 0 : 4;
  state.thumbWidth = tall ? 14 : 8;
  state.rightMargin = tall ? 10 : 6;
  state.leftMargin = tall ? 12 : 7;
  state.channelY = 10 - state.topOffset;
  // A slider narrower than its thumb and margin still gets one pixel of
  // track: every mapping divides by it.
  state.trackLength = std::max(1, client.right - client.left - state.thumbWidth - state.rightMargin);
  state.scale = state.trackLength;
  state.thumbX = client.left + state.leftMargin;
  return state;
}

// Example: range 7 on 100 pixels has scale 14 and interval1 3, so value 3 lies 42 + 1 = 43 pixels
// past the margin. Within the range the result never falls as the value rises, which Snap depends
// on.
int32_t PixelOf(const SliderState& state, int32_t value) {
  int32_t base = state.leftMargin + state.client.left + Extra(state, value);
  if (state.compressed) return value / std::max(1, state.scale) + base;
  return value * state.scale + base;
}

int32_t Snap(const SliderState& state, int32_t delta) {
  // Measured from the pixel of current and not from thumbX, which can differ after a range change.
  int32_t target = PixelOf(state, state.current) + delta;
  if (target > PixelOf(state, state.maximum)) return state.maximum;
  if (target < PixelOf(state, state.minimum)) return state.minimum;
  int32_t k = state.minimum;
  while (k < state.maximum && PixelOf(state, k) < target) ++k;
  // k is now the first value at or past the target. With 10 pixels per value and a target of 55, k
  // is 6 and both neighbours are 5 away; the strict comparison below then keeps the upper one.
  if (k > state.minimum) {
    int32_t above = PixelOf(state, k) - target;
    int32_t below = target - PixelOf(state, k - 1);
    if (below < above) return k - 1;
  }
  return k;
}

int64_t SliderCommand(SliderState& state, uint32_t subCommand, int64_t argument, SliderEffect& effect) {
  int32_t value = static_cast<int32_t>(argument);
  switch (subCommand) {
    case 0: {
      int32_t minimum = static_cast<int32_t>(argument & 0xFFFF);
      int32_t maximum = static_cast<int32_t>((argument >> 16) & 0xFFFF);
      if (minimum > maximum) return 0;  // a reversed range is refused
      SetRange(state, minimum, maximum);
      return 0;
    }
    case 1:
      state.page = value;
      return 0;
    case 2: {
      int32_t relative = value - state.offset;
      state.previous = state.current;
      // A value outside the range selects the minimum, not the nearer end: with 10 to 20, 21
      // becomes relative 11 and ends up at 10. Only repaint is set, so the parent gets no
      // WM_HSCROLL for it.
      state.current = relative >= state.minimum && relative <= state.maximum ? relative : state.minimum;
      state.thumbX = PixelOf(state, state.current);
      effect.repaint = true;
      return 0;
    }
    case 3:
      return int64_t{state.offset} + state.current;
    case 4:
      state.ticksShown = value;
      effect.repaint = true;
      return 0;
    case 5: {
      int32_t relative = value - state.offset;
      if (relative >= state.minimum && relative <= state.maximum) {
        state.marked = relative;
        return 1;
      }
      state.marked = -1;
      return 0;
    }
    case 6:
      state.tickFrequency = value;
      return 0;
    case 7:
      if (argument == 0 || argument == 1) Step(state, argument == 0, effect);
      return 0;
    case 8:
      if (value < state.offset) return 0;  // below the offset: refused
      // The argument is the absolute maximum and the offset stays, so 30 on a range of 10 to 20
      // gives relative 20. An argument equal to the offset would leave an empty range and takes
      // the same 0 to 1 fallback as SetRange.
      if (value == state.offset) {
        state.offset = 0;
        state.maximum = 1;
      } else {
        state.maximum = value - state.offset;
      }
      state.minimum = 0;
      Relayout(state);
      return 0;
    case 9:
      return int64_t{state.offset} + state.maximum;
    case 11:
      state.notifyMode = 1;
      return 0;
    default:
      return 0;
  }
}

// Page keys, Home and End act on each key message and stay outside the repeat states. For arrows
// the first press steps at once, the first repeated message asks for the timer, and from then on
// SliderTimer does the stepping, so further repeated messages change nothing.
SliderEffect SliderKeyDown(SliderState& state, uint32_t key, bool repeated) {
  SliderEffect effect;
  switch (key) {
    case kPageUp:
      PageStep(state, true, effect);
      return effect;
    case kPageDown:
      PageStep(state, false, effect);
      return effect;
    case kEnd:
      if (state.dragging) {
        SetValue(state, Snap(state, 1), effect);
      } else {
        SetValue(state, state.maximum, effect);
      }
      return effect;
    case kHome:
      if (state.dragging) {
        SetValue(state, Snap(state, -1), effect);
      } else {
        SetValue(state, state.minimum, effect);
      }
      return effect;
    default:
      break;
  }
  if (!IsArrow(key)) return effect;
  state.arrowHeld = 1;
  switch (state.repeatState) {
    case kRepeatIdle:
      if (repeated) return effect;
      state.repeatState = kRepeatPressed;
      state.repeatKey = static_cast<int32_t>(key);
      state.firstKey = static_cast<int32_t>(key);
      Step(state, TowardsMinimum(key), effect);
      break;
    case kRepeatPressed:
      if (repeated && static_cast<int32_t>(key) == state.repeatKey) {
        state.repeatState = kRepeatRepeating;
        effect.startTimer = true;
      }
      break;
    case kRepeatRepeating:
      if (static_cast<int32_t>(key) != state.repeatKey) {
        state.firstKey = state.repeatKey;
        state.repeatKey = static_cast<int32_t>(key);
        state.repeatState = kRepeatSwitched;
      }
      break;
    default:
      break;
  }
  return effect;
}

SliderEffect StopSliderRepeat(SliderState& state) {
  SliderEffect effect;
  // The timer runs only in these two states; in kRepeatPressed it has not been started yet.
  if (state.repeatState == kRepeatRepeating || state.repeatState == kRepeatSwitched) effect.stopTimer = true;
  state.repeatState = kRepeatIdle;
  state.repeatKey = 0;
  state.firstKey = 0;
  state.arrowHeld = 0;
  return effect;
}

SliderEffect SliderKeyUp(SliderState& state, uint32_t key) {
  int32_t released = static_cast<int32_t>(key);
  switch (state.repeatState) {
    case kRepeatPressed:
      return StopSliderRepeat(state);
    case kRepeatRepeating:
      if (released == state.repeatKey) return StopSliderRepeat(state);
      break;
    case kRepeatSwitched:
      if (released == state.repeatKey) return StopSliderRepeat(state);
      if (released == state.firstKey) {
        state.repeatState = kRepeatRepeating;
        state.firstKey = state.repeatKey;
      }
      break;
    default:
      break;
  }
  return {};
}

SliderEffect SliderTimer(SliderState& state) {
  SliderEffect effect;
  // repeatKey is 0 once the repeat has stopped, so a WM_TIMER that was already queued steps
  // nothing.
  if (IsArrow(static_cast<uint32_t>(state.repeatKey))) {
    Step(state, TowardsMinimum(static_cast<uint32_t>(state.repeatKey)), effect);
  }
  return effect;
}

bool InThumbArea(const SliderState& state, int32_t x, int32_t y) {
  return x >= state.thumbX + state.inset - 5 && x <= state.thumbX - state.inset + 5 &&
         y >= state.channelY + state.topOffset - 8 && y <= state.channelY - state.bottomOffset + 12;
}

SliderEffect SliderLeftDown(SliderState& state, int32_t x, int32_t y) {
  SliderEffect effect;
  if (InThumbArea(state, x, y)) {
    state.dragging = 1;
    effect.repaint = true;
    return effect;
  }
  bool towardsMinimum = x <= state.thumbX;
  if (towardsMinimum ? state.current <= state.minimum : state.current >= state.maximum) return effect;
  if (state.dragging) {
    SetValue(state, Snap(state, x - state.thumbX), effect);
  } else {
    PageStep(state, towardsMinimum, effect);
  }
  return effect;
}

SliderEffect SliderDragTo(SliderState& state, int32_t x) {
  SliderEffect effect;
  if (!state.dragging) return effect;
  // Snap adds the pixel of current back, so its target is exactly x.
  SetValue(state, Snap(state, x - PixelOf(state, state.current)), effect);
  return effect;
}

SliderEffect SliderLeftUp(SliderState& state) {
  SliderEffect effect;
  if (!state.dragging) return effect;
  state.dragging = 0;
  effect.repaint = true;
  return effect;
}

SliderNotification NotificationOf(const SliderState& state, uint64_t window) {
  uint32_t v = static_cast<uint32_t>(int64_t{state.offset} + state.current) & 0xFFFF;
  if (state.notifyMode) return {0x80000u | v, static_cast<int64_t>(window)};
  uint32_t packed = ((static_cast<uint32_t>(window) & 0xFFFF) << 16) | v;
  return {0, static_cast<int64_t>(static_cast<int32_t>(packed))};
}

SliderRect ThumbSpan(const SliderState& state, int32_t fromX, int32_t toX) {
  int32_t half = state.thumbWidth / 2;
  return {std::min(fromX, toX) - half - 1, state.channelY + state.topOffset - 9,
          std::max(fromX, toX) + half + 1, state.channelY - state.bottomOffset + 13};
}

}  // namespace controls
