/*
 * Turns the selection table's text into row records and name lists, then gives the rows their
 * numeric codes. One Parser moves a single position forward through version, header, rows and
 * names, so the reading steps must run in that order. The version and the column positions in the
 * header decide which cells a row is expected to have. Codes are resolved last because the name
 * lists stand behind the rows. A number out of range sets a shared flag that makes the final
 * result false.
 */
#include "render/halftone/selection/selection_text.h"

#include <cstdint>
#include <cstring>

#include "render/halftone/selection/table_text.h"

namespace dithra {
namespace {

constexpr size_t kMaxHeaderNames = 64;

// Where the header puts the columns the rules and the row layout ask about;
// -1 when absent.
struct HeaderColumns {
  int32_t outBit, inkSet, smb, bSmb, cSmb, mSmb, upper, lower, left, right, srcProf, htId, micro;
  int32_t ozar[4];
};

bool StartsWith(const TableToken& token, const char* prefix) {
  size_t n = std::strlen(prefix);
  return token.length >= n && std::memcmp(token.text, prefix, n) == 0;
}

// Good for one text only: Run does not reset headerCount_, rowCount_ or overflow_. The header
// tokens point into the caller's text, and rows and names are written in place, so both may be
// partly filled after a failure.
class Parser {
 public:
  Parser(const uint8_t* text, size_t size, SelectionRow* rows, SelectionNames& names)
      : text_(text, size), rows_(rows), names_(names) {}

  bool Run(SelectionText* out) {
    out->rowCount = 0;
    if (!ReadVersion()) return false;
    out->version = version_;
    if (!ReadHeader() || !ReadRows() || !ReadNames()) return false;
    ResolveCodes();
    out->rowCount = rowCount_;
    return !overflow_;
  }

 private:
  bool ReadVersion() {
    if (!text_.FindDoubleSlash()) return false;
    version_ = 200;
    // A first character below '3' keeps 200, so "2.1" and a tab both do. Otherwise the token's
    // digits are joined and other characters ignored: "5.21" gives 521.
    if (static_cast<unsigned char>(text_.Peek()) >= '3') version_ = ParseDecimal(text_.ReadTableToken(), &overflow_);
    // The version is kept as a 16-bit value.
    return !overflow_ && version_ <= 32767;
  }

  int32_t FindColumn(const char* name) const {
    for (size_t i = 0; i < headerCount_; ++i) {
      if (header_[i].length == 0) break;
      if (CompareText(header_[i], name) == 0) return static_cast<int32_t>(i);
    }
    return -1;
  }
  int32_t FindEither(const char* a, const char* b) const {
    int32_t i = FindColumn(a);
    return i >= 0 ? i : FindColumn(b);
  }

  bool ReadHeader() {
    if (!text_.NextLine()) return false;
    // Below 500 the row layout is fixed and columns_ is not used; the rows start two lines after
    // the version line. From 500 on they start three lines after it.
    if (version_ < 500) return text_.NextLine();  // the header line is not examined
    if (!text_.NextLine()) return false;          // a whole line skipped
    for (;;) {
      TableToken token = text_.ReadTableToken(true);
      if (token.length == 0) break;
      if (headerCount_ == kMaxHeaderNames) return false;
      header_[headerCount_++] = token;
    }
    HeaderColumns& c = columns_;
    c.outBit = FindColumn("OUT_BIT");
    c.inkSet = FindColumn("ink_set");
    c.smb = FindEither("SMB-ID", "SMB_ID");
    c.bSmb = FindEither("bSMB-ID", "bSMB_ID");
    c.cSmb = FindEither("cSMB-ID", "cSMB_ID");
    c.mSmb = FindEither("mSMB-ID", "mSMB_ID");
    c.upper = FindColumn("upper");
    c.lower = FindColumn("lower");
    c.left = FindColumn("left");
    c.right = FindColumn("right");
    c.srcProf = FindColumn("srcProf-ID");
    c.htId = FindColumn("HT-ID");
    c.micro = FindColumn("Micro");
    c.ozar[0] = FindColumn("ozar_dither");
    c.ozar[1] = FindColumn("ozar_extbl");
    c.ozar[2] = FindColumn("ozar_vinfo");
    c.ozar[3] = FindColumn("ozar_tmp");
    return HeaderRulesHold() && text_.NextLine();
  }

