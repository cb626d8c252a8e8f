/*
 * Checks the slider's model without a window: it sends sub-commands, keys, ticks and mouse
 * positions and reads back the state, the pixels and the effect asked for. The table tests give
 * each row a fresh slider and name the row through SCOPED_TRACE when a check fails. Ranges and
 * values go in as absolute numbers through Command, while fields such as current and marked hold
 * relative ones. The sliders start at client x 0, so in the tall layout value 0 lies at the left
 * margin of 12.
 */
#include "ui/controls/slider/slider_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using controls::SliderCommand;
using controls::SliderEffect;
using controls::SliderState;

// A tall slider (thumb 14, margins 12 and 10) whose track is `track` pixels.
SliderState TallWithTrack(int32_t track) {
  // The model subtracts the thumb width and the right margin from the width, so adding 14 and 10
  // here leaves exactly track. Height 30 is above the limit of 22.
  return controls::NewSliderState({0, 0, track + 14 + 10, 30});
}

int64_t Command(SliderState& s, uint32_t sub, int64_t argument) {
  // The effect is dropped; tests that look at effects call the key, timer and mouse functions
  // directly.
  SliderEffect effect;
  return SliderCommand(s, sub, argument, effect);
}

// The packed form that sub-command 0 takes: Range(10, 20) is 20 * 65536 + 10. The shift is done in
// 64 bits, so a maximum of 65535 stays positive.
int64_t Range(int32_t minimum, int32_t maximum) { return (int64_t{maximum} << 16) | minimum; }

TEST(SliderModel, LayoutByHeight) {
  // Heights 23 and 22 stand on either side of the limit between the layouts. The tall track is 200
  // - 14 - 10 = 176, the low one 200 - 8 - 6 = 186.
  SliderState tall = controls::NewSliderState({0, 0, 200, 23});
  EXPECT_EQ(tall.thumbWidth, 14);
  EXPECT_EQ(tall.leftMargin, 12);
  EXPECT_EQ(tall.channelY, 10);
  EXPECT_EQ(tall.trackLength, 176);
  EXPECT_EQ(tall.thumbX, 12);
  SliderState low = controls::NewSliderState({0, 0, 200, 22});
  EXPECT_EQ(low.inset, 2);
  EXPECT_EQ(low.topOffset, 3);
  EXPECT_EQ(low.bottomOffset, 4);
  EXPECT_EQ(low.thumbWidth, 8);
  EXPECT_EQ(low.rightMargin, 6);
  EXPECT_EQ(low.leftMargin, 7);
  EXPECT_EQ(low.channelY, 7);
  EXPECT_EQ(low.trackLength, 186);
  // Initially 0..1 with the whole track for one step.
  EXPECT_EQ(controls::PixelOf(tall, 1), 12 + 176);
}

// One sub-command run after the ones in before. The two values checked afterwards are absolute,
// because sub-commands 3 and 9 add the offset back.
struct CommandCase {
  std::string name;
  std::vector<std::pair<uint32_t, int64_t>> before;
  uint32_t sub;
  int64_t argument;
  int64_t result;
  int64_t valueAfter;    // sub-command 3 afterwards
  int64_t maximumAfter;  // sub-command 9 afterwards
};

