/*
 * Drives the meter's state the way the window procedure does, by applying display kinds with or
 * without a block, and reads back level, badge, colours and layout without a window. The small
 * builders fill blocks in the shape the kinds expect. One large table runs message sequences, each
 * on a fresh state, and checks the displayed level, the badge and any extra fields. The smaller
 * tests cover defaults, enabling, block forms, colours, painters and chambers.
 */
#include "ui/controls/ink_meter/ink_meter_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using controls::ApplyInkMeterKind;
using controls::InkBadge;
using controls::InkMeterBlock;
using controls::InkMeterState;
using controls::Rgb;

// The list starts at values[1], so an entry's place in it is its id or slot: Levels({1, 2, 66})
// puts 66 in values[3], the level of slot 3. `first` goes to values[0], where an ink id or
// cartridge type sits.
InkMeterBlock Levels(std::vector<int32_t> levels, int32_t first = 0) {
  InkMeterBlock block;
  block.values[0] = first;
  // There is no bounds check; a list may hold up to 63 levels, since values has 64 entries and the
  // first is taken.
  for (size_t i = 0; i < levels.size(); ++i) block.values[i + 1] = levels[i];
  return block;
}

// The block for kinds 13 and 28, which tie an ink id to a slot. The row for kind 13 checks where
// each parameter ends up in the state.
InkMeterBlock Bind(int32_t inkId, int32_t slot, int32_t heightPercent, int32_t bottomAlign, int32_t notifyId) {
  InkMeterBlock block;
  block.values[0] = inkId;
  // An arbitrary non-zero handle that the tests only compare and do not load from.
  block.module = 0x1234;
  block.slot = slot;
  block.parameter1 = heightPercent;
  block.parameter2 = bottomAlign;
  block.parameter3 = notifyId;
  return block;
}

// The last two parameters change meaning with the kind. For kind 15, p2 is the show-percentage
// switch. For the alert kinds 18 and 19, p2 sets the alert and p3 makes it an error: (1, 1) gives
// an error badge, (1, 0) a warning and (0, 1) none.
InkMeterBlock WithParameters(InkMeterBlock block, int32_t p2, int32_t p3) {
  block.parameter2 = p2;
  block.parameter3 = p3;
  return block;
}

// A new meter is enabled, shows its percentage, sends no click notice and has the transparent key
// as its background, with backgroundSet at 0 so that the parent shows through.
TEST(InkMeterState, DefaultsAfterCreation) {
  InkMeterState s = controls::NewInkMeterState(14);
  EXPECT_EQ(s.kind, 0);
  EXPECT_EQ(s.enabled, 1);
  EXPECT_EQ(s.showPercentage, 1);
  EXPECT_EQ(s.notifyId, -1);
  // Rgb(0, 128, 128) is 128 << 8 plus 128 << 16, which is 0x808000, the key colour.
  EXPECT_EQ(s.background, Rgb(0, 128, 128));
  EXPECT_EQ(s.backgroundSet, 0);
  EXPECT_EQ(controls::NewInkMeterState(12).inkIds, 12);
}

// One row per message sequence: the displayed level, the badge and the fields
// the kinds touch, in the 14-id build unless the row says 12.
struct KindCase {
  // Printed through SCOPED_TRACE when a row fails; the leading number is the kind under test.
  std::string name;
  int inkIds;
  // Plays the messages on a new state; some rows first write a level directly, so that clearing it
  // can be seen.
  std::function<void(InkMeterState&)> messages;
  int32_t level;
  InkBadge badge;
  // Extra checks for fields that level and badge do not reveal; nullptr when there are none.
  std::function<void(const InkMeterState&)> more;
};

// Takes the block by value, so a row can pass a temporary or change its own block between two
// sends. Rows that need a missing block call ApplyInkMeterKind with nullptr instead.
void Send(InkMeterState& s, int32_t kind, InkMeterBlock block) { ApplyInkMeterKind(s, kind, &block); }