  // Compares header positions, with -1 for an absent name. ReadRow takes the cells in a fixed
  // order and asks the header mainly which optional groups exist, so a group standing elsewhere
  // would put values in the wrong fields.
  bool HeaderRulesHold() const {
    const HeaderColumns& c = columns_;
    if (c.inkSet >= 0 && c.inkSet != c.outBit + 1) return false;
    const bool smbNamed = c.smb >= 0 || c.bSmb >= 0;
    if (version_ >= 510) {
      if (smbNamed) {
        if (c.bSmb != c.smb + 1 || c.lower != c.upper + 1 || c.left != c.lower + 1 || c.right != c.left + 1) return false;
        if (c.upper < 0 || (c.upper != c.outBit + 1 && c.upper != c.inkSet + 1)) return false;
      } else if (c.mSmb != c.cSmb + 1) {
        // Also reached when both names are absent, since -1 is not -1 + 1; from 510 on a header
        // without either pair is refused.
        return false;
      }
    } else if (smbNamed) {
      return false;
    }
    if (version_ < 520 && c.srcProf >= 0) return false;
    // The four ozar columns must be adjacent, in this order and directly before HT-ID: with
    // ozar_dither at 8, ozar_tmp has to be 11 and HT-ID 12.
    if (c.ozar[0] >= 0) {
      for (int i = 1; i < 4; ++i) {
        if (c.ozar[i] != c.ozar[0] + i) return false;
      }
      if (c.htId != c.ozar[3] + 1 || version_ < 521) return false;
    }
    return true;
  }

  // The next cell of the row, counting columns for the Micro rule.
  TableToken Cell() {
    ++column_;
    return text_.ReadTableToken();
  }
  int32_t Number() { return ParseDecimal(Cell(), &overflow_); }
  bool Text(char* field, size_t width) { return CopyText(Cell(), field, width); }

  // Rows end at the first cell that begins with "/"; the position stays on that line, which
  // ReadNames leaves with its first NextLine. An empty line is no end and counts as a row.
  bool ReadRows() {
    for (;;) {
      column_ = 0;
      TableToken first = Cell();
      if (StartsWith(first, "/")) return true;
      if (rowCount_ == kMaxSelectionRows) return false;
      SelectionRow& row = rows_[rowCount_++];
      if (!(version_ >= 500 ? ReadRow(first, row) : ReadOldRow(first, row))) return false;
      if (!text_.NextLine()) return false;  // the text ended before the name section
    }
  }

  // Must run before a row's cells are read: a group that the version or the header lacks is not
  // assigned later and would keep whatever the caller's memory held.
  static void SetAbsentIds(SelectionRow& row) {
    row.clutAId = row.clutBId = row.gammaClutId = row.srcProfId = row.inkId = -1;
    row.cSmbId = row.mSmbId = row.smbId = row.bSmbId = -1;
    row.upper = row.lower = row.left = row.right = -1;
    for (int32_t& v : row.ozar) v = -1;
    row.inkSet[0] = '\0';
    row.micro[0] = '\0';
  }

  // The order of these calls is the column order of the text. Each Number or Text consumes one
  // cell, so moving a line shifts the fields after it; optional cells are consumed only when the
  // header names their group.
  bool ReadRow(const TableToken& first, SelectionRow& row) {
    const HeaderColumns& c = columns_;
    SetAbsentIds(row);
    row.cmmId = ParseDecimal(first, &overflow_);
    row.clutAId = Number();
    row.clutBId = Number();
    row.gammaClutId = Number();
    if (c.srcProf >= 0) row.srcProfId = Number();
    row.inkId = Number();
    const bool smbGroup = c.smb >= 0;
    if (smbGroup) {
      row.smbId = Number();
      row.bSmbId = Number();
    } else {
      row.cSmbId = Number();
      row.mSmbId = Number();
    }
    if (c.ozar[0] >= 0) {
      for (int32_t& v : row.ozar) v = Number();
    }
    if (!ReadJobColumns(row)) return false;
    row.outBits = Number();
    if (c.inkSet >= 0 && !Text(row.inkSet, sizeof row.inkSet)) return false;
    if (smbGroup) {
      row.upper = Number();
      row.lower = Number();
      row.left = Number();
      row.right = Number();
    }
    for (int i = 0; i < 9; ++i) {
      // column_ counts the cells already read, so it must be compared before Cell raises it. With
      // all optional groups present the loop starts at 25, and a Micro column at 26 is taken on
      // the second pass.
      const bool isMicro = column_ == c.micro;  // the index of the cell about to be read
      TableToken cell = Cell();
      if (isMicro && !CopyText(cell, row.micro, sizeof row.micro)) return false;
    }
    row.colourScreen = Number();
    row.monoScreen = Number();
    return true;
  }

  // The columns every row form has in this order: HT-ID (0 stored as -1),
  // halftone, media, resolutions, document type and sub-type.
  bool ReadJobColumns(SelectionRow& row) {
    row.htId = Number();
    if (row.htId == 0) row.htId = -1;
    if (!Text(row.halftone, sizeof row.halftone) || !Text(row.media, sizeof row.media)) return false;
    row.resX = Number();
    row.resY = Number();
    if (!Text(row.docType, sizeof row.docType)) return false;
    row.subType = Number();
    return true;
  }

  bool ReadOldRow(const TableToken& first, SelectionRow& row) {
    SetAbsentIds(row);
    row.cmmId = ParseDecimal(first, &overflow_);
    if (!ReadJobColumns(row)) return false;
    row.outBits = version_ >= 300 ? Number() : 1;
    row.colourScreen = row.monoScreen = 0;
    return true;
  }

