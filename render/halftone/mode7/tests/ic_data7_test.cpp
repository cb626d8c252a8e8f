// The strict ink-configuration text: a valid text for ink set 9 at
// 720 x 720, and cases that change one line of it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/halftone/mode7/ic_data7.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// Holds a complete valid text as a list of lines that a case edits before Joined turns it into
// bytes. Set replaces a line and keeps all positions, while Insert moves the lines from its
// position onward down by one, so an index used after an Insert counts in the changed list. Both
// return the object, so edits can be chained.
struct Text {
  std::vector<std::string> lines = {
      "zzzz",
      "<ic_data>",
      "<version=\"10_03\">",
      "<ink_num=3>",
      "<id_row=2>",
      "<id=0:1-2-3>",
      "<id=1:4-5-6>",
      "<color_cnv=9:CMYKcmkk::1,2:3:4,5>",
      "<default_id_step=8>",
      "<default_id_lowest_value=16>",
      "<default_rank_lower_limmt=2>",
      "<default_rank_upper_limmt=9>",
      "<default_nc_range=4>",
      "<mode>",
      "720 720 single a 3 &",
      "</mode>",
      "</ic_data>",
  };
  std::string Joined() const {
    std::string s;
    // Every line gets CR LF, the last one too, so the joined text ends two bytes after its final
    // ">".
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
  }
  Text& Set(size_t i, const std::string& l) {
    lines[i] = l;
    return *this;
  }
  Text& Insert(size_t i, const std::string& l) {
    lines.insert(lines.begin() + static_cast<long>(i), l);
    return *this;
  }
};

// Positions in the unedited lines. Cases that need two rows first Set the row at kModeRow and then
// Insert at kModeRow + 1, which leaves these three positions valid.
constexpr size_t kInkNum = 3, kColorCnv = 7, kModeRow = 14;

struct Parsed {
  uint32_t code;
  std::unique_ptr<IcData7State> state;
};

// Parses for ink set 9 and returns the state together with the code, also after a refusal, so that
// a test can look at what a failed parse left behind.
Parsed ParseIcData(const std::string& text, const char* inkSetText = "CMYKcmkk", int32_t hRes = 720, int32_t vRes = 720) {
  Parsed p{0, std::make_unique<IcData7State>()};
  std::vector<uint8_t> bytes(text.begin(), text.end());
  p.code = ParseIcData7(bytes.data(), bytes.size(), IcDataJob{9, inkSetText, hRes, vRes}, p.state.get());
  return p;
}

