/*
 * Holds a fixed set of printer status replies, in a binary and a text form, some well formed and
 * some deliberately broken, for tests to fetch by name. One table, built at first use from small
 * byte-building helpers, pairs each reply with its description. Callers list the descriptions
 * first and then ask for the bytes by an entry's name, so a test can run through the whole set
 * without knowing its contents.
 */
#include "testing/doubles/duoapi/sim_replies.h"

#include <cstring>

namespace sim {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies up to the terminating zero and leaves that out, so a literal passed here cannot carry a
// zero byte of its own.
Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s)); }

// "@BDC ST2\r\n", the little-endian length of the field area, the fields.
Bytes Binary(const Bytes& fields, int lengthAdjust = 0) {
  Bytes out = Text("@BDC ST2\r\n");
  // The adjustment changes only the stated length, never the bytes that follow. With six field
  // bytes and 40 added, the area claims 46 (0x2E 0x00) while six are present.
  int total = static_cast<int>(fields.size()) + lengthAdjust;
  out.push_back(static_cast<uint8_t>(total & 0xFF));
  out.push_back(static_cast<uint8_t>((total >> 8) & 0xFF));
  out.insert(out.end(), fields.begin(), fields.end());
  return out;
}

// The first argument is taken by value, so the field constants joined here stay unchanged and can
// be used in several replies.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Entry {
  CorpusEntry info;
  Bytes bytes;
};

const std::vector<Entry>& All() {
  static const std::vector<Entry> entries = [] {
    // A field is a tag, a length byte and its data: here tag 0x01, one byte, value 0x04. In the
    // job field 0x09 covers five bytes and the four letters.
    const Bytes status04 = {0x01, 0x01, 0x04};
    const Bytes error00 = {0x02, 0x01, 0x00};
    // Four ink entries of 3 bytes: code, colour, remain.
    const Bytes inks = {0x0F, 0x0D, 0x03, 0x01, 0x01, 0x50, 0x03, 0x02, 0x3C, 0x04, 0x03, 0x6E, 0x05, 0x04, 0x96};
    const Bytes warnings = {0x04, 0x02, 0x10, 0x11};
    const Bytes tank = {0x0D, 0x02, 0x20, 0x30};
    const Bytes job = {0x19, 0x09, 0x00, 0x2A, 0x00, 0x00, 0x00, 'J', 'O', 'B', '1'};
    const Bytes paper = {0x21, 0x05, 0x01, 0x00, 0x64};
    // Broken entries differ in where they break: binary_truncated_field states a correct area
    // length of 6, but its last field announces eight bytes and brings one.
    std::vector<Entry> v = {
        {{"binary_ready", "binary: status 04, no error", true}, Binary(Concat(status04, error00))},
        {{"binary_full", "binary: status, error, four inks, warnings, tank, job, paper", true},
         Binary(Concat(Concat(Concat(Concat(Concat(Concat(status04, error00), inks), warnings), tank), job), paper))},
        {{"binary_printing", "binary: status 03 (printing) with a job field", true},
         Binary(Concat(Bytes{0x01, 0x01, 0x03}, job))},
        {{"binary_no_status", "binary: only an error field", false}, Binary(error00)},
        {{"binary_empty_area", "binary: field area length 0", false}, Binary(Bytes())},
        {{"binary_length_beyond", "binary: field area length points past the data", false},
         Binary(Concat(status04, error00), 40)},
        {{"binary_bad_status_length", "binary: status field with length byte 2", false},
         Binary(Bytes{0x01, 0x02, 0x04, 0x00})},
        {{"binary_truncated_field", "binary: last field cut short", false},
         Binary(Concat(status04, Bytes{0x0D, 0x08, 0x01}))},
        {{"binary_header_only", "binary: 11 bytes", false}, Concat(Text("@BDC ST2\r\n"), Bytes{0x00})},
        {{"text_ready", "text: ST, ER, IQ, WR, RC, INK, CA and a form feed", true},
         Text("@BDC ST\r\nST:04;ER:00;IQ:503C6E32;WR:10,11;RC:01;INK:0105,0203;CA:00;\x0c")},
        {{"text_lower_tag", "text: only \"st:04;\" then a form feed", true}, Text("@BDC ST\r\nst:04;\x0c")},
        {{"text_inks_markers", "text: IQ with NA, 3C and ZZ", true}, Text("@BDC ST\r\nST:02;IQ:NA3CZZ;\xff")},
        {{"text_no_end", "text: valid fields but no closing 0xFF or form feed", false}, Text("@BDC ST\r\nST:04;ER:00;")},
        {{"text_bad_hex", "text: ST value not hexadecimal", false}, Text("@BDC ST\r\nST:G4;\x0c")},
        {{"text_too_many_warnings", "text: 31 warning codes", false},
         Text("@BDC ST\r\nST:04;WR:01,02,03,04,05,06,07,08,09,0A,0B,0C,0D,0E,0F,10,11,12,13,14,15,16,17,18,19,1A,"
              "1B,1C,1D,1E,1F;\x0c")},
        {{"other_header", "neither form", false}, Text("@EJL STATUS\r\nREADY\r\n")},
    };
    return v;
  }();
  return entries;
}

}  // namespace

const std::vector<CorpusEntry>& CorpusEntries() {
  // Copied once in table order and kept for the life of the program, so callers may hold the
  // reference.
  static const std::vector<CorpusEntry> infos = [] {
    std::vector<CorpusEntry> v;
    for (const Entry& e : All()) v.push_back(e.info);
    return v;
  }();
  return infos;
}

std::vector<uint8_t> CorpusReply(const std::string& name) {
  for (const Entry& e : All()) {
    if (name == e.info.name) return e.bytes;
  }
  // An unknown name gives an empty vector. No entry is itself empty, as even binary_empty_area has
  // its 12 header and length bytes, so empty means a mistyped name.
  return {};
}

}  // namespace sim