TEST(InkMeterState, MessageKinds) {
  // Cartridge rows bind a type with kind 5, then send levels. Chamber levels start at values[2],
  // and the lowest one in use is shown. For type 6 the list 0, 90, 80, 30, 70, 60, 10 fills
  // values[1..7]; chambers 2..6 give 30, and the 10 in values[7] is not taken over. Type 2 uses
  // only levels 2 and 5, so 90, 10, 20, 60 gives 60. The unused entries are deliberately lower
  // than the result, so that reading a wrong chamber changes the answer.
  const std::vector<KindCase> cases = {
      {"0 sets the id and module, level 1 to 0", 14,
       [](InkMeterState& s) { s.values[1] = 40; InkMeterBlock b; b.values[0] = 3; b.module = 77; Send(s, 0, b); },
       0, InkBadge::kNone, [](const InkMeterState& s) { EXPECT_EQ(s.values[0], 3); EXPECT_EQ(s.module, 77u); }},
      {"1 single level", 14, [](InkMeterState& s) { Send(s, 1, Levels({64})); }, 64, InkBadge::kNone, nullptr},
      {"2 warning forces 5", 14, [](InkMeterState& s) { Send(s, 1, Levels({64})); ApplyInkMeterKind(s, 2, nullptr); },
       5, InkBadge::kWarning, nullptr},
      {"3 error forces 0", 14, [](InkMeterState& s) { Send(s, 1, Levels({64})); ApplyInkMeterKind(s, 3, nullptr); },
       0, InkBadge::kError, nullptr},
      {"4 changes only the kind", 14, [](InkMeterState& s) { Send(s, 1, Levels({64})); ApplyInkMeterKind(s, 4, nullptr); },
       0, InkBadge::kNone, [](const InkMeterState& s) { EXPECT_EQ(s.values[1], 64); }},
      {"5 cartridge type 6 clears chambers", 14,
       [](InkMeterState& s) { s.values[3] = 9; InkMeterBlock b; b.values[0] = 6; Send(s, 5, b); },
       0, InkBadge::kNone, [](const InkMeterState& s) { EXPECT_EQ(s.values[0], 6); EXPECT_EQ(s.values[3], 0); }},
      {"6 type 6: min of chambers 2..6", 14,
       [](InkMeterState& s) { InkMeterBlock b; b.values[0] = 6; Send(s, 5, b); Send(s, 6, Levels({0, 90, 80, 30, 70, 60, 10})); },
       30, InkBadge::kNone, [](const InkMeterState& s) { EXPECT_EQ(s.values[7], 0); }},
      {"6 type 7 copies six chambers", 14,
       [](InkMeterState& s) { InkMeterBlock b; b.values[0] = 7; Send(s, 5, b); Send(s, 6, Levels({0, 90, 80, 70, 60, 50, 40})); },
       40, InkBadge::kNone, nullptr},
      {"6 type 2: min of levels 2 and 5", 14,
       [](InkMeterState& s) { InkMeterBlock b; b.values[0] = 2; Send(s, 5, b); Send(s, 6, Levels({0, 90, 10, 20, 60})); },
       60, InkBadge::kNone, nullptr},
      {"6 type 8: min of levels 2..5", 14,
       [](InkMeterState& s) { InkMeterBlock b; b.values[0] = 8; Send(s, 5, b); Send(s, 6, Levels({0, 90, 80, 70, 60, 5})); },
       60, InkBadge::kNone, nullptr},
      {"7 type 3 keeps the levels", 14,
       [](InkMeterState& s) { InkMeterBlock b; b.values[0] = 3; Send(s, 5, b); Send(s, 7, Levels({0, 9, 44, 9, 9, 55})); },
       44, InkBadge::kWarning, [](const InkMeterState& s) { EXPECT_TRUE(controls::WantsPercentStrip(s)); }},
      {"7 type 4 forces 5", 14,
       [](InkMeterState& s) { InkMeterBlock b; b.values[0] = 4; Send(s, 5, b); Send(s, 7, Levels({0, 90, 90, 90})); },
       5, InkBadge::kWarning, [](const InkMeterState& s) { EXPECT_FALSE(controls::WantsPercentStrip(s)); }},
      {"8 error clears without clamping", 14,
       [](InkMeterState& s) { InkMeterBlock b; b.values[0] = 4; Send(s, 5, b); Send(s, 6, Levels({0, 50, 50, 50})); ApplyInkMeterKind(s, 8, nullptr); },
       0, InkBadge::kError, nullptr},
      {"9 binds an id, 10 sets its level", 14,
       [](InkMeterState& s) { InkMeterBlock b; b.values[0] = 4; Send(s, 9, b); Send(s, 10, Levels({1, 2, 3, 47})); },
       47, InkBadge::kNone, [](const InkMeterState& s) { EXPECT_EQ(s.values[1], 0); }},
      {"11 warning by id", 14,
       [](InkMeterState& s) { InkMeterBlock b; b.values[0] = 2; Send(s, 9, b); Send(s, 11, Levels({0, 12})); },
       12, InkBadge::kWarning, nullptr},
      {"12 error by id", 14,
       [](InkMeterState& s) { InkMeterBlock b; b.values[0] = 2; Send(s, 9, b); Send(s, 10, Levels({0, 12})); ApplyInkMeterKind(s, 12, nullptr); },
       0, InkBadge::kError, nullptr},
      {"13 with slot 3 zeroes level 3 until 14", 14,
       [](InkMeterState& s) { s.values[3] = 70; Send(s, 13, Bind(5, 3, 80, 1, 2132)); },
       0, InkBadge::kNone,
       [](const InkMeterState& s) {
         // Each argument of Bind has a different value, so two swapped fields would show here.
         // Level 3 held 70 before the message and has to read 0 until kind 14 sends a new one.
         EXPECT_EQ(s.values[0], 5); EXPECT_EQ(s.slot, 3); EXPECT_EQ(s.heightPercent, 80);
         EXPECT_EQ(s.bottomAlign, 1); EXPECT_EQ(s.notifyId, 2132); EXPECT_EQ(s.module, 0x1234u);
       }},
      {"14 sets the slot's level", 14,
       [](InkMeterState& s) { Send(s, 13, Bind(5, 3, 100, 0, -1)); Send(s, 14, Levels({1, 2, 66})); },
       66, InkBadge::kNone, nullptr},
      {"15 warning sets show-percentage from parameter 2", 14,
       [](InkMeterState& s) { Send(s, 13, Bind(5, 3, 100, 0, -1)); Send(s, 15, WithParameters(Levels({1, 2, 8}), 0, 0)); },
       8, InkBadge::kWarning, [](const InkMeterState& s) { EXPECT_EQ(s.showPercentage, 0); }},
      {"16 error by slot", 14,
       [](InkMeterState& s) { Send(s, 13, Bind(5, 3, 100, 0, -1)); Send(s, 14, Levels({1, 2, 66})); ApplyInkMeterKind(s, 16, nullptr); },
       0, InkBadge::kError, nullptr},
      {"17 hides the percentage, paints nothing", 14,
       [](InkMeterState& s) { ApplyInkMeterKind(s, 17, nullptr); },
       0, InkBadge::kNone, [](const InkMeterState& s) { EXPECT_EQ(s.showPercentage, 0); }},
      {"18 alert error by slot", 14,
       [](InkMeterState& s) { Send(s, 13, Bind(1, 2, 100, 0, -1)); Send(s, 18, WithParameters(Levels({0, 33}), 1, 1)); },
       33, InkBadge::kError, [](const InkMeterState& s) { EXPECT_TRUE(controls::IsAlertBadge(s)); }},
      {"18 without alert has no badge", 14,
       [](InkMeterState& s) { Send(s, 13, Bind(1, 2, 100, 0, -1)); Send(s, 18, WithParameters(Levels({0, 33}), 0, 1)); },
       33, InkBadge::kNone, nullptr},
      {"19 single with alert warning", 14,
       [](InkMeterState& s) { Send(s, 19, WithParameters(Levels({21}), 1, 0)); },
       21, InkBadge::kWarning, nullptr},
      {"20 chambers with alert", 14,
       [](InkMeterState& s) { InkMeterBlock b; b.values[0] = 5; Send(s, 5, b); Send(s, 20, WithParameters(Levels({0, 40, 30, 20, 50}), 1, 1)); },
       20, InkBadge::kError, nullptr},
      {"26 sets the background", 14,
       [](InkMeterState& s) { InkMeterBlock b; b.values[0] = static_cast<int32_t>(Rgb(255, 255, 255)); Send(s, 26, b); },
       0, InkBadge::kNone, [](const InkMeterState& s) { EXPECT_EQ(s.background, Rgb(255, 255, 255)); EXPECT_EQ(s.backgroundSet, 1); }},
      {"27 light black", 14, [](InkMeterState& s) { ApplyInkMeterKind(s, 27, nullptr); },
       0, InkBadge::kNone, [](const InkMeterState& s) { EXPECT_EQ(s.lightBlack, 1); }},
      {"28, 29 gauge bind and level", 14,
       [](InkMeterState& s) { Send(s, 28, Bind(2, 4, 100, 0, -1)); Send(s, 29, Levels({0, 0, 0, 81})); },
       81, InkBadge::kNone, nullptr},
      {"30 gauge warning", 14,
       [](InkMeterState& s) { Send(s, 28, Bind(2, 4, 100, 0, -1)); Send(s, 30, WithParameters(Levels({0, 0, 0, 9}), 1, 0)); },
       9, InkBadge::kWarning, nullptr},
      {"31 gauge error", 14,
       [](InkMeterState& s) { Send(s, 28, Bind(2, 4, 100, 0, -1)); Send(s, 29, Levels({0, 0, 0, 81})); ApplyInkMeterKind(s, 31, nullptr); },
       0, InkBadge::kError, nullptr},
      {"32 hatched gauge with alert", 14,
       [](InkMeterState& s) { Send(s, 28, Bind(2, 4, 100, 0, -1)); Send(s, 32, WithParameters(Levels({0, 0, 0, 50}), 1, 0)); },
       50, InkBadge::kWarning, nullptr},
      {"33 also overwrites level 1", 14,
       [](InkMeterState& s) { Send(s, 28, Bind(2, 4, 100, 0, -1)); Send(s, 33, WithParameters(Levels({17, 0, 0, 50}), 1, 0)); },
       50, InkBadge::kWarning,
       [](const InkMeterState& s) {
         // The meter is bound to slot 4, so the shown level is values[4] = 50, while the same
         // message also writes 17 to level 1. The percentage, on by default, is now off.
         EXPECT_EQ(s.values[1], 17); EXPECT_EQ(s.showPercentage, 0); EXPECT_TRUE(controls::IsWarningKindW(s));
       }},
      {"33 clamps both levels it writes", 14,
       [](InkMeterState& s) {
         // Slot 4 makes level 4 the displayed one; level 1 is the second level that kind 33
         // writes. Both are sent as 150 to show that each is limited to 100, not just the one on
         // display.
         Send(s, 28, Bind(2, 4, 100, 0, -1));
         Send(s, 33, WithParameters(Levels({150, 0, 0, 150}), 0, 0));
       },
       100, InkBadge::kNone, [](const InkMeterState& s) { EXPECT_EQ(s.values[1], 100); EXPECT_EQ(s.values[4], 100); }},
      {"33 with an error alert is not a warning", 14,
       [](InkMeterState& s) {
         // The same message as two rows above, except that p3 is 1: the alert turns from a warning
         // into an error, so the kind no longer counts as a warning.
         Send(s, 28, Bind(2, 4, 100, 0, -1));
         Send(s, 33, WithParameters(Levels({17, 0, 0, 50}), 1, 1));
       },
       50, InkBadge::kError, [](const InkMeterState& s) { EXPECT_FALSE(controls::IsWarningKindW(s)); }},
      {"15 with show-percentage 0 wants no strip", 14,
       [](InkMeterState& s) {
         // Slot 3 picks the third entry of the next message, the 8, as the displayed level.
         Send(s, 13, Bind(5, 3, 100, 0, -1));
         Send(s, 15, WithParameters(Levels({1, 2, 8}), 0, 0));
       },
       8, InkBadge::kWarning, [](const InkMeterState& s) {
         // Two separate questions: the strip is off because the percentage is hidden, yet the kind
         // still counts as a warning kind.
         EXPECT_EQ(s.showPercentage, 0);
         EXPECT_FALSE(controls::WantsPercentStrip(s));
         EXPECT_TRUE(controls::IsWarningKindW(s));
       }},
      {"15 with show-percentage 1 wants the strip again", 14,
       [](InkMeterState& s) {
         // Kind 17 turns the percentage off first. Otherwise the 1 expected below could simply be
         // the default, and would not prove that kind 15 wrote it.
         Send(s, 13, Bind(5, 3, 100, 0, -1));
         ApplyInkMeterKind(s, 17, nullptr);
         Send(s, 15, WithParameters(Levels({1, 2, 8}), 1, 0));
       },
       8, InkBadge::kWarning, [](const InkMeterState& s) {
         // The strip needs both the warning kind and the percentage switch; here both are in
         // place.
         EXPECT_EQ(s.showPercentage, 1); EXPECT_TRUE(controls::WantsPercentStrip(s));
       }},
      {"a kind above 33 changes only the kind", 14,
       [](InkMeterState& s) { Send(s, 1, Levels({64})); Send(s, 40, Levels({1, 2, 3})); },
       0, InkBadge::kNone, [](const InkMeterState& s) { EXPECT_EQ(s.kind, 40); EXPECT_EQ(s.values[1], 64); }},
      // Clamping.
      {"150 shows as 100", 14, [](InkMeterState& s) { Send(s, 1, Levels({150})); }, 100, InkBadge::kNone, nullptr},
      {"-5 shows as 0", 14, [](InkMeterState& s) { Send(s, 1, Levels({-5})); }, 0, InkBadge::kNone, nullptr},
      {"clamping covers slot 14", 14,
       [](InkMeterState& s) { Send(s, 13, Bind(1, 14, 100, 0, -1)); Send(s, 14, Levels({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 999})); },
       100, InkBadge::kNone, nullptr},
      // Ids, slots and types the build does not know are never indices.
      {"slot 13 in the 12-id build is ignored", 12,
       [](InkMeterState& s) { Send(s, 13, Bind(1, 13, 100, 0, 5)); },
       0, InkBadge::kNone, [](const InkMeterState& s) { EXPECT_EQ(s.slot, 0); EXPECT_EQ(s.notifyId, -1); EXPECT_EQ(s.values[13], 0); }},
      {"slot 64 is ignored", 14,
       [](InkMeterState& s) { Send(s, 13, Bind(1, 64, 100, 0, 5)); Send(s, 14, Levels({50})); },
       0, InkBadge::kNone, [](const InkMeterState& s) { EXPECT_EQ(s.slot, 0); }},
      {"negative slot is ignored", 14,
       [](InkMeterState& s) { Send(s, 13, Bind(1, -3, 100, 0, 5)); },
       0, InkBadge::kNone, [](const InkMeterState& s) { EXPECT_EQ(s.slot, 0); }},
      {"slot 0 of a fresh meter: 14 ignored", 14,
       [](InkMeterState& s) { Send(s, 14, Levels({50}, 77)); },
       0, InkBadge::kNone, [](const InkMeterState& s) { EXPECT_EQ(s.values[0], 0); }},
      {"id 15 by kind 9 is ignored", 14,
       [](InkMeterState& s) { InkMeterBlock b; b.values[0] = 15; Send(s, 9, b); },
       0, InkBadge::kNone, [](const InkMeterState& s) { EXPECT_EQ(s.values[0], 0); EXPECT_EQ(s.kind, 9); }},
      {"id 13 in the 12-id build is ignored by 10", 12,
       [](InkMeterState& s) { InkMeterBlock b; b.values[0] = 13; Send(s, 0, b); Send(s, 10, Levels({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})); },
       0, InkBadge::kNone, [](const InkMeterState& s) { EXPECT_EQ(s.values[13], 0); }},
      {"id 99 from kind 0 is never an index", 14,
       [](InkMeterState& s) { InkMeterBlock b; b.values[0] = 99; Send(s, 0, b); Send(s, 11, Levels({5})); ApplyInkMeterKind(s, 12, nullptr); },
       0, InkBadge::kError, nullptr},
      {"cartridge type 9 changes only the kind", 14,
       [](InkMeterState& s) { InkMeterBlock b; b.values[0] = 4; Send(s, 5, b); b.values[0] = 9; b.module = 5; Send(s, 5, b); },
       0, InkBadge::kNone, [](const InkMeterState& s) { EXPECT_EQ(s.values[0], 4); EXPECT_EQ(s.module, 0u); EXPECT_EQ(s.kind, 5); }},
      {"cartridge type 1 changes only the kind", 14,
       [](InkMeterState& s) { InkMeterBlock b; b.values[0] = 1; Send(s, 5, b); },
       0, InkBadge::kNone, [](const InkMeterState& s) { EXPECT_EQ(s.values[0], 0); }},
      {"an ink id 14 read as a cartridge type stays in the levels", 14,
       [](InkMeterState& s) { InkMeterBlock b; b.values[0] = 14; Send(s, 9, b); Send(s, 6, Levels({0, 50, 60, 70, 80, 90})); },
       0, InkBadge::kNone, nullptr},
      {"a missing block changes only the kind", 14,
       [](InkMeterState& s) { Send(s, 1, Levels({64})); ApplyInkMeterKind(s, 1, nullptr); ApplyInkMeterKind(s, 13, nullptr); },
       0, InkBadge::kNone,
       [](const InkMeterState& s) { EXPECT_EQ(s.kind, 13); EXPECT_EQ(s.slot, 0); EXPECT_EQ(s.values[1], 64); }},
      {"32 clamps the slot's level", 14,
       [](InkMeterState& s) { Send(s, 28, Bind(2, 4, 100, 0, -1)); Send(s, 32, WithParameters(Levels({0, 0, 0, 150}), 1, 0)); },
       100, InkBadge::kWarning, nullptr},
  };
  // The rows near the end try ids, slots and types just outside their ranges. Slot 64 is one past
  // the last array index, slot 13 is one past the 12-id build, and cartridge types 1 and 9 lie on
  // either side of 2..8. After a refused bind the slot stays 0, so a level sent next by kind 14
  // has nowhere to go and the meter shows 0.
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own state, so rows can be added, removed or reordered freely.
    InkMeterState s = controls::NewInkMeterState(c.inkIds);
    c.messages(s);
    // The level depends on the current kind as well as on the stored values: after kind 4 it is 0
    // although values[1] still holds 64.
    EXPECT_EQ(controls::DisplayedLevel(s), c.level);
    EXPECT_EQ(controls::BadgeOf(s), c.badge);
    // Calling an empty std::function throws, so rows without extra checks are skipped here.
    if (c.more) c.more(s);
  }
}