TEST(IcData7, TextCases) {
  struct Case {
    const char* name;
    Text text;
    uint32_t code;
  };
  // With ink_num 3, each id row needs three numbers and the color_cnv line three pairs, which is
  // why "4-5" and "1:1" are refused. Lines are taken in order: a color_cnv line for another set is
  // passed over, the first fitting one is used, and a broken one after it does no harm. Mode rows
  // work alike, except that a row ending before its kind is passed over even when its resolutions
  // match.
  const Case cases[] = {
      {"the valid text", Text(), kOk},
      {"three z characters", Text().Set(0, "zzz"), kBadData},
      {"another version", Text().Set(2, "<version=\"10_02\">"), kBadData},
      {"ink_num 21", Text().Set(kInkNum, "<ink_num=21>"), kBadData},
      {"negative ink_num", Text().Set(kInkNum, "<ink_num=-1>"), kBadData},
      {"id row numbered out of order", Text().Set(6, "<id=2:4-5-6>"), kBadData},
      {"id row with two numbers", Text().Set(6, "<id=1:4-5>"), kBadData},
      {"id row with a letter", Text().Set(6, "<id=1:4-x-6>"), kBadData},
      {"a color_cnv line for ink set 3 first", Text().Insert(kColorCnv, "<color_cnv=3::1:1:1>"), kOk},
      {"only a color_cnv line for ink set 3", Text().Set(kColorCnv, "<color_cnv=3::1:1:1>"), kBadData},
      {"color_cnv set not a digit", Text().Set(kColorCnv, "<color_cnv=x::1:1:1>"), kBadData},
      {"a pair 21 and 3", Text().Set(kColorCnv, "<color_cnv=9::21,3:1:1>"), kBadData},
      {"two pairs for three inks", Text().Set(kColorCnv, "<color_cnv=9::1:1>"), kBadData},
      {"a name of 20 characters", Text().Set(kColorCnv, "<color_cnv=9:ABCDEFGHIJKLMNOPQRST::1:1:1>"), kBadData},
      {"a later bad color_cnv line is skipped unread", Text().Insert(kColorCnv + 1, "<color_cnv=9::garbage>"), kOk},
      {"a default key misspelt", Text().Set(9, "<default_id_lowest=16>"), kBadData},
      {"a default with a sign", Text().Set(9, "<default_id_lowest_value=-16>"), kBadData},
      {"mode row for 1440 only", Text().Set(kModeRow, "1440 720 single a 3 &"), kBadData},
      {"wildcard single row before a dual row",
       Text().Set(kModeRow, "* * single n 5 &").Insert(kModeRow + 1, "720 720 dual a 1 m 2 n 3 &"), kOk},
      {"single row with a seventh field", Text().Set(kModeRow, "720 720 single a 3 & x"), kBadData},
      {"single row ending early", Text().Set(kModeRow, "720 720 single a"), kOk},
      {"a row of one field does not apply",
       Text().Set(kModeRow, "720").Insert(kModeRow + 1, "720 720 single a 3 &"), kOk},
      {"a row of one field alone", Text().Set(kModeRow, "*"), kBadData},
      {"a matching row ending before its kind, then a full one",
       Text().Set(kModeRow, "720 720").Insert(kModeRow + 1, "720 * dual a 1 m 2 n 3 &"), kOk},
      {"a matching row ending before its kind, alone", Text().Set(kModeRow, "* 720"), kBadData},
      {"wrong rule letter", Text().Set(kModeRow, "720 720 single b 3 &"), kBadData},
      {"dual row", Text().Set(kModeRow, "720 * dual a 1 m 2 n 3 &"), kOk},
      {"dual row with an eleventh field", Text().Set(kModeRow, "720 720 dual a 1 m 2 n 3 & 4"), kBadData},
      {"smbrate row", Text().Set(kModeRow, "720 720 smbrate m 1 2 3 4 &"), kOk},
      {"smbrate without its &", Text().Set(kModeRow, "720 720 smbrate m 1 2 3 4 5"), kBadData},
      {"unknown kind", Text().Set(kModeRow, "720 720 triple a 3 &"), kBadData},
      {"missing </ic_data>", Text().Set(16, "</ic>"), kBadData},
      {"an empty line where a line is expected", Text().Set(kColorCnv, ""), kBadData},
      {"a line of 128 characters", Text().Set(kColorCnv, "<color_cnv=9::1:1:1>" + std::string(108, ' ') + "xx"),
       kBadData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseIcData(c.text.Joined()).code, c.code);
  }
}

TEST(IcData7, TheValidTextIsKept) {
  // The expected values can be read off the lines in Text: "<id=1:4-5-6>" makes idRows[1][2] 6,
  // and the first pair "1,2" gives pairFirst[0] 1 and pairSecond[0] 2.
  Parsed p = ParseIcData(Text().Joined());
  ASSERT_EQ(p.code, kOk);
  const IcData7State& s = *p.state;
  EXPECT_EQ(s.invalid, 0u);
  EXPECT_EQ(s.inkNum, 3);
  EXPECT_EQ(s.idRow, 2);
  EXPECT_EQ(s.idRows[1][2], 6);
  EXPECT_EQ(s.colorCnv, 9);
  EXPECT_STREQ(s.colorCnvName, "CMYKcmkk");
  EXPECT_EQ(s.pairFirst[0], 1);
  EXPECT_EQ(s.pairSecond[0], 2);
  EXPECT_EQ(s.pairFirst[1], 3);  // a single number stands for itself twice
  EXPECT_EQ(s.pairSecond[1], 3);
  // Three inks have three pairs, so the fourth slot holds kNoValue, which tells it apart from a
  // pair that was given.
  EXPECT_EQ(s.pairFirst[3], kNoValue);
  // The defaults are stored in the order of their lines, 8, 16, 2, 9, 4, so index 4 is the nc
  // range.
  EXPECT_EQ(s.defaults[4], 4);
  EXPECT_EQ(s.mode.kind, kIcSingle);
  EXPECT_EQ(s.mode.letters[0], 'a');
  EXPECT_EQ(s.mode.numbers[0], 3);
}