TEST(SliderModel, SubCommands) {
  // With 10 to 20 the offset is 10: value 21 becomes relative 11, lies past the maximum of 10 and
  // falls to the minimum, so 3 reads 10. Sub-command 8 with 30 stores relative 20, and 9 reads 30
  // again. Equal ends, through 0 or 8, also reset the offset to 0, which is why those rows expect
  // 0 and 1 and not 10 and 11.
  const std::vector<CommandCase> cases = {
      {"0 sets the range, 3 reads the value", {}, 0, Range(10, 20), 0, 10, 20},
      {"0 with equal ends gives 0..1 at offset 0", {}, 0, Range(5, 5), 0, 0, 1},
      {"0 with the minimum above the maximum is refused", {{0, Range(0, 50)}}, 0, Range(9, 3), 0, 0, 50},
      {"0 with the full 16-bit range", {}, 0, Range(0, 65535), 0, 0, 65535},
      {"1 page step", {}, 1, 7, 0, 0, 1},
      {"2 inside the range", {{0, Range(10, 20)}}, 2, 15, 0, 15, 20},
      {"2 at the upper end", {{0, Range(10, 20)}}, 2, 20, 0, 20, 20},
      {"2 below the range goes to the minimum", {{0, Range(10, 20)}, {2, 15}}, 2, 9, 0, 10, 20},
      {"2 above the range goes to the minimum", {{0, Range(10, 20)}, {2, 15}}, 2, 21, 0, 10, 20},
      {"2 at 65535", {{0, Range(0, 65535)}}, 2, 65535, 0, 65535, 65535},
      {"5 inside the range", {{0, Range(10, 20)}}, 5, 12, 1, 10, 20},
      {"5 outside the range", {{0, Range(10, 20)}}, 5, 25, 0, 10, 20},
      {"7 towards the maximum", {{0, Range(10, 20)}}, 7, 1, 0, 11, 20},
      {"7 towards the minimum at the minimum", {{0, Range(10, 20)}}, 7, 0, 0, 10, 20},
      {"7 towards the maximum at the maximum", {{0, Range(10, 20)}, {2, 20}}, 7, 1, 0, 20, 20},
      {"7 with another argument does nothing", {{0, Range(10, 20)}}, 7, 2, 0, 10, 20},
      {"8 keeps the offset", {{0, Range(10, 20)}}, 8, 30, 0, 10, 30},
      {"8 equal to the offset gives 0..1 at 0", {{0, Range(10, 20)}}, 8, 10, 0, 0, 1},
      {"8 below the offset is refused", {{0, Range(10, 20)}}, 8, 4, 0, 10, 20},
      {"10 does nothing", {}, 10, 5, 0, 0, 1},
      {"unknown sub-commands return 0", {}, 12, 5, 0, 0, 1},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    SliderState s = TallWithTrack(200);
    for (auto [sub, argument] : c.before) Command(s, sub, argument);
    EXPECT_EQ(Command(s, c.sub, c.argument), c.result);
    EXPECT_EQ(Command(s, 3, 0), c.valueAfter);
    EXPECT_EQ(Command(s, 9, 0), c.maximumAfter);
  }
}

TEST(SliderModel, MarkedValueAndFlags) {
  SliderState s = TallWithTrack(200);
  EXPECT_EQ(s.marked, 0);
  Command(s, 0, Range(10, 20));
  Command(s, 5, 12);
  // 12 less the offset of 10. The next argument, 30, is relative 20, past the maximum of 10, and
  // clears the mark.
  EXPECT_EQ(s.marked, 2);
  Command(s, 5, 30);
  EXPECT_EQ(s.marked, -1);
  Command(s, 4, 1);
  EXPECT_EQ(s.ticksShown, 1);
  Command(s, 6, 5);
  EXPECT_EQ(s.tickFrequency, 5);
  Command(s, 11, 0);
  EXPECT_EQ(s.notifyMode, 1);
}

TEST(SliderModel, RangeChangeKeepsValueAndThumb) {
  SliderState s = TallWithTrack(200);
  Command(s, 0, Range(0, 10));
  Command(s, 2, 5);
  // The thumb stands at 12 + 5 * 20 = 112. In the range 0 to 100 value 5 maps to 12 + 5 * 2 = 22,
  // so the last check shows that a range change alone does not move the thumb.
  int32_t thumb = s.thumbX;
  Command(s, 0, Range(0, 100));
  EXPECT_EQ(s.current, 5);
  EXPECT_EQ(s.thumbX, thumb);
}

struct MappingCase {
  std::string name;
  int32_t track;
  int32_t range;
  bool compressed;
  int32_t scale;
  int32_t interval1, interval2, interval3, lastLeftover;
  std::vector<std::pair<int32_t, int32_t>> pixels;  // value, x without the left margin
};

