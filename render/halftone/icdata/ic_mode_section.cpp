/*
 * Picks the row of the mode table that fits the separation and forms the measured and reference
 * rank blocks from it. ReadHeader turns the column names into a list of matchers, and
 * ParseIcModeSection runs a row's values through them in that order. The first row to pass goes to
 * ReadModeColumn, which has ReadItem fill one block row per letter item. The items draw on the
 * "CW:" records, "id" rows and "fid" values already in the rank record, so these must be loaded
 * first.
 */
#include "render/halftone/icdata/ic_mode_section.h"

#include <algorithm>
#include <utility>
#include <cstring>
#include <initializer_list>

#include "render/halftone/icdata/ic_data_keys.h"

namespace dithra {
namespace {

constexpr size_t kColumnNameMax = 20;
constexpr size_t kMicroMax = 16;
// More places than there are kinds of matcher, so a header may name a column twice.
constexpr uint32_t kMaxValueColumns = 6;

// 1 match, 0 no match, -1 error; the cursor is moved over the value.
using ColumnMatcher = int32_t (*)(const LutSeparation& s, IcTextCursor& text);

int32_t MatchMicro(const LutSeparation& s, IcTextCursor& text) {
  char word[kMicroMax + 1];
  if (text.ReadWord(word, kMicroMax) == 0) return -1;
  char own[kMicroMax + 1] = "";
  std::memcpy(own, s.microText, kMicroMax);
  return own[0] != '\0' && std::strcmp(word, own) == 0 ? 1 : 0;  // an empty Micro text matches only "*"
}

template <uint32_t HtConfig::*Field>
int32_t MatchNumber(const LutSeparation& s, IcTextCursor& text) {
  uint32_t v = 0;
  if (!text.ReadNumber(&v)) return -1;
  return v == s.config.*Field ? 1 : 0;
}

// A name's index here is also its index in kMatchers, so the two must keep the same order. "mode"
// stays last: it has no matcher and ends the header.
const char* const kColumns[] = {"micro", "h_res", "v_res", "mode"};
const ColumnMatcher kMatchers[] = {MatchMicro, MatchNumber<&HtConfig::resX>, MatchNumber<&HtConfig::resY>};
constexpr int32_t kModeColumn = 3;

// The header: value columns up to "mode", the rest of the line ignored.
bool ReadHeader(IcTextCursor& text, ColumnMatcher* matchers, uint32_t* count) {
  *count = 0;
  for (;;) {
    text.SkipSpace();
    char word[kColumnNameMax + 1];
    if (text.ReadWord(word, kColumnNameMax) == 0) return false;
    const int32_t column = FindByPrefix(kColumns, 4, word);
    if (column < 0) return false;
    // Tested before the column limit, so "mode" may still follow six value columns.
    if (column == kModeColumn) break;
    if (*count == kMaxValueColumns) return false;
    matchers[(*count)++] = kMatchers[column];
  }
  return text.SkipTo('&') && text.Expect('&');
}

// One letter item's rows for column c: false for a bad letter or row.
bool ReadItem(RankCalibration& cal, IcTextCursor& text, uint32_t c, bool smbrate2) {
  text.SkipSpace();
  char letter[2];
  if (text.ReadLetters(letter, 1) == 0) return false;  // the row number may follow at once
  text.SkipSpace();
  uint32_t n = 0;
  if (!text.ReadNumber(&n)) return false;
  // Rows count from 1; 0 or more rows than there are would read outside them.
  if (n == 0 || n > cal.cwRecordCount || n > cal.idRowCount || n > kRankRows) return false;
  // ReadModeColumn sets this count before it reads the items; it is the smaller of the two value
  // counts, so neither source row is used beyond its values.
  const uint32_t k = cal.measured.count;
  uint8_t* measured = cal.measured.rows[c];
  uint8_t* reference = cal.reference.rows[c];
  const uint8_t* cw = cal.cwValues[n - 1];
  const uint8_t* id = cal.idRows[n - 1];
  switch (letter[0]) {
    case 'n':
      std::memcpy(measured, cw, k);
      std::memcpy(reference, id, k);
      return true;
    case 'a':
    case 'm': {
      if (k == 0) return false;  // no inks to average over
      // Signed, because the shifts below can be negative.
      const int32_t ks = static_cast<int32_t>(k);
      for (auto [out, in] : {std::pair{measured, cw}, std::pair{reference, id}}) {
        int32_t sum = 0;
        for (uint32_t i = 0; i < k; ++i) sum += in[i];
        if (letter[0] == 'a') {
          // One shift for the whole row brings its average to about 50 and keeps the differences.
          // For 40, 44, 48, 52 the sum is 184, the offset (2 + 200 - 184) / 4 = 4, and the row
          // becomes 44, 48, 52, 56.
          const int32_t offset = (ks / 2 + 50 * ks - sum) / ks;
          for (uint32_t i = 0; i < k; ++i) out[i] = static_cast<uint8_t>(in[i] + offset);
        } else {
          // m is how far the average lies from 50. The average stays and the distances from it
          // grow by m per cent: 50 and 70 give m = 10 and become 49 and 71.
          const int32_t m = (sum - 50 * ks) / ks;
          for (uint32_t i = 0; i < k; ++i) {
            out[i] = static_cast<uint8_t>(((in[i] - m + 50) * (m + 100) + 50) / 100 - 50);
          }
        }
      }
      return true;
    }
    case 'f':
      if (!smbrate2 || n > sizeof cal.rankText) return false;
      // The character code is itself the rank, '2' being 50; one value fills the row for all inks.
      std::memset(measured, cal.rankText[n - 1], k);
      std::memset(reference, cal.fidValues[n - 1], k);
      return true;
    case 'x':
      // The row number has been read and checked above although this item does not use it.
      if (!smbrate2) return false;
      std::memset(measured, kNominalRank, k);
      std::memset(reference, kNominalRank, k);
      return true;
    default:
      return false;
  }
}

// The "mode" column of the chosen row.
bool ReadModeColumn(RankCalibration& cal, IcTextCursor& text) {
  struct Word {
    const char* name;
    uint32_t mode, columns;
  } const words[] = {{"single", kRankSingle, 1}, {"dual", kRankDual, 3}, {"smbrate", kRankSmbrate, 1},
                     {"smbrate2", kRankSmbrate2, 3}};
  text.SkipSpace();
  char word[16];
  if (text.ReadWord(word, sizeof word - 1) == 0) return false;
  const Word* chosen = nullptr;
  for (const Word& w : words) {
    // Whole words are compared, unlike the column names, so "smbrate2" is not taken for "smbrate".
    if (std::strcmp(word, w.name) == 0) chosen = &w;
  }
  if (!chosen) return false;
  // With 8 measured values and 4 "id" values, 4 inks are used.
  const uint32_t count = std::min(cal.cwValueCount, cal.idValueCount);
  cal.measured.count = cal.reference.count = count;
  cal.measured.columns = cal.reference.columns = chosen->columns;
  for (uint32_t c = 0; c < chosen->columns; ++c) {
    if (!ReadItem(cal, text, c, chosen->mode == kRankSmbrate2)) return false;
  }
  if (chosen->mode == kRankSmbrate) {
    for (RankBlock* block : {&cal.measured, &cal.reference}) {
      std::memcpy(block->rows[1], block->rows[0], kRankInks);
      std::memcpy(block->rows[2], block->rows[0], kRankInks);
    }
    for (int32_t& weight : cal.channelWeights) {
      text.SkipSpace();
      uint32_t v = 0;
      if (!text.ReadNumber(&v)) return false;
      weight = static_cast<int32_t>(v);
    }
  } else if (chosen->mode == kRankSmbrate2) {
    // "smbrate" reads its weights from the text; "single" and "dual" leave them as they were.
    cal.channelWeights[0] = cal.channelWeights[1] = cal.channelWeights[2] = 100;
  }
  // Stored last, so a row refused on its items or weights does not change the mode.
  cal.mode = chosen->mode;
  return true;
}

}  // namespace

bool ParseIcModeSection(RankCalibration& cal, IcTextCursor& text) {
  if (!cal.separation) return false;
  ColumnMatcher matchers[kMaxValueColumns];
  uint32_t count = 0;
  if (!ReadHeader(text, matchers, &count)) return false;
  for (;;) {
    bool matched = true;
    // Stops at the first value that differs, with the cursor behind it; the loop below then skips
    // to the row's "&". Without value columns the first row matches.
    for (uint32_t m = 0; m < count && matched; ++m) {
      text.SkipSpace();
      if (text.Peek() == '<' || text.AtEnd()) return false;  // no row matched
      if (text.Expect('*')) continue;
      const int32_t result = matchers[m](*cal.separation, text);
      if (result < 0) return false;
      matched = result == 1;
    }
    if (matched) break;
    while (!text.Expect('&')) {  // the rest of the row; the section's end is no row end
      if (text.Peek() == '<' || text.AtEnd()) return false;
      text.Advance(1);
    }
  }
  if (!ReadModeColumn(cal, text)) return false;
  // Rows after the chosen one are passed over unread, so their form is not checked.
  return text.SkipTo('<');
}

}  // namespace dithra
