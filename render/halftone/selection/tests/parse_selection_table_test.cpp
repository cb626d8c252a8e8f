// The selection table as a table of texts: each row of a case is a small
// text, the job it is matched against, and the row it must choose (its
// CMM-ID) or the code it must give.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/global_memory.h"
#include "render/halftone/selection/parse_selection_table.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// The version-521 header with every optional group; Micro is the second of
// the nine columns after `right`.
const char kHeader521[] =
    "CMM-ID\tcLUT-ID\teCnv-ID\tcsMat-ID\tsrcProf-ID\tINK-ID\tSMB-ID\tbSMB-ID\tozar_dither\tozar_extbl\tozar_vinfo\t"
    "ozar_tmp\tHT-ID\tHalftone\tmedia\tH-RES\tV-RES\tDocType\tsubType\tOUT_BIT\tink_set\tupper\tlower\tleft\tright\t"
    "x1\tMicro\tx3\tx4\tx5\tx6\tx7\tx8\tx9\tcScr\tmScr";

// One row for kHeader521, with members in column order. ozar, margins, nine and screens each hold
// several cells joined by tabs, which brings the row to the header's 36 columns. The ids run from
// 10 to 22 and the screens are 31 and 32, so a value read from a neighbouring column shows up in
// the expectations.
struct Row521 {
  std::string cmm = "10", clutA = "11", clutB = "12", gammaClut = "13", srcProf = "14", ink = "15", smb = "16",
              bSmb = "17", ozar = "18\t19\t20\t21", ht = "22", halftone = "ED", media = "PLAIN", resX = "720",
              resY = "720", doc = "PHOTO", subType = "0", outBit = "2", inkSet = "CMYK8", margins = "1\t2\t3\t4",
              nine = "a\tMX\tc\td\te\tf\tg\th\ti", screens = "31\t32";
  std::string Line() const {
    return cmm + "\t" + clutA + "\t" + clutB + "\t" + gammaClut + "\t" + srcProf + "\t" + ink + "\t" + smb + "\t" +
           bSmb + "\t" + ozar + "\t" + ht + "\t" + halftone + "\t" + media + "\t" + resX + "\t" + resY + "\t" + doc +
           "\t" + subType + "\t" + outBit + "\t" + inkSet + "\t" + margins + "\t" + nine + "\t" + screens + "\r\n";
  }
};

// A name's code is its 0-based place in its list: ED is 1 and DB 3, PLAIN is 0 and MATTE 1 on top
// of the base 0, PHOTO is 0 and GRAPHICS 1. The single PHOTO is the default document type. The
// second "//" line is optional, and the last line is a count of 3 followed by that many offsets.
const char kNames[] =
    "//\t1\t2\t3\r\n"
    "NO-HT\tED\tDA\tDB\r\n"
    "0\tPLAIN\tMATTE\r\n"
    "PHOTO\tGRAPHICS\r\n"
    "PHOTO\r\n"
    "//\tarea\r\n"
    "3\t0\t10\t20\r\n";

// The title line is passed over in the search for "//", and "skipped" is the line the parser drops
// between version and header from 500 on. The defaults make a good 521 text, so a test replaces
// only the part it is about.
std::string Table521(const std::vector<Row521>& rows, const std::string& names = kNames,
                     const std::string& header = kHeader521, const std::string& version = "521") {
  std::string text = "title\r\n//" + version + "\r\nskipped\r\n" + header + "\r\n";
  for (const Row521& r : rows) text += r.Line();
  return text + names;
}

// The defaults fit a default Row521 read with kNames: mode 1 is the position of ED, media 0 is
// PLAIN, docType 0 is PHOTO, and the resolutions, sub-type and output bits equal the row's cells.
// Changing one member is therefore enough to miss that row.
struct Job {
  uint32_t mode = 1, colourType = 1, resX = 720, resY = 720, outBits = 2;
  int32_t media = 0, subType = 0;
  int16_t docType = 0;
};