// The range runs past the last known kind, 33, so unknown kinds are covered too: they are also
// stored, and they also wake a disabled meter.
TEST(InkMeterState, EveryKindStoresItselfAndEnables) {
  for (int32_t kind = 0; kind <= 40; ++kind) {
    SCOPED_TRACE(kind);
    InkMeterState s = controls::NewInkMeterState(14);
    // A new state is already enabled, so it is disabled first; otherwise the check for 1 below
    // would pass without the kind doing anything.
    controls::SetInkMeterEnabled(s, false);
    // An all-zero block holds id, slot and type 0, which are out of range. The kind is stored and
    // the meter enabled even when the rest of the message is refused.
    InkMeterBlock block;
    ApplyInkMeterKind(s, kind, &block);
    EXPECT_EQ(s.kind, kind);
    EXPECT_EQ(s.enabled, 1);
  }
}

// Run for both builds, because the number of levels to clear follows inkIds.
TEST(InkMeterState, DisablingClearsTheBuildsLevelsAndEnablingDoesNotRestore) {
  for (int ids : {12, 14}) {
    SCOPED_TRACE(ids);
    InkMeterState s = controls::NewInkMeterState(ids);
    // Fills all 64 entries, so that an entry left alone can be told from one that was cleared.
    for (int i = 0; i < controls::kInkMeterValues; ++i) s.values[i] = 50;
    controls::SetInkMeterEnabled(s, false);
    EXPECT_EQ(s.enabled, 0);
    // Entry 0 is the ink id or cartridge type, not a level, and has to survive disabling.
    EXPECT_EQ(s.values[0], 50);
    for (int i = 1; i <= ids; ++i) EXPECT_EQ(s.values[i], 0) << i;
    // The first entry past the build's ids marks the end of the clearing: values[13] stays 50 with
    // 12 ids, values[15] with 14.
    EXPECT_EQ(s.values[ids + 1], 50);
    controls::SetInkMeterEnabled(s, true);
    // The levels are gone for good; after enabling, the owner has to send them again.
    EXPECT_EQ(s.values[1], 0);
  }
}

