// The maintenance tank view's rules from status records.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "monitor/core/status/printer_status.h"
#include "monitor/core/status/status_buff.h"
#include "monitor/core/status/status_tables.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/views/maintenance/maintenance_model.h"
#include "testing/harness/pellark/fake_status_texts.h"

namespace pellark {
namespace {

// Builds a record with three tank bytes. The default status of 4 keeps TanksOf out of its error
// branch, so a row that tests an error code has to pass 0 as the status.
StatusBuff Tanks(uint8_t a, uint8_t b, uint8_t c, uint8_t status = 4, uint8_t error = 0,
                 std::initializer_list<uint8_t> warnings = {}) {
  StatusBuff r{};
  r.byStatus = status;
  r.byError = error;
  r.byTankCount = 3;
  r.byTankData[0] = a;
  r.byTankData[1] = b;
  r.byTankData[2] = c;
  // byWarningCount starts at 0 and serves as both the next free index and the final count.
  for (uint8_t w : warnings) r.byWarning[r.byWarningCount++] = w;
  return r;
}

// The model's tanks show, never more than the view has lines for.
TEST(MaintenanceModelTest, TheModelsTanksShow) {
  // The rows cover both limits of TankShown. Tank index 2 of five shows because it is below both 3
  // and 5, index 3 of five fails the view's own limit, and index 1 of one fails the model's.
  const struct {
    int tank, modelTanks;
    bool shown;
  } rows[] = {{0, 1, true}, {1, 1, false}, {2, 1, false}, {0, 0, false}, {2, 3, true},
              {2, 5, true},  {3, 5, false}, {-1, 3, false}};
  for (const auto& row : rows) {
    EXPECT_EQ(TankShown(row.tank, row.modelTanks), row.shown) << row.tank << " of " << row.modelTanks;
  }
}

// Runs TanksOf on whole records and compares texts, visibility, red marks and badge together,
// since one byte or code can change several of them.
TEST(MaintenanceModelTest, TextsBadgesAndNearFull) {
  struct Row {
    const char* name;
    StatusBuff record;
    const wchar_t* text[kMaintenanceTanks];  // an empty text is hidden
    // Tank 2 has no column because no row carries its warning 0x24; the check after the loop and
    // the next test cover it.
    bool nearFull1, nearFull3;
    int32_t badge;
  } rows[] = {
      {"percentages", Tanks(40, 0, 100), {L"40%", L"0%", L"100%"}, false, false, 0},
      {"100 is a percentage, 101 no value", Tanks(100, 101, 99), {L"100%", L"", L"99%"}, false, false, 0},
      {"'w' shows no percentage and the error badge; its warning does not turn it red",
       Tanks('w', 10, 10, 4, 0, {0x20}), {L"", L"10%", L"10%"}, false, false, IDI_TANK_ERROR},
      {"error 0x22 hides tank 1's valid percentage", Tanks(40, 10, 10, 0, 0x22), {L"", L"10%", L"10%"}, false,
       false, IDI_TANK_ERROR},
      {"error 0x3A hides tank 2's", Tanks(40, 50, 60, 0, 0x3A), {L"40%", L"", L"60%"}, false, false, IDI_TANK_ERROR},
      {"error 0x2D hides tank 3's", Tanks(40, 50, 60, 0, 0x2D), {L"40%", L"50%", L""}, false, false, IDI_TANK_ERROR},
      {"error 0x2E: the badge, every text", Tanks(40, 50, 60, 0, 0x2E, {0x20}), {L"40%", L"50%", L"60%"}, false,
       false, IDI_TANK_ERROR},
      {"error 0x39: the badge, every text", Tanks(40, 50, 60, 0, 0x39, {0x20}), {L"40%", L"50%", L"60%"}, false,
       false, IDI_TANK_ERROR},
      {"a hiding error's code outside an error state hides nothing", Tanks(40, 50, 60, 4, 0x3A),
       {L"40%", L"50%", L"60%"}, false, false, 0},
      {"two tanks near full: both red, one badge", Tanks(90, 10, 95, 4, 0, {0x20, 0x22}), {L"90%", L"10%", L"95%"},
       true, true, IDI_TANK_NEAR_FULL},
      {"a near-full warning replaces an error badge", Tanks(90, 'r', 95, 4, 0, {0x20}), {L"90%", L"", L"95%"}, true,
       false, IDI_TANK_NEAR_FULL},
      {"not installed: no text, no badge", Tanks('i', 10, 10, 4, 0, {0x20}), {L"", L"10%", L"10%"}, false, false, 0},
      {"an unknown byte: no value", Tanks(200, 10, 10), {L"", L"10%", L"10%"}, false, false, 0},
      {"error 0x10: the badge, warnings not read", Tanks(50, 10, 10, 0, 0x10, {0x20}), {L"50%", L"10%", L"10%"},
       false, false, IDI_TANK_ERROR},
  };
  // Two rows show how the badge is settled. With 'r' in tank 2 and warning 0x20, the byte sets the
  // error badge, then the warning marks tank 1 and overwrites it with the near-full badge. With
  // 'w' in tank 1 and the same warning, the tank is already unusable, so the warning is skipped
  // and the error badge stays.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TankDisplay d = TanksOf(row.record);
    for (int j = 0; j < kMaintenanceTanks; ++j) {
      EXPECT_EQ(d.text[j], row.text[j]) << "tank " << j + 1;
      // Ties visibility to the text: a row expects a tank to be hidden exactly when its text is
      // empty, which also holds for the tanks that an error code hides.
      EXPECT_EQ(d.shown[j], row.text[j][0] != L'\0') << "tank " << j + 1;
    }
    EXPECT_EQ(d.nearFull[0], row.nearFull1);
    EXPECT_EQ(d.nearFull[2], row.nearFull3);
    EXPECT_EQ(d.badgeIcon, row.badge);
  }
  // The other warning entries are zero and match no tank, so tank 2 can turn near full only if the
  // loop reaches index 29. The count of 255 must at the same time be cut to the length of the
  // list.
  StatusBuff many = Tanks(10, 10, 10);
  many.byWarningCount = 255;  // more than the list holds: only the list is read
  many.byWarning[29] = 0x24;
  EXPECT_TRUE(TanksOf(many).nearFull[1]);
}

// The near-full warnings the printer reports alone, each the warning of
// one tank status: 0x20 (status 99) tank 1, 0x24 (101) tank 2, 0x22 (100)
// tank 3, each with the near-full badge and that tank's figure in red; 0x21
// (status 64) names no tank: no badge, nothing red.
TEST(MaintenanceModelTest, EachTankWarningMarksItsTankOnly) {
  // Each row lists all three marks, so a warning that also marked a neighbouring tank would fail.
  const struct {
    uint8_t warning;
    bool nearFull[kMaintenanceTanks];
    int32_t badge;
  } rows[] = {{0x20, {true, false, false}, IDI_TANK_NEAR_FULL},
              {0x24, {false, true, false}, IDI_TANK_NEAR_FULL},
              {0x22, {false, false, true}, IDI_TANK_NEAR_FULL},
              {0x21, {false, false, false}, 0}};
  for (const auto& row : rows) {
    // The cast to int matters: a uint8_t would be streamed as a character instead of a hexadecimal
    // number.
    SCOPED_TRACE(testing::Message() << "warning 0x" << std::hex << int{row.warning});
    // All three bytes are valid percentages and the status is not 0, so neither an unusable tank
    // nor an error can affect the result; the warning alone decides it.
    const TankDisplay d = TanksOf(Tanks(90, 91, 92, 4, 0, {row.warning}));
    for (int j = 0; j < kMaintenanceTanks; ++j) EXPECT_EQ(d.nearFull[j], row.nearFull[j]) << "tank " << j + 1;
    EXPECT_EQ(d.badgeIcon, row.badge);
  }
}

// The media texts, as a resource library holds them.
pellark_test::FakeStatusTexts MediaTexts() {
  // Only the name strings for codes 139 and 0 are present. A medium with another code finds no
  // name here unless it is a custom one, and that is what drives the fallback in MediaLinesOf.
  pellark_test::FakeStatusTexts media;
  media.texts = {{IDS_MEDIA_TYPE_NONE, L"No media loaded"}, {IDS_MEDIA_TYPE_CODE, L"Custom media %d"},
                 {IDS_MEDIA_SIZE_NONE, L"Unknown"},         {IDS_MEDIA_SIZE_INCHES, L"%d in"},
                 {IDS_PAPER_REMAIN_NONE, L"Not reported"},  {IDS_PAPER_REMAIN_METRES, L"%.1f m"},
                 {IDS_PAPER_REMAIN_FEET, L"%d ft"},         {MediaNameStringId(139, 255), L"Plain paper"},
                 {MediaNameStringId(0, 255), L"Unnamed media"}};
  return media;
}

// A record reporting a medium: its class and code, its kind, its width in
// 1/360 inch and the paper left in centimetres.
StatusBuff Medium(uint8_t mediaClass, uint8_t code, uint8_t kind, int width, int leftCm) {
  // Width and length are split into a high and a low byte. A width of 46 * 360 = 16560 becomes 64
  // and 176 (64 * 256 + 176), and 1250 cm becomes 4 and 226, which the status turns into "12.5 m".
  StatusBuff r{};
  r.byStatus = 4;
  r.byMediaType[0] = mediaClass;
  r.byMediaType[1] = code;
  r.byMedia[0] = kind;
  r.byMediaSize[0] = static_cast<uint8_t>(width >> 8);
  r.byMediaSize[1] = static_cast<uint8_t>(width & 0xFF);
  r.byPaperRemainValid = 1;
  r.byPaperRemainHigh = static_cast<uint8_t>(leftCm >> 8);
  r.byPaperRemainLow = static_cast<uint8_t>(leftCm & 0xFF);
  return r;
}

// The same without the paper-left field.
StatusBuff Unreported(StatusBuff r) {
  // The record is a copy, so only the flag differs from what Medium built; the length bytes stay
  // as they were.
  r.byPaperRemainValid = 0;
  return r;
}

// The media view's picture and lines: a loaded medium always shows a
// picture and a name, whatever the status leaves out.
TEST(MaintenanceModelTest, MediaLines) {
  // Two rows with a length of zero show why the flag matters: the sheets report it as valid and
  // get "0.0 m", while the roll without the field gets "Not reported". The sheet width of 24 * 360
  // + 100 is about 24.3 inches and is expected as whole inches, "24 in".
  const pellark_test::FakeStatusTexts texts = MediaTexts();
  const struct {
    const char* name;
    StatusBuff record;
    int32_t picture;
    const wchar_t* type;
    const wchar_t* size;
    const wchar_t* remain;
  } rows[] = {
      {"no media", StatusBuff{}, IDB_MEDIA_NONE, L"No media loaded", L"Unknown", L"Not reported"},
      {"a named roll", Medium(1, 139, 3, 46 * 360, 1250), IDB_MEDIA_KIND3, L"Plain paper", L"46 in", L"12.5 m"},
      {"a custom medium on sheets", Medium(2, 7, 2, 24 * 360 + 100, 0), IDB_MEDIA_KIND2, L"Custom media 7", L"24 in",
       L"0.0 m"},
      {"a medium of no kind whose name the tables do not hold", Medium(1, 15, 0, 46 * 360, 300), IDB_MEDIA_KIND2,
       L"Unnamed media", L"46 in", L"3.0 m"},
      {"a medium of class 0 with a code", Medium(0, 5, 3, 46 * 360, 300), IDB_MEDIA_KIND3, L"Unnamed media",
       L"46 in", L"3.0 m"},
      {"a roll whose length the printer does not report", Unreported(Medium(1, 139, 3, 46 * 360, 0)),
       IDB_MEDIA_KIND3, L"Plain paper", L"46 in", L"Not reported"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The status row and display class are the same for all cases, so differences in the results
    // come from the record alone.
    StatusClassInfo info;
    info.status = &row.record;
    info.row = &StatusInfoTable[SearchStatusInfo(1, 1)];
    info.displayClass = &FindDisplayClass(1);
    // The same fake texts serve the status object and the loader passed to MediaLinesOf, so both
    // take their wording from one table.
    const CPrinterStatus status(info, StatusServices{nullptr, &texts, nullptr});
    // The string starts empty, so an id for which LoadText stores nothing gives an empty text, as
    // MediaLinesOf expects of its loader.
    const MediaLines lines = MediaLinesOf(status, [&texts](int id) {
      std::wstring text;
      texts.LoadText(id, text);
      return text;
    });
    // The record of kind 0 has to end with the cut sheet's picture and the unnamed text, both
    // filled in by MediaLinesOf. The empty record has to keep "No media loaded", which shows that
    // the early return comes before those fallbacks.
    EXPECT_EQ(lines.pictureId, row.picture);
    EXPECT_EQ(lines.type, row.type);
    EXPECT_EQ(lines.size, row.size);
    EXPECT_EQ(lines.remain, row.remain);
  }
}

}  // namespace
}  // namespace pellark