TEST(SliderModel, PixelMapping) {
  // In the three-interval row 199 % 100 leaves 99 pixels, and the intervals 2, 3 and 6 take 50, 33
  // and 16 of them, so value 100 lies at 199. For 90 on 179 pixels the intervals 2, 3 and 7 take
  // 45, 30 and 12 of 89, which leaves 2 and puts the maximum at 177. For 65535 on 176 pixels the
  // scale is 65535 / 177 + 1 = 371, so value 370 still shares pixel 0.
  const std::vector<MappingCase> cases = {
      {"exact fit", 100, 10, false, 10, 0, 0, 0, 0, {{0, 0}, {3, 30}, {10, 100}}},
      {"one leftover pixel shortens the channel", 100, 3, false, 33, 0, 0, 0, 1, {{1, 33}, {3, 99}}},
      {"two leftovers on every third value", 100, 7, false, 14, 3, 0, 0, 0, {{2, 28}, {3, 43}, {6, 86}, {7, 100}}},
      {"three intervals", 199, 100, false, 1, 2, 3, 6, 0, {{1, 1}, {2, 3}, {6, 6 + 3 + 2 + 1}, {100, 199}}},
      // One pixel left after the third interval shortens the channel, as a single pixel left before
      // it does: the thumb at the maximum stands one pixel short of the track's end, and the
      // channel ends under it.
      {"one pixel left after the third interval", 95, 48, false, 1, 2, 3, 7, 1, {{7, 7 + 3 + 2 + 1}, {48, 94}}},
      {"two pixels left after the third interval stay unused", 179, 90, false, 1, 2, 3, 7, 0, {{90, 177}}},
      {"300 on 200 pixels: 2 values per pixel", 200, 300, true, 2, 6, 0, 0, 0, {{2, 1}, {6, 4}, {300, 200}}},
      {"65535 on 176 pixels", 176, 65535, true, 371, 0, 0, 0, 0, {{370, 0}, {371, 1}, {65535, 176}}},
  };
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(c.name);
    SliderState s = TallWithTrack(c.track);
    Command(s, 0, Range(0, c.range));
    EXPECT_EQ(s.compressed != 0, c.compressed);
    EXPECT_EQ(s.scale, c.scale);
    EXPECT_EQ(s.interval1, c.interval1);
    EXPECT_EQ(s.interval2, c.interval2);
    EXPECT_EQ(s.interval3, c.interval3);
    EXPECT_EQ(s.lastLeftover, c.lastLeftover);
    for (auto [value, x] : c.pixels) EXPECT_EQ(controls::PixelOf(s, value) - 12, x) << "value " << value;
  }
}

TEST(SliderModel, MappingRisesAndStaysOnTheTrack) {
  for (int32_t track : {1, 2, 7, 50, 176, 300}) {
    // Ranges run from 1 to 40 one by one and then in steps of 37, which gives each track length
    // both plain and compressed mappings.
    for (int32_t range = 1; range <= 700; range += (range < 40 ? 1 : 37)) {
      SCOPED_TRACE(std::to_string(track) + " pixels, range " + std::to_string(range));
      SliderState s = TallWithTrack(track);
      Command(s, 0, Range(0, range));
      int32_t last = controls::PixelOf(s, 0);
      EXPECT_EQ(last, 12);
      for (int32_t v = 1; v <= range; ++v) {
        int32_t x = controls::PixelOf(s, v);
        // Equal pixels are allowed, as neighbouring values can share one in compressed mode.
        ASSERT_GE(x, last);
        last = x;
      }
      EXPECT_LE(last, 12 + track);  // pixels left after the third interval stay unused
    }
  }
}

TEST(SliderModel, NarrowSliderHasATrackOfOnePixel) {
  // Width 24 is exactly thumb plus margin and leaves 0 pixels, which NewSliderState raises to 1;
  // the smaller widths would give a negative track.
  for (int32_t width : {0, 5, 24}) {
    SCOPED_TRACE(width);
    SliderState s = controls::NewSliderState({0, 0, width, 30});
    EXPECT_EQ(s.trackLength, 1);
    Command(s, 0, Range(0, 65535));
    EXPECT_EQ(s.compressed, 1);
    // The scale is 65535 / 2 + 1 = 32768, so all values share two pixels and 40000 lies on the
    // second. One pixel to the right is past the maximum's pixel; one to the left is the
    // minimum's, where the search stops at 0.
    Command(s, 2, 40000);
    EXPECT_EQ(controls::Snap(s, 1), 65535);
    EXPECT_EQ(controls::Snap(s, -1), 0);
  }
}

TEST(SliderModel, SnapPicksTheNearestValue) {
  SliderState s = TallWithTrack(100);
  Command(s, 0, Range(0, 10));  // 10 pixels per value
  Command(s, 2, 5);
  // Value 5 lies at pixel 62. A delta of 4 aims at 66, 4 from value 5 and 6 from value 6, so the
  // value stays; -6 aims at 56, 4 from value 4 and 6 from value 5, so it moves down.
  EXPECT_EQ(controls::Snap(s, 0), 5);
  EXPECT_EQ(controls::Snap(s, 4), 5);
  EXPECT_EQ(controls::Snap(s, 5), 6);   // a tie goes to the upper value
  EXPECT_EQ(controls::Snap(s, 6), 6);
  EXPECT_EQ(controls::Snap(s, -4), 5);
  EXPECT_EQ(controls::Snap(s, -6), 4);
  EXPECT_EQ(controls::Snap(s, 500), 10);
  EXPECT_EQ(controls::Snap(s, -500), 0);
}