// Owns both objects; s->record is only a borrowed pointer to the record, so the two have to live
// equally long.
struct Separation {
  std::unique_ptr<LutSeparation> s = std::make_unique<LutSeparation>();
  std::unique_ptr<HtParamRecord> record = std::make_unique<HtParamRecord>();
  explicit Separation(const Job& job) {
    s->record = record.get();
    s->config.mode = job.mode;
    s->config.colourType = job.colourType;
    s->config.resX = job.resX;
    s->config.resY = job.resY;
    s->config.outBits = job.outBits;
    s->sep.mediaCode = job.media;
    s->sep.subType = job.subType;
    s->docTypeCode = job.docType;
  }
};

// Parses `text` from a buffer of exactly its size (no terminator beyond it).
uint32_t Parse(Separation& sep, const std::string& text, uint32_t* error) {
  // Copied by iterators, so a NUL inside the text is kept and the size also counts the bytes
  // behind it.
  std::vector<uint8_t> bytes(text.begin(), text.end());
  return ParseSelectionTableLut(sep.s.get(), bytes.data(), bytes.size(), error);
}

struct Case {
  const char* name;
  std::string text;
  Job job;
  uint32_t result;  // the chosen row's CMM-ID, or 0
  uint32_t error;
};

// Each case gets a new Separation, so nothing carries over from the one before. The error starts
// at 12345 so that a case expecting 0 fails unless the call really writes the 0.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Separation sep(c.job);
    uint32_t error = 12345;
    EXPECT_EQ(Parse(sep, c.text, &error), c.result);
    EXPECT_EQ(error, c.error);
  }
}

// The change runs after the CMM-ID is set; without one the row differs from the default only in
// that id.
Row521 WithCmm(const std::string& cmm, std::function<void(Row521&)> change = nullptr) {
  Row521 r;
  r.cmm = cmm;
  if (change) change(r);
  return r;
}

// Replaces the first occurrence only and returns the text unchanged when there is none. A pattern
// must therefore be long enough to hit the intended place, and must still match when kHeader521 or
// kNames changes.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST(SelectionTable, FullRowFillsTheSeparationAndItsRecord) {
  Separation sep(Job{});
  uint32_t error = 1;
  ASSERT_EQ(Parse(sep, Table521({Row521{}}), &error), 10u);
  EXPECT_EQ(error, 0u);
  const LutSeparation& s = *sep.s;
  EXPECT_EQ(s.selectionVersion, 521);
  EXPECT_EQ(s.colorTableId, 10u);
  EXPECT_EQ(s.clutAId, 11u);
  EXPECT_EQ(s.clutBId, 12u);
  EXPECT_EQ(s.gammaClutId, 13u);
  EXPECT_EQ(s.iccProfileId, 14u);
  EXPECT_EQ(s.calibrationId, 15u);
  EXPECT_EQ(s.nextAfterTableId, 16u);
  EXPECT_EQ(s.htId, 22u);
  EXPECT_EQ(s.screenValue, 31u);
  EXPECT_STREQ(s.inkSetText, "CMYK8");
  EXPECT_STREQ(s.microText, "MX");
  EXPECT_EQ(s.areaCount, 3u);
  EXPECT_EQ(s.areaOffsets[0], 0u);
  EXPECT_EQ(s.areaOffsets[1], 10u);
  EXPECT_EQ(s.areaOffsets[2], 20u);
  const HtParamRecord& r = *sep.record;
  EXPECT_EQ(r.selectionVersion, 521);
  EXPECT_EQ(r.colorTableId, 10u);
  EXPECT_EQ(r.htId, 22u);
  EXPECT_EQ(r.nextId, 16u);
  // bSMB-ID comes first, followed by upper, lower, left and right.
  const uint32_t rowValues[5] = {17, 1, 2, 3, 4};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.rowValues[i], rowValues[i]) << i;
  EXPECT_EQ(r.screenValue, 31u);
  const uint32_t dotTables[4] = {18, 19, 20, 21};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.dotTableIds[i], dotTables[i]) << i;
}