  // The tokens of the current line into a list of at most 12 short names.
  bool ReadShortNames(char (*list)[12], int32_t* count) {
    *count = 0;
    // An '@' does not continue these lists: the reader skips the rest of the line, the next token
    // is empty and the list ends.
    for (;;) {
      TableToken token = text_.ReadTableToken();
      if (token.length == 0) return true;
      if (*count == static_cast<int32_t>(kMaxNameListLength) || !CopyText(token, list[*count], 12)) return false;
      ++*count;
    }
  }

  bool ReadMedia() {
    names_.mediaBase = 0;
    names_.mediaCount = 0;
    bool first = true;
    for (;;) {
      TableToken token = text_.ReadTableToken();
      if (token.length != 0) {
        // Only the first token can be the base, and only when it does not begin with 'P'; a list
        // that starts with "PLAIN" has base 0.
        if (first && token.text[0] != 'P') {
          names_.mediaBase = ParseDecimal(token, &overflow_);
        } else {
          if (names_.mediaCount == static_cast<int32_t>(kMaxMediaNames)) return false;
          if (!CopyText(token, names_.media[names_.mediaCount], sizeof names_.media[0])) return false;
          ++names_.mediaCount;
        }
      }
      first = false;
      // Tested apart from the length because an '@' standing alone after a space arrives as an
      // empty token with continues set, and the list still goes on.
      if (token.continues) {
        if (!text_.NextLine()) return false;
      } else if (token.length == 0) {
        return true;  // the line ended without an at sign
      }
    }
  }

  bool ReadNames() {
    if (!text_.NextLine()) return false;  // the rest of the "/" line
    if (!ReadShortNames(names_.halftone, &names_.halftoneCount) || !text_.NextLine()) return false;
    if (!ReadMedia() || !text_.NextLine()) return false;
    if (!ReadShortNames(names_.docType, &names_.docTypeCount) || !text_.NextLine()) return false;
    TableToken fallback = text_.ReadTableToken();
    if (StartsWith(fallback, "CA")) return false;
    names_.defaultDocType = 0;
    if (version_ >= 301) {
      int32_t found = -1;
      for (int32_t i = 0; i < names_.docTypeCount; ++i) {
        if (CompareText(fallback, names_.docType[i]) == 0) found = i;
      }
      if (found < 0) return false;
      names_.defaultDocType = found;
    }
    names_.areaCount = 0;
    if (version_ < 401) return true;
    if (!text_.NextLine()) return false;
    TableToken token = text_.ReadTableToken();
    if (StartsWith(token, "//")) {
      if (!text_.NextLine()) return false;
      token = text_.ReadTableToken();
    }
    int32_t n = ParseDecimal(token, &overflow_);
    // An empty token would read as a count of 0, so its length is tested as well.
    if (token.length == 0 || n < 0 || n > 3) return false;
    for (int32_t i = 0; i < n; ++i) {
      TableToken value = text_.ReadTableToken();
      if (value.length == 0) return false;
      names_.areaOffsets[i] = static_cast<uint32_t>(ParseDecimal(value, &overflow_));
    }
    names_.areaCount = static_cast<uint32_t>(n);
    return text_.ReadTableToken().length == 0;  // nothing else on the line
  }

  // A text that appears in no list leaves its code at 0; the last match wins.
  static int32_t PositionOf(const char* text, const char (*list)[12], int32_t count) {
    int32_t found = 0;
    for (int32_t i = 0; i < count; ++i) {
      if (std::strcmp(text, list[i]) == 0) found = i;
    }
    return found;
  }

  void ResolveCodes() {
    for (size_t r = 0; r < rowCount_; ++r) {
      SelectionRow& row = rows_[r];
      row.halftoneCode = PositionOf(row.halftone, names_.halftone, names_.halftoneCount);
      row.docTypeCode = PositionOf(row.docType, names_.docType, names_.docTypeCount);
      int64_t media = -1;
      for (int32_t i = 0; i < names_.mediaCount; ++i) {
        if (std::strcmp(row.media, names_.media[i]) == 0) media = i;
      }
      // With a base of 100 the second name gives 101, but a text in no list gives 0 and not the
      // base. The sum is formed in 64 bits; base 2147483647 and position 1 saturate and set
      // overflow_, which Run tests after this call.
      media = media < 0 ? 0 : names_.mediaBase + media;
      if (media > INT32_MAX) overflow_ = true;
      row.mediaCode = static_cast<int32_t>(media < INT32_MAX ? media : INT32_MAX);
    }
  }

  TableText text_;
  SelectionRow* rows_;
  SelectionNames& names_;
  int32_t version_ = 200;
  bool overflow_ = false;
  TableToken header_[kMaxHeaderNames];
  size_t headerCount_ = 0;
  HeaderColumns columns_{};
  size_t rowCount_ = 0;
  int32_t column_ = 0;
};

}  // namespace

bool ParseSelectionText(const uint8_t* text, size_t size, SelectionRow* rows, SelectionNames* names,
                        SelectionText* out) {
  // Set before parsing, so a text without "//" still reports 200.
  out->version = 200;
  Parser parser(text, size, rows, *names);
  return parser.Run(out) && out->rowCount > 0;
}

}  // namespace dithra