TEST(SliderModel, Notifications) {
  SliderState s = TallWithTrack(200);
  Command(s, 0, Range(1000, 2000));
  Command(s, 2, 1234);
  controls::SliderNotification plain = controls::NotificationOf(s, 0x00001234ABCDu);
  EXPECT_EQ(plain.wParam, 0u);
  // 1234 is 0x04D2 and fills the low word. The high word holds just the low 16 bits of the handle,
  // 0xABCD, whose top bit makes the 32-bit number negative.
  EXPECT_EQ(plain.lParam, static_cast<int64_t>(static_cast<int32_t>(0xABCD04D2u)));
  EXPECT_LT(plain.lParam, 0);  // sign-extended
  EXPECT_EQ(controls::NotificationOf(s, 0x5678u).lParam, 0x567804D2);
  Command(s, 11, 0);
  controls::SliderNotification notify = controls::NotificationOf(s, 0x00001234ABCDu);
  // In this mode the value moves to wParam together with the bit 0x80000, and lParam carries the
  // handle uncut.
  EXPECT_EQ(notify.wParam, 0x804D2u);
  EXPECT_EQ(notify.lParam, 0x00001234ABCD);
  Command(s, 0, Range(0, 65535));
  Command(s, 2, 65535);
  EXPECT_EQ(controls::NotificationOf(s, 1).wParam, 0x8FFFFu);
}

TEST(SliderModel, HeldArrowRepeatsThroughTheTimer) {
  SliderState s = TallWithTrack(200);
  Command(s, 0, Range(0, 100));
  SliderEffect first = controls::SliderKeyDown(s, 0x27, false);
  EXPECT_TRUE(first.valueChanged);
  EXPECT_FALSE(first.startTimer);
  EXPECT_EQ(s.current, 1);
  EXPECT_EQ(s.arrowHeld, 1);
  // The first repeated message only asks for the timer; the value waits for the tick below.
  SliderEffect repeat = controls::SliderKeyDown(s, 0x27, true);
  EXPECT_TRUE(repeat.startTimer);
  EXPECT_FALSE(repeat.valueChanged);
  EXPECT_EQ(s.repeatState, controls::kRepeatRepeating);
  EXPECT_TRUE(controls::SliderTimer(s).valueChanged);
  EXPECT_EQ(s.current, 2);
  // The left arrow takes over; releasing the right one goes back to repeating.
  controls::SliderKeyDown(s, 0x25, false);
  EXPECT_EQ(s.repeatState, controls::kRepeatSwitched);
  // The tick follows the newer key, so the value falls from 2 to 1.
  controls::SliderTimer(s);
  EXPECT_EQ(s.current, 1);
  EXPECT_FALSE(controls::SliderKeyUp(s, 0x27).stopTimer);
  EXPECT_EQ(s.repeatState, controls::kRepeatRepeating);
  SliderEffect stop = controls::SliderKeyUp(s, 0x25);
  EXPECT_TRUE(stop.stopTimer);
  EXPECT_EQ(s.repeatState, controls::kRepeatIdle);
  EXPECT_EQ(s.arrowHeld, 0);
}