TEST(SelectionTable, MonochromeJobTakesTheDefaultDocumentTypeAndMonochromeValues) {
  // Without the SMB group the row carries cSMB-ID and mSMB-ID; colourType 0
  // takes mSMB-ID and the monochrome screen value.
  std::string header = Replace(Replace(kHeader521, "SMB-ID\tbSMB-ID", "cSMB-ID\tmSMB-ID"),
                               "upper\tlower\tleft\tright\t", "");
  Row521 row;
  // The header above renames the SMB pair in place, so these two cells are now read as cSMB-ID and
  // mSMB-ID.
  row.smb = "40";
  row.bSmb = "41";
  // The empty member leaves two tabs side by side, which the reader takes as one separator; the
  // row thus loses the same four columns as the header.
  row.margins = "";
  // The row's type has code 1, so it can match only if the job's 3 has been replaced by the
  // default.
  row.doc = "GRAPHICS";
  Job job;
  job.colourType = 0;
  job.docType = 3;  // replaced by the table's default (GRAPHICS, 1)
  // The "//" in the pattern picks the line with the default type; the list of types also contains
  // PHOTO but is not followed by "//".
  std::string names = Replace(kNames, "PHOTO\r\n//", "GRAPHICS\r\n//");
  Separation sep(job);
  uint32_t error = 1;
  ASSERT_EQ(Parse(sep, Table521({row}, names, header), &error), 10u);
  EXPECT_EQ(sep.s->docTypeCode, 1);
  EXPECT_EQ(sep.s->nextAfterTableId, 41u);
  EXPECT_EQ(sep.s->screenValue, 32u);
  EXPECT_EQ(sep.record->rowValues[0], 0xFFFFFFFFu);  // bSMB-ID absent
  EXPECT_EQ(sep.record->rowValues[1], 0xFFFFFFFFu);  // no margins
}

TEST(SelectionTable, MatchesByEveryJobValueAndTheLastMatchWins) {
  Job outBits1;
  outBits1.outBits = 1;
  Job media1;
  media1.media = 1;
  Job db;
  db.mode = 3;
  Job res;
  res.resX = 1440;
  Job sub;
  sub.subType = 2;
  Job doc1;
  doc1.docType = 1;
  // Rows 101 to 106 each differ from the default row in one cell, and each changed job differs
  // from the default job in the same value. A job that finds the wrong row therefore points at the
  // one comparison that failed.
  std::vector<Row521> rows = {
      WithCmm("100"),
      WithCmm("101", [](Row521& r) { r.outBit = "1"; }),
      WithCmm("102", [](Row521& r) { r.media = "MATTE"; }),
      WithCmm("103", [](Row521& r) { r.halftone = "DB"; }),
      WithCmm("104", [](Row521& r) { r.resX = "1440"; }),
      WithCmm("105", [](Row521& r) { r.subType = "2"; }),
      WithCmm("106", [](Row521& r) { r.doc = "GRAPHICS"; }),
      WithCmm("107"),  // the same key as 100: the later row wins
  };
  std::string text = Table521(rows);
  RunCases({
      {"the later of two matching rows", text, Job{}, 107, 0},
      {"OUT_BIT", text, outBits1, 101, 0},
      {"media code", text, media1, 102, 0},
      {"halftone code", text, db, 103, 0},
      {"H-RES", text, res, 104, 0},
      {"subType", text, sub, 105, 0},
      {"document type", text, doc1, 106, 0},
  });
}