// Kind 3 shows an error badge on an enabled meter, so the missing badge here is due to disabling
// alone. The kind itself is not reset.
TEST(InkMeterState, DisabledMeterShowsNoBadge) {
  InkMeterState s = controls::NewInkMeterState(14);
  ApplyInkMeterKind(s, 3, nullptr);
  controls::SetInkMeterEnabled(s, false);
  EXPECT_EQ(controls::BadgeOf(s), InkBadge::kNone);
}

// The form decides how many bytes are copied from the owner's memory. A kind moved from short to
// full would make ReadInkMeterBlock read 280 bytes (276 in a 32-bit process) where the owner may
// have supplied only an id and a module.
TEST(InkMeterState, BlockForms) {
  EXPECT_EQ(controls::BlockFormOf(0), controls::InkMeterBlockForm::kShort);
  EXPECT_EQ(controls::BlockFormOf(5), controls::InkMeterBlockForm::kShort);
  EXPECT_EQ(controls::BlockFormOf(9), controls::InkMeterBlockForm::kShort);
  EXPECT_EQ(controls::BlockFormOf(26), controls::InkMeterBlockForm::kColour);
  // Besides the kinds that carry no data, the list has -1 and 34, the values just outside the
  // known range: for an unknown kind the owner's memory is left unread.
  for (int32_t kind : {2, 3, 4, 8, 12, 16, 17, 21, 25, 27, 31, 34, -1}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(controls::BlockFormOf(kind), controls::InkMeterBlockForm::kNone);
  }
  // Kinds that bring levels or bind a slot need the whole block, even when they use a single level
  // of it.
  for (int32_t kind : {1, 6, 7, 10, 11, 13, 14, 15, 18, 19, 20, 28, 29, 30, 32, 33}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(controls::BlockFormOf(kind), controls::InkMeterBlockForm::kFull);
  }
}

