// The kind-7 reading of the selection table: small texts, the job they are
// matched against, and the row they must choose (by its CMM-ID) or 768.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/halftone/mode7/selection_table7.h"
#include "render/halftone/mode7/text_lines.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// Builds small selection-table texts, runs the parser over them and checks the result code and the
// fields of the chosen row. Table assembles a text from title, version, header, rows and name
// lines; Parse hands its exact bytes and a job to ParseSelectionTable7 and returns code, choice
// and table together. A name's position on its line is the number that the job carries, so kNames,
// Job and kMatch have to change together. The last test calls ReadTextLine directly, with no table
// around it.
const char kHeader[] = "CMM-ID INK-ID SMB-ID ozar_dither Halftone DocType media subType H-RES V-RES OUT_BIT ink_set Micro";
// Behind the slashes come halftones, media and document types, one line each. Counted from 0, ED
// is 1, MATTE is 1 and GREY8 is 7, the numbers in Job.
const char kNames[] = "// names\r\nNONE ED DB\r\nPLAIN MATTE GLOSS\r\nD0 D1 D2 D3 D4 D5 D6 GREY8\r\n";

// The defaults give a text that parses, so a case replaces just the part it is about. Rows get
// their CR LF here, but names is appended as it stands and must bring its own line ends.
std::string Table(const std::vector<std::string>& rows, const std::string& header = kHeader,
                  const std::string& names = kNames, const std::string& version = "//600") {
  std::string text = "a title\r\n" + version + "\r\nignored line\r\n" + header + "\r\n";
  for (const std::string& r : rows) text += r + "\r\n";
  return text + names;
}

// The job: ED (1), document type 7, media 1 (MATTE), sub-type 0, 720 x 720, 2 bits.
SelectionJob Job() { return SelectionJob{1, 7, 1, 0, 720, 720, 2}; }

struct Outcome {
  uint32_t code;
  SelectionChoice choice;
  std::unique_ptr<SelectionTable7> table;
};

// Choice and table start out value-initialised, so a non-zero field seen by a test was written by
// this parse. The result owns its table and can be moved but not copied.
Outcome Parse(const std::string& text, const SelectionJob& job = Job()) {
  Outcome o{0, {}, std::make_unique<SelectionTable7>()};
  *o.table = SelectionTable7{};
  // Exactly the text's bytes: no terminator behind them.
  std::vector<uint8_t> bytes(text.begin(), text.end());
  o.code = ParseSelectionTable7(bytes.data(), bytes.size(), job, o.table.get(), &o.choice);
  return o;
}

// Thirteen fields, one per column of kHeader. ED, GREY8, MATTE, 0, 720, 720 and 2 resolve to
// exactly the seven values of Job, in Job's order.
const char kMatch[] = "5 6 7 8 ED GREY8 MATTE 0 720 720 2 CMYKcmkk MX";