TEST(SelectionTable, Versions) {
  // Below 500: CMM-ID, HT-ID, Halftone, media, H-RES, V-RES, DocType,
  // subType and, from 300, OUT_BIT; the header line is not examined.
  const std::string names200 =
      "//\r\nNO-HT\tED\r\n0\tPLAIN\r\nPHOTO\r\nPHOTO\r\n";
  const std::string old = "title\r\n//VERSION\r\nanything at all\r\n";
  // This row has eight cells and no OUT_BIT, so the parser assumes 1; the row for 300 carries the
  // 1 as its ninth cell.
  const std::string row200 = "30\t0\tED\tPLAIN\t720\t720\tPHOTO\t0\r\n";
  const std::string row300 = "31\t5\tED\tPLAIN\t720\t720\tPHOTO\t0\t1\r\n";
  Job oneBit;
  oneBit.outBits = 1;
  auto text = [&](const std::string& version, const std::string& row, const std::string& names) {
    return Replace(old, "VERSION", version) + row + names;
  };
  // The character after "//" decides the first cases: '2' and a tab are below '3', so the version
  // is 200. At 301 the default TEXT is not in the list of types. At 401 the text must go on with a
  // count: "1" with the offset 5 is accepted, and so is "0" behind a "//" line.
  RunCases({
      {"two slashes and 2.1 give version 200", text("2.1", row200, names200), oneBit, 30, 0},
      {"two slashes and a tab give version 200", text("\tx", row200, names200), oneBit, 30, 0},
      {"version 200 matches only outBits 1", text("2.1", row200, names200), Job{}, 0, kBadData},
      {"version 300 reads OUT_BIT", text("300", row300, names200), oneBit, 31, 0},
      {"version 300 without an OUT_BIT of 2", text("300", row300, names200), Job{}, 0, kBadData},
      {"version 301 needs the default among the document types",
       text("301", row300, Replace(names200, "PHOTO\r\nPHOTO", "PHOTO\r\nTEXT")), oneBit, 0, kBadData},
      {"version 401 needs the area block", text("401", row300, names200), oneBit, 0, kBadData},
      {"version 401 with the area block", text("401", row300, names200 + "1\t5\r\n"), oneBit, 31, 0},
      {"version 401 with the optional // line", text("401", row300, names200 + "//\r\n0\r\n"), oneBit, 31, 0},
  });
  Separation sep(oneBit);
  uint32_t error = 1;
  // The fields checked below are unsigned, so the -1 of a column this version does not have
  // appears as 0xFFFFFFFF.
  ASSERT_EQ(Parse(sep, text("200", row200, names200), &error), 30u);
  EXPECT_EQ(sep.s->selectionVersion, 200);
  EXPECT_EQ(sep.s->htId, 0xFFFFFFFFu);  // an HT-ID of 0 is kept as -1
  EXPECT_EQ(sep.s->clutAId, 0xFFFFFFFFu);
  EXPECT_EQ(sep.s->nextAfterTableId, 0xFFFFFFFFu);
  EXPECT_EQ(sep.record->dotTableIds[0], 0xFFFFFFFFu);
}