TEST(IcData7, SpecialLines) {
  {
    SCOPED_TRACE("empty ink_num");
    Text t;
    // An empty number counts as 0 inks, and the lists must then agree with it: both id rows and
    // the color_cnv line carry no numbers at all.
    t.Set(kInkNum, "<ink_num=>").Set(5, "<id=0:>").Set(6, "<id=1:>").Set(kColorCnv, "<color_cnv=9::>");
    Parsed p = ParseIcData(t.Joined());
    EXPECT_EQ(p.code, kOk);
    EXPECT_EQ(p.state->inkNum, 0);
  }
  {
    SCOPED_TRACE("id_row 4 ends the text");
    // After id_row 4 the parser asks for no further line, not even the closing tag, and colorCnv 0
    // shows that no color_cnv line was taken. The lines here end in a bare LF, which is accepted
    // as well as CR LF.
    Parsed p = ParseIcData("zzzz\n<ic_data>\n<version=\"10_03\">\n<ink_num=3>\n<id_row=4>\n");
    EXPECT_EQ(p.code, kOk);
    EXPECT_EQ(p.state->colorCnv, 0);
  }
  {
    SCOPED_TRACE("wildcard row wins over a later dual row");
    Parsed p = ParseIcData(Text().Set(kModeRow, "* * single n 5 &").Insert(kModeRow + 1, "720 720 dual a 1 m 2 n 3 &").Joined());
    ASSERT_EQ(p.code, kOk);
    // A "*" is stored as kNoValue. The later row has 720 here, so this value shows that the first
    // row was the one kept.
    EXPECT_EQ(p.state->mode.hRes, kNoValue);
    EXPECT_EQ(p.state->mode.kind, kIcSingle);
  }
  {
    SCOPED_TRACE("a matching row without a kind accepts nothing: the next row is read");
    Parsed p = ParseIcData(Text().Set(kModeRow, "720 720").Insert(kModeRow + 1, "* 720 dual a 1 m 2 n 3 &").Joined());
    ASSERT_EQ(p.code, kOk);
    EXPECT_EQ(p.state->mode.kind, kIcDual);
    // The kNoValue comes from the "*" of the second row. Had anything of the first row been kept,
    // this would be 720.
    EXPECT_EQ(p.state->mode.hRes, kNoValue);
    EXPECT_EQ(p.state->mode.numbers[2], 3);
  }
  {
    SCOPED_TRACE("bad version leaves the invalid flag");
    Parsed p = ParseIcData(Text().Set(2, "<version=1>").Joined());
    EXPECT_EQ(p.code, kBadData);
    EXPECT_EQ(p.state->invalid, 1u);
  }
}

TEST(IcData7, ColorCnvNamesAgainstTheRowsInkSetText) {
  // The line for OTHER goes in front of the valid one, so it is met first. pairFirst[0] then tells
  // which line was used: 4 for OTHER, 1 for the line named CMYKcmkk.
  const std::string other = Text().Insert(kColorCnv, "<color_cnv=9:OTHER::4:4:4>").Joined();
  {
    SCOPED_TRACE("a line named for another ink_set text is skipped");
    Parsed p = ParseIcData(other, "CMYKcmkk");
    ASSERT_EQ(p.code, kOk);
    EXPECT_EQ(p.state->pairFirst[0], 1);
  }
  {
    SCOPED_TRACE("an empty ink_set text takes the first line whatever its name");
    Parsed p = ParseIcData(other, "");
    ASSERT_EQ(p.code, kOk);
    EXPECT_EQ(p.state->pairFirst[0], 4);
  }
}

TEST(IcData7, TextStopsAtTheDataEnd) {
  // The text cut anywhere is refused, never read beyond.
  const std::string full = Text().Joined();
  // The longest cut has size - 3 bytes and lacks just the last ">". One byte more would complete
  // the closing tag without its line end, and the loop makes no claim about that text.
  for (size_t n = 0; n < full.size() - 2; ++n) {
    SCOPED_TRACE(n);
    // A fresh vector of exactly n bytes puts the end of the data at the end of the elements, so
    // that a read beyond it can be caught by a memory checker.
    std::vector<uint8_t> bytes(full.begin(), full.begin() + static_cast<long>(n));
    IcData7State state;
    EXPECT_EQ(ParseIcData7(bytes.data(), bytes.size(), IcDataJob{9, "", 720, 720}, &state), kBadData);
  }
}

}  // namespace
}  // namespace dithra