// The arrow keys' auto-repeat as its transitions: each row plays key
// events from a slider at 50 (of 0..100) and checks the state and what the
// last event asks of the window.
TEST(SliderModel, AutoRepeatTransitions) {
  // kRepeat is a key-down with the repeated flag set. kTick ignores its key, so those events give
  // 0.
  enum Kind { kDown, kRepeat, kUp, kTick };
  struct Event { Kind kind; uint32_t key; };
  constexpr uint32_t L = 0x25, R = 0x27, D = 0x28;
  struct Row {
    const char* name;
    std::vector<Event> events;
    int32_t state;
    int32_t key;  // the key the timer steps for
    bool startTimer, stopTimer, valueChanged;
    int32_t current;
  };
  // The first press moves the value from 50 to 51, and repeats, releases and a second key leave it
  // there. Only a tick moves it on: to 52 with the right arrow, or back to 50 once the left arrow
  // has taken over.
  const Row rows[] = {
      {"a press steps at once, no timer yet", {{kDown, R}}, controls::kRepeatPressed, R, false, false, true, 51},
      {"a second press that does not repeat starts no timer", {{kDown, R}, {kDown, R}},
       controls::kRepeatPressed, R, false, false, false, 51},
      {"a repeat of another key starts no timer", {{kDown, R}, {kRepeat, L}},
       controls::kRepeatPressed, R, false, false, false, 51},
      {"the first repeat starts timer 99", {{kDown, R}, {kRepeat, R}}, controls::kRepeatRepeating, R,
       true, false, false, 51},
      {"further repeats start nothing", {{kDown, R}, {kRepeat, R}, {kRepeat, R}}, controls::kRepeatRepeating,
       R, false, false, false, 51},
      {"a tick steps", {{kDown, R}, {kRepeat, R}, {kTick, 0}}, controls::kRepeatRepeating, R, false, false,
       true, 52},
      {"a release while pressed: idle, no timer to stop", {{kDown, R}, {kUp, R}}, controls::kRepeatIdle, 0,
       false, false, false, 51},
      {"a release of another key while repeating", {{kDown, R}, {kRepeat, R}, {kUp, L}},
       controls::kRepeatRepeating, R, false, false, false, 51},
      {"a release of the key stops timer 99", {{kDown, R}, {kRepeat, R}, {kUp, R}}, controls::kRepeatIdle, 0,
       false, true, false, 51},
      {"another key switches", {{kDown, R}, {kRepeat, R}, {kDown, L}}, controls::kRepeatSwitched, L, false,
       false, false, 51},
      {"switched, a tick steps the new way", {{kDown, R}, {kRepeat, R}, {kDown, L}, {kTick, 0}},
       controls::kRepeatSwitched, L, false, false, true, 50},
      {"switched, releasing the current key stops timer 99", {{kDown, R}, {kRepeat, R}, {kDown, L}, {kUp, L}},
       controls::kRepeatIdle, 0, false, true, false, 51},
      {"switched, releasing the first key goes back to repeating the current one",
       {{kDown, R}, {kRepeat, R}, {kDown, L}, {kUp, R}}, controls::kRepeatRepeating, L, false, false, false, 51},
      {"switched, releasing a third key changes nothing", {{kDown, R}, {kRepeat, R}, {kDown, L}, {kUp, D}},
       controls::kRepeatSwitched, L, false, false, false, 51},
      {"idle, a release does nothing", {{kUp, R}}, controls::kRepeatIdle, 0, false, false, false, 50},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SliderState s = TallWithTrack(200);
    Command(s, 0, Range(0, 100));
    Command(s, 2, 50);
    SliderEffect last;
    // Each event overwrites last, so the three effect columns describe the final event and not the
    // sum of them.
    for (const Event& e : row.events) {
      switch (e.kind) {
        case kDown: last = controls::SliderKeyDown(s, e.key, false); break;
        case kRepeat: last = controls::SliderKeyDown(s, e.key, true); break;
        case kUp: last = controls::SliderKeyUp(s, e.key); break;
        case kTick: last = controls::SliderTimer(s); break;
      }
    }
    EXPECT_EQ(s.repeatState, row.state);
    EXPECT_EQ(s.repeatKey, row.key);
    EXPECT_EQ(s.arrowHeld, row.state == controls::kRepeatIdle ? 0 : 1);
    EXPECT_EQ(last.startTimer, row.startTimer);
    EXPECT_EQ(last.stopTimer, row.stopTimer);
    EXPECT_EQ(last.valueChanged, row.valueChanged);
    EXPECT_EQ(s.current, row.current);
  }
}