TEST(SelectionTable, HeaderRules) {
  const std::string full = kHeader521;
  auto table = [](const std::string& header, const std::string& version, const Row521& row = Row521{}) {
    return Table521({row}, kNames, header, version);
  };
  // ozar_tmp not followed by HT-ID.
  std::string ozarApart = Replace(full, "ozar_tmp\tHT-ID", "ozar_tmp\tx0\tHT-ID");
  Row521 ozarApartRow;
  // A fifth cell for x0 keeps the row in step with the longer header, so the distance between
  // ozar_tmp and HT-ID is the only thing wrong.
  ozarApartRow.ozar = "18\t19\t20\t21\t0";
  std::string noSrcProf = Replace(full, "srcProf-ID\t", "");
  Row521 noSrcProfRow;
  noSrcProfRow.srcProf = "";
  std::string noSrcProfNoOzar = Replace(Replace(noSrcProf, "ozar_dither\tozar_extbl\tozar_vinfo\tozar_tmp\t", ""),
                                        "", "");
  Row521 plain510;
  plain510.srcProf = "";
  plain510.ozar = "";
  // An empty cell joins two tabs, so the row reads one column further on;
  // rebuild the rows without the absent groups instead.
  auto line = [](Row521 r, bool srcProf, bool ozar) {
    // The cells are found by their default values, 14 for srcProf-ID and 18 to 21 for the ozar
    // group; both patterns occur once in a default row.
    std::string s = r.Line();
    if (!srcProf) s = Replace(s, "\t14\t", "\t");
    if (!ozar) s = Replace(s, "\t18\t19\t20\t21\t", "\t");
    return s;
  };
  auto build = [&](const std::string& header, const std::string& version, bool srcProf, bool ozar) {
    return "t\r\n//" + version + "\r\ns\r\n" + header + "\r\n" + line(Row521{}, srcProf, ozar) + kNames;
  };
  // The extra names stand at the end, at 36 and 37, and the row has no cells for them. That does
  // no harm, because the SMB pair alone decides which two cells are read.
  std::string smbAndC = full + "\tcSMB-ID\tmSMB-ID";
  // The refusals follow from positions in the full header, where SMB-ID is 6, OUT_BIT 19, ink_set
  // 20 and upper 21. Swapping SMB-ID and bSMB-ID gives 7 and 6, although bSMB-ID must be one
  // higher. An x0 before upper moves it to 22, next to neither OUT_BIT nor ink_set. The ozar group
  // needs 521, so the same header fails at 520, and the SMB pair is accepted at 510 but not at
  // 509.
  RunCases({
      {"the full header at 521", table(full, "521"), Job{}, 10, 0},
      {"ozar_tmp not followed by HT-ID", table(ozarApart, "521", ozarApartRow), Job{}, 0, kBadData},
      {"ozar at 520", build(full, "520", true, true), Job{}, 0, kBadData},
      {"srcProf-ID at 519", build(noSrcProf, "519", false, true), Job{}, 0, kBadData},
      {"version 520 with srcProf-ID, no ozar",
       build(Replace(full, "ozar_dither\tozar_extbl\tozar_vinfo\tozar_tmp\t", ""), "520", true, false), Job{}, 10, 0},
      {"version 510 with SMB, no srcProf, no ozar", build(noSrcProfNoOzar, "510", false, false), Job{}, 10, 0},
      {"SMB-ID at 509", build(noSrcProfNoOzar, "509", false, false), Job{}, 0, kBadData},
      {"bSMB-ID not after SMB-ID", table(Replace(full, "SMB-ID\tbSMB-ID", "bSMB-ID\tSMB-ID"), "521"), Job{}, 0, kBadData},
      {"SMB_ID spelling", table(Replace(Replace(full, "SMB-ID\tbSMB-ID", "SMB_ID\tbSMB_ID"), "", ""), "521"), Job{}, 10, 0},
      {"upper not after ink_set", table(Replace(full, "ink_set\tupper", "ink_set\tx0\tupper"), "521"), Job{}, 0, kBadData},
      {"right not after left", table(Replace(full, "left\tright", "right\tleft"), "521"), Job{}, 0, kBadData},
      {"ink_set not after OUT_BIT", table(Replace(full, "OUT_BIT\tink_set", "ink_set\tOUT_BIT"), "521"), Job{}, 0, kBadData},
      {"no SMB: mSMB-ID must follow cSMB-ID",
       table(Replace(Replace(full, "SMB-ID\tbSMB-ID", "mSMB-ID\tcSMB-ID"), "upper\tlower\tleft\tright\t", "u\tl\tle\tr\t"), "521"),
       Job{}, 0, kBadData},
      {"SMB and cSMB both named", table(smbAndC, "521"), Job{}, 10, 0},
  });
  Separation sep(Job{});
  uint32_t error = 1;
  ASSERT_EQ(Parse(sep, table(smbAndC, "521"), &error), 10u);
  EXPECT_EQ(sep.s->nextAfterTableId, 16u);  // SMB-ID, not a cSMB-ID
  EXPECT_EQ(sep.record->rowValues[0], 17u);
}

