// The ic_data resource: the tagged text's keys, comments and closing tags,
// the colour-conversion lines, the mode section's rows and items, and the
// binary form, as one table of texts and what each leaves in the record.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/halftone/icdata/load_ic_data.h"
#include "render/halftone/icdata/tests/rank_record_fixture.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

using dithra_test::IcText;
using dithra_test::RankRecord;
using Bytes = std::vector<uint8_t>;

// Takes the text without the frame that IcText adds, so a case can vary the leading bytes, the
// version line or the closing tag.
Bytes Raw(const std::string& s) { return Bytes(s.begin(), s.end()); }

// id rows 1 and 2 and the row count, before a mode section.
const std::string kIds = "<id_row=2><id=0:50-50-50-50-50-50-50-50><id=1:40-42-44-46-48-50-52-54>\r\n";

// One text, the code expected for it and an optional look at the record. The default check does
// nothing, which suits refused texts and those where the code alone matters.
struct Case {
  const char* name;
  Bytes text;
  uint32_t code;
  std::function<void(const RankRecord&)> check = [](const RankRecord&) {};
};

TEST(IcDataText, ParsesEachFormAndRefusesEachFault) {
  const Case cases[] = {
      {"version only", IcText(""), kOk},
      {"whitespace and comments anywhere", Raw("zzzz \r\n< ic_data >\n<!-- a <comment -->\t< version=\"10_03\" >"
                                               "<! another>\n</ ic_data >"), kOk},
      {"version compared on its first five characters", Raw("zzzz<ic_data><version=\"10_09\"></ic_data>"), kOk},
      {"version 10_1", Raw("zzzz<ic_data><version=\"10_13\"></ic_data>"), kBadData},
      {"version without its quote", Raw("zzzz<ic_data><version=10_03></ic_data>"), kBadData},
      {"keys by prefix: id_rowx is id_row, fid_row is not fid",
       IcText("<id_rowx=3><fid_row=2><fid=4:55><ink_num=7>"), kOk,
       [](const RankRecord& r) {
         EXPECT_EQ(r.cal->idRowCount, 3u);
         EXPECT_EQ(r.cal->fidRowCount, 2u);
         EXPECT_EQ(r.cal->fidValues[4], 55);
         // Without a mode section the ink_num value remains visible as the reference count; the
         // later case with a mode section ends with 8 instead.
         EXPECT_EQ(r.cal->reference.count, 7u);
       }},
      {"numbers of the defaults, ten digits modulo 2^32",
       IcText("<default_id_step=4294967297><default_nc_range=3><default_id_lowest_value=30>"
              "<default_rank_upper_limmt=20><default_rank_lower_limmt=1>"), kOk,
       [](const RankRecord& r) {
         // 4294967297 is 2^32 + 1, so the 32-bit value wraps round to 1. The limit is on the
         // number of digits, not on the value: eleven digits are refused.
         EXPECT_EQ(r.cal->idStep, 1u);
         EXPECT_EQ(r.cal->ncRange, 3u);
         EXPECT_EQ(r.cal->idLowest, 30u);
         EXPECT_EQ(r.cal->rankUpper, 20u);
         EXPECT_EQ(r.cal->rankLower, 1u);
       }},
      {"eleven digits", IcText("<default_id_step=12345678901>"), kBadData},
      {"a number not beginning with a digit", IcText("<default_id_step=x1>"), kBadData},
      {"unknown key", IcText("<colour=1>"), kBadData},
      {"key without =", IcText("<ink_num 7>"), kBadData},
      {"id row with its values", IcText("<id=3:1-2-300>"), kOk,
       [](const RankRecord& r) {
         EXPECT_EQ(r.cal->idValueCount, 3u);
         EXPECT_EQ(r.cal->idRows[3][0], 1);
         // Row values are stored as bytes, so 300 is accepted and kept as 44.
         EXPECT_EQ(r.cal->idRows[3][2], 300 % 256);
       }},
      {"id row 4", IcText("<id=4:1>"), kBadData},
      {"id with 21 values", IcText("<id=0:1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1>"), kBadData},
      {"id with whitespace in its list", IcText("<id=0:1 -2>"), kBadData},
      {"fid 5", IcText("<fid=5:1>"), kBadData},
      {"color_cnv of this ink set and text", IcText("<color_cnv=9:CMYK8::0:1,2:3>"), kOk,
       [](const RankRecord& r) {
         // In the pair list a colon separates pairs and a comma joins the two inks of one pair.
         // "0:1,2:3" therefore gives three pairs: ink 0 alone, inks 1 and 2, ink 3 alone.
         EXPECT_EQ(r.cal->convert, 1u);
         EXPECT_EQ(r.cal->convertPairs[0][0], 0);
         // 0xFF as the second ink marks a pair of one ink; as the first ink, in pair 3 below, it
         // marks an unused pair.
         EXPECT_EQ(r.cal->convertPairs[0][1], 0xFF);
         EXPECT_EQ(r.cal->convertPairs[1][0], 1);
         EXPECT_EQ(r.cal->convertPairs[1][1], 2);
         EXPECT_EQ(r.cal->convertPairs[2][0], 3);
         EXPECT_EQ(r.cal->convertPairs[3][0], 0xFF);
         EXPECT_EQ(r.cal->reference.count, 3u);  // converted: one ink per pair
       }},
      {"color_cnv of other sets and texts skipped",
       IcText("<color_cnv=1:CMYK8::0,1,2><color_cnv=9:OTHER::0><color_cnv=9:::0>"), kOk,
       [](const RankRecord& r) { EXPECT_EQ(r.cal->convert, 0u); }},
      {"two color_cnv lines for this separation", IcText("<color_cnv=9:CMYK8::0><color_cnv=9:CMYK8::1>"), kBadData},
      {"color_cnv pair naming ink 20", IcText("<color_cnv=9:CMYK8::20>"), kBadData},
      {"color_cnv pair naming ink 8 of 8 values", IcText("<color_cnv=9:CMYK8::0:8>"), kBadData},
      {"color_cnv with 21 pairs", IcText("<color_cnv=9:CMYK8::0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0>"), kBadData},
      {"mode: the first matching row wins, '*' matches anything",
       IcText(kIds + "<mode>micro h_res v_res mode&\r\n"
                     "M2 * * dual n1 n1 n1&\r\n"
                     "* 720 360 dual n1 n1 n1&\r\n"
                     "M1 * 720 single n2&\r\n"
                     "* * * dual n1 n1 n1&\r\n</mode>"), kOk,
       [](const RankRecord& r) {
         // The fixture is Micro M1 at 720 x 720. Row one asks for M2 and row two for a v_res of
         // 360, so row three is the first to match; the last row would match too but comes later.
         EXPECT_EQ(r.cal->mode, kRankSingle);
         EXPECT_EQ(r.cal->measured.columns, 1u);
         // The numbers behind the letters count from 1: n2 takes the second "CW:" record for the
         // measured row and the line id=1 for the reference row.
         EXPECT_EQ(r.Row(r.cal->measured, 0), (Bytes{60, 61, 62, 63, 64, 65, 66, 67}));
         EXPECT_EQ(r.Row(r.cal->reference, 0), (Bytes{40, 42, 44, 46, 48, 50, 52, 54}));
       }},
      {"mode: ink_num has no lasting effect", IcText("<ink_num=3>" + kIds + "<mode>mode&single n1&</mode>"), kOk,
       [](const RankRecord& r) { EXPECT_EQ(r.cal->reference.count, 8u); }},
      {"mode: no value columns takes the first row",
       IcText(kIds + "<mode>mode extra&dual a2 m1 n2&single n1&</mode>"), kOk,
       [](const RankRecord& r) {
         // With no column before "mode" there is nothing to compare, so the dual row is taken and
         // the single row after it has no effect.
         EXPECT_EQ(r.cal->mode, kRankDual);
         EXPECT_EQ(r.cal->measured.columns, 3u);
         // a on the second records: sum 508, offset (4 + 400 - 508) / 8 = -13.
         EXPECT_EQ(r.Row(r.cal->measured, 0), (Bytes{47, 48, 49, 50, 51, 52, 53, 54}));
         // a on the second id row: sum 376, offset (4 + 400 - 376) / 8 = 3.
         EXPECT_EQ(r.Row(r.cal->reference, 0), (Bytes{43, 45, 47, 49, 51, 53, 55, 57}));
         // m on the first records (sum 400, m 0): ((s + 50) x 100 + 50) / 100 - 50 = s.
         EXPECT_EQ(r.Row(r.cal->measured, 1), (Bytes{48, 50, 52, 54, 46, 50, 50, 50}));
         // The letter n copies the record unchanged, unlike a and m in the two columns before it.
         EXPECT_EQ(r.Row(r.cal->measured, 2), (Bytes{60, 61, 62, 63, 64, 65, 66, 67}));
       }},
      {"mode: m scales the second records about 50",
       IcText(kIds + "<mode>mode&single m2&</mode>"), kOk,
       [](const RankRecord& r) {
         // sum 508, m = (508 - 400) / 8 = 13: ((s - 13 + 50) x 113 + 50) / 100 - 50.
         EXPECT_EQ(r.Row(r.cal->measured, 0), (Bytes{60, 61, 62, 63, 64, 65, 66, 68}));
       }},
      {"mode: smbrate takes three weights and copies its row",
       IcText(kIds + "<mode>mode&smbrate n2 30 40 50&</mode>"), kOk,
       [](const RankRecord& r) {
         // The row names one item, n2, followed by three weights, yet the mode works on three
         // rows; the checks below see the first row repeated in the others.
         EXPECT_EQ(r.cal->mode, kRankSmbrate);
         // The weights 30 40 50 land in order at indexes 0 to 2.
         EXPECT_EQ(r.cal->channelWeights[0], 30);
         EXPECT_EQ(r.cal->channelWeights[2], 50);
         EXPECT_EQ(r.Row(r.cal->measured, 2), r.Row(r.cal->measured, 0));
         EXPECT_EQ(r.Row(r.cal->reference, 1), r.Row(r.cal->reference, 0));
       }},
      {"mode: smbrate2 with f and x",
       IcText(kIds + "<fid=1:47><mode>mode&smbrate2 f2 x1 n1&</mode>"), kOk,
       [](const RankRecord& r) {
         EXPECT_EQ(r.cal->mode, kRankSmbrate2);
         // This row gives no weights, and 100 is the value expected in their place.
         EXPECT_EQ(r.cal->channelWeights[1], 100);
         // For f2 the measured row is filled with '2', the character that makes up the fixture's
         // whole rank text, while the reference row is filled with 47 from the line fid=1. The
         // number again counts from 1.
         EXPECT_EQ(r.Row(r.cal->measured, 0), Bytes(8, '2'));
         EXPECT_EQ(r.Row(r.cal->reference, 0), Bytes(8, 47));
         // x1 gives 50 for each ink, whereas the first "CW:" record, which n1 would copy, varies
         // from 46 to 54.
         EXPECT_EQ(r.Row(r.cal->measured, 1), Bytes(8, 50));
       }},
      {"mode: f outside smbrate2", IcText(kIds + "<mode>mode&single f1&</mode>"), kBadData},
      {"mode: a word for a letter", IcText(kIds + "<mode>mode&single nn1&</mode>"), kBadData},
      {"mode: unknown mode word", IcText(kIds + "<mode>mode&triple n1 n1 n1&</mode>"), kBadData},
      {"mode: row 0", IcText(kIds + "<mode>mode&single n0&</mode>"), kBadData},
      {"mode: row beyond the records", IcText("<id_row=4>" + kIds.substr(10) + "<mode>mode&single n3&</mode>"),
       kBadData},
      {"mode: row beyond id_row", IcText("<id_row=1><mode>mode&single n2&</mode>"), kBadData},
      {"mode: a over no inks", IcText("<id_row=2><mode>mode&single a1&</mode>"), kBadData},
      {"mode: no row matches", IcText(kIds + "<mode>h_res mode&360 single n1&</mode>"), kBadData},
      {"mode: micro value a number", IcText(kIds + "<mode>micro mode&1 single n1&</mode>"), kBadData},
      {"mode: h_res value a word", IcText(kIds + "<mode>h_res mode&high single n1&</mode>"), kBadData},
      {"mode: unknown column", IcText(kIds + "<mode>paper mode&* single n1&</mode>"), kBadData},
      {"mode: seven value columns",
       IcText(kIds + "<mode>micro micro micro micro micro micro micro mode&* * * * * * * single n1&</mode>"), kBadData},
      {"mode: closed as another key", IcText(kIds + "<mode>mode&single n1&</mod>"), kBadData},
      {"not closed", Raw("zzzz<ic_data><version=\"10_03\">"), kBadData},
      {"closed as another tag", Raw("zzzz<ic_data><version=\"10_03\"></ic_dat>"), kBadData},
      {"first byte 15 without zzzz", Raw("\x0f<ic_data></ic_data>"), kBadData},
      {"first byte above 70 without zzzz", Raw("zzzy<ic_data></ic_data>"), kBadData},
      {"binary, first byte 45: type 1, ranks from byte 0", Bytes{45, 46, 47, 48, 49, 50, 51, 99}, kOk,
       [](const RankRecord& r) {
         // Row returns as many bytes as the block's count, so this comparison also proves that the
         // count is 7 and that the trailing 99 is not taken as a rank.
         EXPECT_EQ(r.Row(r.cal->reference, 0), (Bytes{45, 46, 47, 48, 49, 50, 51}));  // 8 inks count as 7
         // The binary form holds no such settings; they follow from its type. Type 1 gives step 2,
         // lowest 30 and upper limit 20, where type 2 below gives 1, 32 and 36.
         EXPECT_EQ(r.cal->idStep, 2u);
         EXPECT_EQ(r.cal->ncRange, 3u);
         EXPECT_EQ(r.cal->idLowest, 30u);
         EXPECT_EQ(r.cal->rankUpper, 20u);
         EXPECT_EQ(r.cal->rankLower, 0u);
         // The measured row keeps all eight values of the first "CW:" record; the reduction to
         // seven concerns the reference row.
         EXPECT_EQ(r.Row(r.cal->measured, 0), (Bytes{48, 50, 52, 54, 46, 50, 50, 50}));
         EXPECT_EQ(r.cal->mode, kRankSingle);
       }},
      {"binary, first byte 2: type 2, ranks from byte 1", Bytes{2, 40, 41, 42, 43, 44, 45, 46}, kOk,
       [](const RankRecord& r) {
         // Here the first byte states the type and is no rank, so the row starts with 40.
         EXPECT_EQ(r.Row(r.cal->reference, 0), (Bytes{40, 41, 42, 43, 44, 45, 46}));
         EXPECT_EQ(r.cal->idStep, 1u);
         EXPECT_EQ(r.cal->idLowest, 32u);
         EXPECT_EQ(r.cal->rankUpper, 36u);
       }},
      {"binary, first byte 3: type 3", Bytes{3, 40, 41, 42, 43, 44, 45, 46}, kOk,
       [](const RankRecord& r) { EXPECT_EQ(r.cal->rankUpper, 50u); }},
      {"binary shorter than its ranks", Bytes{2, 40, 41}, kBadData},
      {"empty", Bytes{}, kBadData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new record, so nothing parsed for one text can satisfy the check of
    // another.
    RankRecord r;
    EXPECT_EQ(LoadIcData(*r.cal, c.text.data(), c.text.size()), c.code);
    // After a refusal only the code is compared; the record's fields are not looked at.
    if (c.code == kOk) c.check(r);
  }
}

// The pairs are listed out of ink order, ink 3, then inks 0 and 1, then ink 7, so the test shows
// that the new columns follow the list and not the ink numbers.
TEST(IcDataText, ColorConversionRewritesTheUsedRowsByItsPairs) {
  RankRecord r;
  const Bytes text = IcText(kIds + "<color_cnv=9:CMYK8::3:0,1:7><mode>mode&dual n1 n2 n1&</mode>");
  ASSERT_EQ(LoadIcData(*r.cal, text.data(), text.size()), kOk);
  // Both counts drop from eight inks to three, one for each pair.
  EXPECT_EQ(r.cal->measured.count, 3u);
  EXPECT_EQ(r.cal->reference.count, 3u);
  // From 48 50 52 54 46 50 50 50, ink 3 gives 54, inks 0 and 1 average to 49 and ink 7 gives 50.
  EXPECT_EQ(r.Row(r.cal->measured, 0), (Bytes{54, (48 + 50) / 2, 50}));
  // The average is an integer division: (60 + 61) / 2 is 60, not 61.
  EXPECT_EQ(r.Row(r.cal->measured, 1), (Bytes{63, (60 + 61) / 2, 67}));
  EXPECT_EQ(r.Row(r.cal->reference, 1), (Bytes{46, (40 + 42) / 2, 54}));
  // The conversion rewrites the rows themselves and leaves the ink map as the identity the fixture
  // set.
  for (uint8_t i = 0; i < kRankInks; ++i) EXPECT_EQ(r.cal->inkMap[i], i);
}

// The body uses a colour conversion, two compared columns and all of the letters a, m and n, so
// the cuts fall inside many different parts of the parser.
TEST(IcDataText, EveryCutOfAValidTextIsRefusedWithoutReadingPastIt) {
  const std::string body = kIds + "<color_cnv=9:CMYK8::0:1,2><mode>micro h_res mode&M1 720 dual a1 m2 n1&</mode>";
  const Bytes full = IcText(body);
  {
    RankRecord r;
    // The uncut text must load first; otherwise the refusals below could come from a fault in the
    // body instead of from the cut.
    ASSERT_EQ(LoadIcData(*r.cal, full.data(), full.size()), kOk);
  }
  // The offset at which the closing tag begins, found by taking the tag and its line end off the
  // full length.
  const size_t closing = full.size() - std::string("</ic_data>\r\n").size();
  // The longest cut ends in "</ic_dat", eight of the closing tag's ten characters, so no cut
  // contains the complete key.
  for (size_t n = 0; n < closing + 9; ++n) {
    SCOPED_TRACE(n);
    Bytes cut(full.begin(), full.begin() + n);
    // Asks for a buffer no larger than the cut, so that a memory checker can notice a read beyond
    // its last byte.
    cut.shrink_to_fit();
    RankRecord r;
    EXPECT_EQ(LoadIcData(*r.cal, cut.data(), cut.size()), kBadData);
  }
}

}  // namespace
}  // namespace dithra