// The thumb's hit area at its corners, one pixel in and one out, for both
// layouts (tall: x -5..+5, y 2..22; low: x -3..+3, y 2..15 about the thumb).
TEST(SliderModel, ThumbHitAreaEdges) {
  struct Row {
    const char* name;
    int32_t height;
    int32_t left, right, top, bottom;  // offsets from the thumb x, and client y
  } rows[] = {{"tall", 30, -5, 5, 2, 22}, {"low", 22, -3, 3, 2, 15}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SliderState s = controls::NewSliderState({0, 0, 200, row.height});
    Command(s, 0, Range(0, 10));
    Command(s, 2, 5);
    const int32_t x = s.thumbX;
    // A height inside the area, 12 or 8, so that the checks one pixel to the left and right can
    // fail only through x.
    const int32_t midY = (row.top + row.bottom) / 2;
    EXPECT_TRUE(controls::InThumbArea(s, x + row.left, row.top));
    EXPECT_TRUE(controls::InThumbArea(s, x + row.right, row.bottom));
    EXPECT_TRUE(controls::InThumbArea(s, x + row.left, row.bottom));
    EXPECT_TRUE(controls::InThumbArea(s, x + row.right, row.top));
    EXPECT_FALSE(controls::InThumbArea(s, x + row.left - 1, midY));
    EXPECT_FALSE(controls::InThumbArea(s, x + row.right + 1, midY));
    EXPECT_FALSE(controls::InThumbArea(s, x, row.top - 1));
    EXPECT_FALSE(controls::InThumbArea(s, x, row.bottom + 1));
  }
}

TEST(SliderModel, KeysAndTheirEnds) {
  struct Row { const char* name; uint32_t key; bool repeated; int32_t start; int32_t after; };
  const Row rows[] = {
      {"page up", 0x21, false, 50, 40},        {"page up clamps", 0x21, false, 3, 0},
      {"page down", 0x22, false, 50, 60},      {"page down clamps", 0x22, false, 95, 100},
      {"end", 0x23, false, 50, 100},           {"home", 0x24, false, 50, 0},
      {"left", 0x25, false, 50, 49},           {"up", 0x26, false, 50, 49},
      {"right", 0x27, false, 50, 51},          {"down", 0x28, false, 50, 51},
      {"left at the minimum", 0x25, false, 0, 0},
      {"a repeat without a press is ignored", 0x27, true, 50, 50},
      {"other keys", 0x20, false, 50, 50},     {"tab", 0x09, false, 50, 50},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new slider has no key held, which the row with a repeat but no press depends on.
    SliderState s = TallWithTrack(200);
    Command(s, 0, Range(0, 100));
    // With a page of 10, page up from 3 would reach -7 and is clamped to 0, and page down from 95
    // would reach 105 and is clamped to 100.
    Command(s, 1, 10);
    Command(s, 2, r.start);
    controls::SliderKeyDown(s, r.key, r.repeated);
    EXPECT_EQ(s.current, r.after);
  }
}

TEST(SliderModel, MouseDragAndPageClicks) {
  SliderState s = TallWithTrack(100);
  Command(s, 0, Range(0, 10));
  Command(s, 1, 3);
  Command(s, 2, 5);  // thumb at 12 + 50
  // The tall thumb reaches 5 pixels to each side, here from 57 to 67.
  EXPECT_TRUE(controls::InThumbArea(s, 62, 10));
  EXPECT_FALSE(controls::InThumbArea(s, 68, 10));
  // 90 is right of the thumb, so the value rises by one page of 3 and the thumb moves to 92.
  controls::SliderLeftDown(s, 90, 10);
  EXPECT_EQ(s.current, 8);
  controls::SliderLeftDown(s, s.thumbX, 0);  // on the thumb's x but above its area: towards the minimum
  EXPECT_EQ(s.current, 5);
  controls::SliderLeftDown(s, s.thumbX, 10);
  EXPECT_EQ(s.dragging, 1);
  // Pixel 73 lies 3 past value 7 and 7 short of value 8.
  controls::SliderDragTo(s, 12 + 73);
  EXPECT_EQ(s.current, 7);
  EXPECT_FALSE(controls::SliderDragTo(s, 500).valueChanged == false && s.current != 10);
  EXPECT_EQ(s.current, 10);
  EXPECT_FALSE(controls::SliderDragTo(s, 600).valueChanged);
  controls::SliderLeftUp(s);
  EXPECT_EQ(s.dragging, 0);
}

TEST(SliderModel, ThumbSpanCoversBothThumbs) {
  SliderState s = controls::NewSliderState({0, 0, 200, 30});
  // The move is given from right to left, so ThumbSpan has to order the two positions itself. 7 is
  // half the thumb width of 14, and the 1 beyond it is a spare pixel.
  controls::SliderRect span = controls::ThumbSpan(s, 80, 40);
  EXPECT_EQ(span.left, 40 - 7 - 1);
  EXPECT_EQ(span.right, 80 + 7 + 1);
  EXPECT_EQ(span.top, 10 - 9);
  EXPECT_EQ(span.bottom, 10 + 13);
}

}  // namespace