// Each row sets kind, id and light black straight in the state. Sent as messages, an id the build
// does not know would be refused on the way in, and the colour lookup's own range check would go
// untested.
TEST(InkMeterState, InkColours) {
  struct Row { const char* name; int inkIds; int32_t kind; int32_t id; bool lightBlack; uint32_t colour; };
  // Black is both a real ink colour and the answer for anything unknown, so the rows work by
  // contrast. Id 2 is cyan under kind 10 but black under kind 1, which shows that the kind
  // decides. Id 1 with light black set is grey (192, 192, 192) under kind 18 and plain black under
  // kind 14.
  const Row rows[] = {
      {"by id cyan", 14, 10, 2, false, Rgb(0, 255, 255)},
      {"by slot id 9", 14, 14, 9, false, Rgb(255, 0, 80)},
      {"gauge id 14", 14, 29, 14, false, Rgb(60, 255, 0)},
      {"id 13 unknown to the 12-id build", 12, 14, 13, false, Rgb(0, 0, 0)},
      {"id 0", 14, 14, 0, false, Rgb(0, 0, 0)},
      {"single kind is black", 14, 1, 2, false, Rgb(0, 0, 0)},
      {"light black in 18", 14, 18, 1, true, Rgb(192, 192, 192)},
      {"light black only in 18", 14, 14, 1, true, Rgb(0, 0, 0)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    InkMeterState s = controls::NewInkMeterState(r.inkIds);
    s.kind = r.kind;
    s.values[0] = r.id;
    // The flag is an int32 in the state; true becomes 1.
    s.lightBlack = r.lightBlack;
    EXPECT_EQ(controls::InkColourOf(s), r.colour);
  }
}

// Kinds 19 and 20 are both alert kinds but go to different painters, tank and chambers. Kinds 4
// and 17 have no painter at all.
TEST(InkMeterState, PaintersAndChambers) {
  EXPECT_EQ(controls::PainterOf(19), controls::InkPainter::kTank);
  EXPECT_EQ(controls::PainterOf(20), controls::InkPainter::kChambers);
  EXPECT_EQ(controls::PainterOf(33), controls::InkPainter::kGauge);
  EXPECT_EQ(controls::PainterOf(17), controls::InkPainter::kNone);
  EXPECT_EQ(controls::PainterOf(4), controls::InkPainter::kNone);
  // Both arrays start at cartridge type 2, hence the index type - 2; they hold one entry for each
  // type from 2 to 8.
  const int counts[] = {2, 2, 3, 4, 5, 6, 4};
  // Each width is 100 divided by the count, rounded up: 100 / 3 gives 34 and 100 / 6 gives 17.
  const int widths[] = {50, 50, 34, 25, 20, 17, 25};
  for (int type = 2; type <= 8; ++type) {
    SCOPED_TRACE(type);
    controls::ChamberLayout layout = controls::ChambersOf(type);
    EXPECT_EQ(layout.count, counts[type - 2]);
    EXPECT_EQ(layout.widthPercent, widths[type - 2]);
    // Types 4 and 7 are the ones whose widths do not divide evenly: 3 × 34 and 6 × 17 both come to
    // 102 percent, while the other types add up to exactly 100.
    EXPECT_EQ(layout.lastReachesEnd, type == 4 || type == 7);
  }
  EXPECT_EQ(controls::ChambersOf(8).colours[0], Rgb(0, 0, 0));
  // Types 9 and 1 lie just outside the range; a count of 0 tells the caller that there are no
  // chambers to draw.
  EXPECT_EQ(controls::ChambersOf(9).count, 0);
  EXPECT_EQ(controls::ChambersOf(1).count, 0);
}

}  // namespace