TEST(SelectionTable7, TextsChooseTheirRowOrAreRefused) {
  struct Case {
    const char* name;
    std::string text;
    uint32_t code;
    int32_t cmmId;
  };
  // 46 + 1 + 1020 = 1067 characters. The matching fields stand in front, so cutting the row at
  // 1023 would leave them intact; the row has to be refused instead.
  const std::string longRow = std::string(kMatch) + " " + std::string(1020, 'x');
  // A name missing from its name line refuses the whole text, even with a matching row behind it
  // (CANVAS), while a known but different value such as 1440 just moves on to the next row. The
  // '@' case joins to "5 6 7 8 ED GREY8 MATTE 0 720 720 2 A B". With CMM-ID at columns 0 and 13,
  // the later one counts: 40, not 5.
  const Case cases[] = {
      {"plain match", Table({kMatch}), kOk, 5},
      {"version 499", Table({kMatch}, kHeader, kNames, "//499"), kBadData, 0},
      {"space behind the slashes reads 0", Table({kMatch}, kHeader, kNames, "// 600"), kBadData, 0},
      {"600 and more text", Table({kMatch}, kHeader, kNames, "//600 more text"), kOk, 5},
      {"version line after lines without slashes", "x\r\ny\r\n" + Table({kMatch}), kOk, 5},
      {"no version line at all", std::string("just text\r\n"), kBadData, 0},
      {"huge version overflows", Table({kMatch}, kHeader, kNames, "//99999999999"), kBadData, 0},
      {"first matching row with CMM-ID 0 is passed over",
       Table({"0 6 7 8 ED GREY8 MATTE 0 720 720 2 A B", "9 6 7 8 ED GREY8 MATTE 0 720 720 2 A B"}), kOk, 9},
      {"first match wins", Table({kMatch, "9 6 7 8 ED GREY8 MATTE 0 720 720 2 A B"}), kOk, 5},
      {"unknown media is refused at its row",
       Table({"1 1 1 1 ED GREY8 CANVAS 0 720 720 2 A B", kMatch}), kBadData, 0},
      {"unknown halftone name", Table({"1 1 1 1 XX GREY8 MATTE 0 720 720 2 A B"}), kBadData, 0},
      {"unknown document type", Table({"1 1 1 1 ED D9 MATTE 0 720 720 2 A B"}), kBadData, 0},
      {"no matching row before the names", Table({"1 1 1 1 ED GREY8 MATTE 0 1440 720 2 A B"}), kBadData, 0},
      {"no names section", "//600\r\nx\r\n" + std::string(kHeader) + "\r\n" + kMatch + "\r\n", kBadData, 0},
      {"an '@' joins the row with the next line",
       Table({"5 6 7 8 ED GREY8 MATTE @ a comment", "0 720 720 2 A B"}), kOk, 5},
      {"a row over 1023 characters", Table({longRow}), kBadData, 0},
      {"a number overflowing 32 bits", Table({"5 6 99999999999 8 ED GREY8 MATTE 0 720 720 2 A B"}), kBadData, 0},
      {"ink_set text over 15 characters", Table({"5 6 7 8 ED GREY8 MATTE 0 720 720 2 ABCDEFGHIJKLMNOP B"}),
       kBadData, 0},
      {"Micro text over 15 characters", Table({"5 6 7 8 ED GREY8 MATTE 0 720 720 2 A ABCDEFGHIJKLMNOP"}), kBadData,
       0},
      {"tabs and runs of spaces are single separators", Table({"5\t6  7 \t 8 ED GREY8 MATTE 0 720 720 2 A B  "}),
       kOk, 5},
      {"a second header column name keeps its last place",
       Table({"5 6 7 8 ED GREY8 MATTE 0 720 720 2 A B 40"},
             std::string(kHeader) + " CMM-ID"),
       kOk, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = Parse(c.text);
    EXPECT_EQ(o.code, c.code);
    // After a refusal the choice is not compared, so the 0 in those cases promises nothing about
    // what the parser leaves there.
    if (c.code == kOk) {
      EXPECT_EQ(o.choice.cmmId, c.cmmId);
    }
  }
}

// The four ids are all different, so two columns read in each other's place would show here.
TEST(SelectionTable7, TheChosenRowGivesItsIdsAndTexts) {
  Outcome o = Parse(Table({kMatch}));
  ASSERT_EQ(o.code, kOk);
  EXPECT_EQ(o.table->version, 600);
  EXPECT_EQ(o.choice.inkId, 6);
  EXPECT_EQ(o.choice.smbId, 7);
  EXPECT_EQ(o.choice.ozarDither, 8);
  EXPECT_STREQ(o.choice.inkSet, "CMYKcmkk");
  EXPECT_STREQ(o.choice.micro, "MX");
}

// ink_set is accepted at column 0, wherever OUT_BIT is, or directly behind OUT_BIT. Any other
// place, or a header with no OUT_BIT, is refused.
TEST(SelectionTable7, HeaderRulesForOutBitAndInkSet) {
  struct Case {
    const char* name;
    std::string header;
    std::string row;
    uint32_t code;
  };
  const Case cases[] = {
      {"OUT_BIT directly before ink_set", kHeader, kMatch, kOk},
      {"ink_set first, OUT_BIT elsewhere",
       "ink_set CMM-ID INK-ID SMB-ID ozar_dither Halftone DocType media subType H-RES V-RES OUT_BIT",
       "X 5 6 7 8 ED GREY8 MATTE 0 720 720 2", kOk},
      {"ink_set after another column", "CMM-ID INK-ID SMB-ID ozar_dither Halftone DocType media subType H-RES V-RES "
                                       "OUT_BIT Micro ink_set",
       "5 6 7 8 ED GREY8 MATTE 0 720 720 2 M X", kBadData},
      {"ink_set without OUT_BIT", "CMM-ID ink_set", "5 X", kBadData},
      {"ink_set at index 1, OUT_BIT at 0",
       "OUT_BIT ink_set CMM-ID INK-ID SMB-ID ozar_dither Halftone DocType media subType H-RES V-RES",
       "2 X 5 6 7 8 ED GREY8 MATTE 0 720 720", kOk},
      {"ink_set at index 1, OUT_BIT after it",
       "CMM-ID ink_set OUT_BIT INK-ID SMB-ID ozar_dither Halftone DocType media subType H-RES V-RES",
       "5 X 2 6 7 8 ED GREY8 MATTE 0 720 720", kBadData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Apart from the two-column header, each row is reordered along with its header, so the job's
    // values stay under their own columns and the column order alone decides the code.
    EXPECT_EQ(Parse(Table({c.row}, c.header)).code, c.code);
  }
}

TEST(SelectionTable7, InkSetInColumnZeroIsEmptied) {
  // Whatever its length: a text of 16 characters there is not refused.
  for (const char* text : {"X", "ABCDEFGHIJKLMNOP"}) {
    SCOPED_TRACE(text);
    const std::string header =
        "ink_set CMM-ID INK-ID SMB-ID ozar_dither Halftone DocType media subType H-RES V-RES OUT_BIT";
    // The same sixteen letters are refused when ink_set stands at column 11; at column 0 the row
    // is chosen and its text is dropped.
    Outcome o = Parse(Table({std::string(text) + " 5 6 7 8 ED GREY8 MATTE 0 720 720 2"}, header));
    ASSERT_EQ(o.code, kOk);
    EXPECT_STREQ(o.choice.inkSet, "");
  }
}

TEST(SelectionTable7, WithoutACmmIdColumnFieldZeroIsTheCmmIdOnly) {
  // Column 0 is named media, but field 0 is read as the CMM-ID and not as a media name.
  const std::string header = "media INK-ID SMB-ID ozar_dither Halftone DocType subType H-RES V-RES OUT_BIT ink_set";
  // The row carries no media name, and "12" is not in the media line: looked up as a name it would
  // refuse the text.
  SelectionJob job = Job();
  job.media = -1;  // no media column is read
  Outcome o = Parse(Table({"12 6 7 8 ED GREY8 0 720 720 2 X"}, header), job);
  ASSERT_EQ(o.code, kOk);
  EXPECT_EQ(o.choice.cmmId, 12);
}

TEST(SelectionTable7, NameLines) {
  struct Case {
    const char* name;
    std::string names;
    SelectionJob job;
    std::string row;
    uint32_t code;
  };
  // M is at position 12 and L at position 11, so a line of thirteen names is accepted although its
  // last name cannot be matched. The fourteenth name refuses the text even when the row asks for
  // A.
  std::string thirteen = "// n\r\nA B C D E F G H I J K L M\r\nPLAIN\r\nGREY8\r\n";
  std::string fourteen = "// n\r\nA B C D E F G H I J K L M N\r\nPLAIN\r\nGREY8\r\n";
  // A number at the front of the media line is the value of the first name: PLAIN is 100 and MATTE
  // 101.
  std::string based = "// n\r\nNONE ED\r\n100 PLAIN MATTE\r\nGREY8\r\n";
  std::string longName = "// n\r\nNONE ED\r\nPLAIN " + std::string(33, 'M') + "\r\nGREY8\r\n";
  std::string exactName = "// n\r\nNONE ED\r\nPLAIN " + std::string(32, 'M') + "\r\nGREY8\r\n";
  const Case cases[] = {
      {"thirteenth halftone name never matches", thirteen, SelectionJob{12, 0, 0, 0, 720, 720, 2},
       "5 6 7 8 M GREY8 PLAIN 0 720 720 2 A B", kBadData},
      {"twelfth halftone name matches", thirteen, SelectionJob{11, 0, 0, 0, 720, 720, 2},
       "5 6 7 8 L GREY8 PLAIN 0 720 720 2 A B", kOk},
      {"fourteen halftone names", fourteen, SelectionJob{0, 0, 0, 0, 720, 720, 2},
       "5 6 7 8 A GREY8 PLAIN 0 720 720 2 A B", kBadData},
      {"media base 100, second name 101", based, SelectionJob{1, 0, 101, 0, 720, 720, 2},
       "5 6 7 8 ED GREY8 MATTE 0 720 720 2 A B", kOk},
      {"a name of 33 characters", longName, Job(), kMatch, kBadData},
      {"a name of 32 characters", exactName, SelectionJob{1, 0, 1, 0, 720, 720, 2},
       "5 6 7 8 ED GREY8 " + std::string(32, 'M') + " 0 720 720 2 A B", kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Parse(Table({c.row}, kHeader, c.names), c.job).code, c.code);
  }
}

// Header and matching row stand before the inserted byte and the names behind it. Without that
// byte the text would give row 5, so the refusal shows that reading stopped there and found no
// names.
TEST(SelectionTable7, TextEndsAtTheFirstNulOr26) {
  std::string text = Table({kMatch});
  std::string cut = text.substr(0, text.find("// names")) + std::string(1, '\x1a') + kNames;
  EXPECT_EQ(Parse(cut).code, kBadData);
  // The count-and-character constructor is needed: a "\0" literal would be taken as an empty
  // string and add nothing.
  std::string nul = text.substr(0, text.find("// names")) + std::string(1, '\0') + kNames;
  EXPECT_EQ(Parse(nul).code, kBadData);
}

TEST(TextLines, ReadTextLineSqueezesAndJoins) {
  struct Case {
    const char* name;
    std::string text;
    bool atJoins;
    std::string first;
  };
  // Joining drops the text from '@' to the line's end and continues with the next line, whose
  // leading blanks are squeezed too. The line "c" stays unread, because "b" has no '@' of its own.
  const Case cases[] = {
      {"leading blanks and tabs", " \t a\tb  c \r\nnext", false, "a b c"},
      {"'@' joins", "a @ comment\r\n  b\r\nc", true, "a b"},
      {"'@' is text without joining", "a@b\r\n", false, "a@b"},
      {"CR only", "x\ry", false, "x"},
      {"empty", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes(c.text.begin(), c.text.end());
    TextCursor cursor(bytes.data(), bytes.size());
    char line[64];
    ASSERT_GE(ReadTextLine(cursor, line, sizeof line, c.atJoins), 0);
    EXPECT_EQ(std::string(line), c.first);
  }
  // 64 characters fill the 64-byte buffer and leave no room for the terminator, so the result is
  // -1.
  std::string over(64, 'a');
  TextCursor cursor(reinterpret_cast<const uint8_t*>(over.data()), over.size());
  char line[64];
  EXPECT_EQ(ReadTextLine(cursor, line, sizeof line, false), -1);
}

}  // namespace
}  // namespace dithra