TEST(SelectionTable, MediaBaseWithContinuationLines) {
  // The text behind the '@' is dropped and the numbering goes on over the line break: A is 100, B
  // 101 and D 102.
  std::string names = Replace(kNames, "0\tPLAIN\tMATTE\r\n", "100\tA\tB@ ignored\r\nD\r\n");
  Job media102;
  media102.media = 102;
  Job media101;
  media101.media = 101;
  // Z resolves to 0 and not to the base 100, which is why the default job with media 0 finds row
  // 52. In the last case PX is itself the first name, so it has code 0 and PLAIN moves to 1.
  RunCases({
      {"D is 102", Table521({WithCmm("50", [](Row521& r) { r.media = "D"; })}, names), media102, 50, 0},
      {"B is 101", Table521({WithCmm("51", [](Row521& r) { r.media = "B"; })}, names), media101, 51, 0},
      {"an unknown medium reads 0", Table521({WithCmm("52", [](Row521& r) { r.media = "Z"; })}, names), Job{}, 52, 0},
      {"a first name beginning with P is a name, base 0",
       Table521({WithCmm("53", [](Row521& r) { r.media = "PX"; })}, Replace(kNames, "0\tPLAIN", "PX\tPLAIN")), Job{},
       53, 0},
  });
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(SelectionTable, Refusals) {
  // Each refusal changes one thing in this accepted text. Without the slashes before 521 the
  // search stops at the "//" of the name section instead: the version becomes 200, the lines after
  // the next one are read as old rows up to the "//" of the area block, and the text ends before
  // the name lists are complete.
  const std::string good = Table521({Row521{}});
  std::string manyMedia = "0";
  // After the base 0 come 257 names, one more than kMaxMediaNames.
  for (int i = 0; i < 257; ++i) manyMedia += "\tM" + std::to_string(i);
  std::vector<Row521> rows301(301);
  std::vector<Row521> rows300(300);
  // The length cases sit on both sides of a limit, as a field keeps one byte for the terminator: a
  // media name fits with 49 characters and fails with 50, an ink_set fits with 15 and fails with
  // 16. Columns of the nine other than Micro are read but not copied, so 40 characters pass there.
  // An area count of 2 before three numbers leaves 20 unread, which is refused like a missing
  // number. In the last case the row matches, but a CMM-ID of 0 is also the result for failure.
  RunCases({
      {"no double slash", Replace(good, "//521", "521"), Job{}, 0, kBadData},
      {"no name section", Table521({Row521{}}, ""), Job{}, 0, kBadData},
      {"the text ends inside the name section", good.substr(0, good.find("PHOTO\tGRAPHICS")), Job{}, 0, kBadData},
      {"a NUL ends the text before the names", Replace(good, "//\t1", std::string(1, '\0') + "//\t1"), Job{}, 0,
       kBadData},
      {"no rows at all", Table521({}), Job{}, 0, kBadData},
      {"300 rows", Table521(rows300), Job{}, 10, 0},
      {"301 rows", Table521(rows301), Job{}, 0, kBadData},
      {"13 halftone names", Replace(good, "NO-HT\tED\tDA\tDB", Repeat("N\t", 9) + "NO-HT\tED\tDA\tDB"), Job{}, 0,
       kBadData},
      {"12 halftone names", Replace(good, "NO-HT\tED\tDA\tDB", Repeat("N\t", 8) + "NO-HT\tED\tDA\tDB"), Job{}, 0,
       kBadData},  // ED moves to position 9: no row matches mode 1
      {"a halftone name of 12 characters", Replace(good, "NO-HT", "ABCDEFGHIJKL"), Job{}, 0, kBadData},
      {"257 media names", Replace(good, "0\tPLAIN\tMATTE", manyMedia), Job{}, 0, kBadData},
      {"a media name of 50 characters", Replace(good, "MATTE", std::string(50, 'M')), Job{}, 0, kBadData},
      {"a media name of 49 characters", Replace(good, "MATTE", std::string(49, 'M')), Job{}, 10, 0},
      {"a Halftone cell of 12 characters", Table521({WithCmm("10", [](Row521& r) { r.halftone = "EDEDEDEDEDED"; })}),
       Job{}, 0, kBadData},
      {"a media cell of 52 characters",
       Table521({WithCmm("10", [](Row521& r) { r.media = std::string(52, 'P'); })}), Job{}, 0, kBadData},
      {"a DocType cell of 12 characters", Table521({WithCmm("10", [](Row521& r) { r.doc = std::string(12, 'D'); })}),
       Job{}, 0, kBadData},
      {"an ink_set of 16 characters", Table521({WithCmm("10", [](Row521& r) { r.inkSet = std::string(16, 'I'); })}),
       Job{}, 0, kBadData},
      {"an ink_set of 15 characters", Table521({WithCmm("10", [](Row521& r) { r.inkSet = std::string(15, 'I'); })}),
       Job{}, 10, 0},
      {"a Micro of 16 characters",
       Table521({WithCmm("10", [](Row521& r) { r.nine = "a\t" + std::string(16, 'M') + "\tc\td\te\tf\tg\th\ti"; })}),
       Job{}, 0, kBadData},
      {"a long text in an unkept column of the nine",
       Table521({WithCmm("10", [](Row521& r) { r.nine = std::string(40, 'a') + "\tMX\tc\td\te\tf\tg\th\ti"; })}),
       Job{}, 10, 0},
      {"a number beyond 32 bits", Table521({WithCmm("10", [](Row521& r) { r.clutA = "99999999999"; })}), Job{}, 0,
       kBadData},
      {"a version beyond 16 bits", Replace(good, "//521", "//99999"), Job{}, 0, kBadData},
      {"a default document type beginning with CA", Replace(good, "PHOTO\r\n//", "CAPHOTO\r\n//"), Job{}, 0,
       kBadData},
      {"an area count of 4", Replace(good, "3\t0\t10\t20", "4\t0\t10\t20\t30"), Job{}, 0, kBadData},
      {"an area line with one number too many", Replace(good, "3\t0\t10\t20", "2\t0\t10\t20"), Job{}, 0, kBadData},
      {"an area line with one number too few", Replace(good, "3\t0\t10\t20", "3\t0\t10"), Job{}, 0, kBadData},
      {"no matching row", good, Job{2}, 0, kBadData},
      {"the matching row's CMM-ID is 0", Table521({WithCmm("0")}), Job{}, 0, kBadData},
  });
}

TEST(SelectionTable, BufferFailures) {
  const std::string text = Table521({Row521{}});
  // Each number says which call of its kind is to fail, 1 for the first and 2 for the second; 0
  // lets them all succeed.
  struct Row {
    const char* name;
    int failAllocation, failLock, failUnlock, failFree;
    uint32_t error;
  } rows[] = {
      {"row buffer allocation", 1, 0, 0, 0, kAllocFailed},
      {"work buffer allocation", 2, 0, 0, 0, kAllocFailed},
      {"row buffer lock", 0, 1, 0, 0, kLockFailed},
      {"work buffer lock", 0, 2, 0, 0, kLockFailed},
      {"release: unlock", 0, 0, 1, 0, kUnlockFailed},
      {"release: free", 0, 0, 0, 2, kFreeFailed},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    common::FailPointMemory memory;
    memory.failAllocation = r.failAllocation;
    memory.failLock = r.failLock;
    memory.failUnlock = r.failUnlock;
    memory.failFree = r.failFree;
    // Declared after memory and so destroyed before it: the override ends while the object it
    // refers to still exists. Both are new for every row of the table.
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
    Separation sep(Job{});
    // Starts at 0, so the expected code has to be written by the call.
    uint32_t error = 0;
    // The text itself is good and has a matching row, yet a failure while releasing the buffers
    // must also turn the result into 0.
    EXPECT_EQ(Parse(sep, text, &error), 0u);
    EXPECT_EQ(error, r.error);
    // Failed allocations, locks and unlocks must still leave no block behind, so a buffer obtained
    // before the failure has to be given back.
    EXPECT_EQ(memory.live, r.failFree ? 1 : 0);  // a refused free leaves its block
  }
}

}  // namespace
}  // namespace dithra
