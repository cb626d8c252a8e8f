// Raster pages through chromel.dll under wine, checked against the
// stand-ins' call logs in full: the records the halftone library's NvhtInit
// received, every Halftone call's arguments, and every line the pass library
// took. Each expected value is worked out here from the JobDesc, the
// PageDesc and the standard fixture profile (testing/fixtures/
// selection_tables/profiles.cpp), not read back from the back end.
//
// What the standard profile gives a job of Job() (medium 1, 2-bit dots,
// 720 x 720 dpi, no area flags, so selection key 13 is 0):
//   resolution table, 720 x 720:  10100 = 3, 10101 = 1
//   media table, medium 1 / 2 bits: value 10000 = 100 (the SepParams
//     mediaCode)
//   mode table: 11016 = -1 and 11031 = -1, so the ink set is the colour
//     mode's (1: four inks); 11014 and 11015 are not given (-1: subType 0,
//     outBits = the job's 2 bits per dot); 11029 and 11030 are not given
//     (-1: modeOption 0, and word 40 follows bit 0 of 12002/12003)
//   paper table row 0: 12000 = 1 (widening code, the HtConfig colourType,
//     since the colour mode is not 0), 12001 = 2 (head positions),
//     12002/12003 = 3 x 256 + 4 = 0x304 (bits 0 and 1 clear: no second
//     separation flag, word 40 = 0), 12100 = 360 (a lead-in only with
//     flags2 bit 16, so none here)
// And from the job: 360 dpi image to 720 dpi output, so the ratio code is 1
// (ratio 2, HtConfig interleaveCode), every image column is 2 output dots
// and every image line 2 printed lines (vertical multiple 2); origin 0 and
// 64 columns give 128 output dots per line (maxWidth 128, bit offset 0);
// 2 bits x 128 dots = 32 bytes per line, so the plane stride (one ink's
// line pair to the next) is 64. The image is 40 lines: 80 printed lines.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "render/backend/dll/tests/dll_job_rig.h"
#include "testing/doubles/support/log_hash.h"

namespace {

using dll_test_support::Pixels;

constexpr uint32_t kPlaneStride = 64;  // 2 x 32 bytes per line
constexpr int32_t kBytesPerLine = 32;
constexpr int32_t kInks = 4;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// One Halftone call as the stand-in logs it. The stage hands two lines
// (count 2) whose first bytes are given; reserved1 and reserved2 are 0.
std::string Call(uint32_t y, uint32_t width, uint32_t xStart, uint32_t bitOffset, uint8_t firstByte) {
  return Format("halftone-call y=%u lineCount=2 width=%u xStart=%u bitOffset=%u planeStride=%u reserved1=0 "
                "reserved2=0 in0=%02X in1=%02X out0=set out1=set",
                y, width, xStart, bitOffset, kPlaneStride, firstByte, firstByte);
}

// The HtConfig line of a job of Job() with the page's halftone mode: every
// field but the mode is the same for the pages here.
//   colourType 1 = widening code (12000), inkSet 1 = colour mode, outBits 2,
//   interleaveCode 1, maxWidth 128; 12001 = 2 sets word 40 = 0 (11029 not
//   given, 0x304 has bit 0 clear), word 44 = 0x50000, extra56 = the image
//   length's 40 lines x 2 = 80, word 60 = 16, words 64..76 = the head
//   positions, all -1 without the area flags, and extraTable = their code 0.
std::string ConfigLine(int call, int mode) {
  return Format("halftone-init call=%d HtConfig mode=%d modeOption=0 colourType=1 inkSet=1 resX=720 resY=720 "
                "outBits=2 interleaveCode=1 dualOutput=0 maxWidth=128 words40=00000000,00050000,00000000,00000000 "
                "extra56=80 words60=00000010,FFFFFFFF,FFFFFFFF,FFFFFFFF,FFFFFFFF extraTable=0 words84=00000000",
                call, mode);
}

std::string Address(const void* p) { return Format("0x%" PRIXPTR, reinterpret_cast<uintptr_t>(p)); }

// What the pass stand-in's "pass-line" lines say about the page.
struct PassLines {
  std::map<int32_t, int> seen;     // page line -> times handed over
  std::set<int32_t> withDots;      // lines handed with every ink's plane
  std::vector<std::string> odd;    // lines that fit neither form
};

PassLines ReadPassLines(const std::vector<std::string>& lines) {
  std::vector<uint8_t> zeros(kBytesPerLine, 0);
  const std::string blankHash = Format("%08X", doubles::LogHash(zeros.data(), zeros.size()));
  PassLines out;
  for (const std::string& line : lines) {
    int32_t y = 0, count = 0;
    char planes[256] = "";
    if (std::sscanf(line.c_str(), "pass-line y=%d count=%d blank", &y, &count) == 2) {
      for (int32_t i = 0; i < count; ++i) ++out.seen[y + i];
    } else if (std::sscanf(line.c_str(), "pass-line y=%d planes=%255s", &y, planes) == 2) {
      ++out.seen[y];
      // Every ink's plane is there, and the stand-in's dots left some mark.
      std::vector<std::string> hashes;
      std::string text = planes;
      for (size_t start = 0;;) {
        size_t comma = text.find(',', start);
        hashes.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      bool marked = false;
      for (const std::string& h : hashes) marked = marked || (h != "null" && h != blankHash);
      if (hashes.size() == static_cast<size_t>(kInks) && marked && text.find("null") == std::string::npos) {
        out.withDots.insert(y);
      } else {
        out.odd.push_back(line);
      }
    } else {
      out.odd.push_back(line);
    }
  }
  return out;
}

// Every printed line of the page up to `end` (the last band's end) was
// handed over exactly once; the lines with dots are `printed`, every other
// one went blank. The lines after the last band are not handed over: the
// page end (FvWrite2 with endOfPage 1) ends the page there.
void ExpectEveryLineOnce(const std::vector<std::string>& passLog, int32_t end, const std::set<int32_t>& printed) {
  const PassLines lines = ReadPassLines(passLog);
  EXPECT_TRUE(lines.odd.empty()) << lines.odd.front();
  std::map<int32_t, int> once;
  for (int32_t y = 0; y < end; ++y) once[y] = 1;
  EXPECT_EQ(lines.seen, once);
  EXPECT_EQ(lines.withDots, printed);
}

// The page ended once, after every line.
void ExpectPageEndLast(const std::vector<std::string>& writes) {
  ASSERT_FALSE(writes.empty());
  size_t ends = 0;
  for (const std::string& write : writes) ends += write.find(" endOfPage=1 ") != std::string::npos ? 1 : 0;
  EXPECT_EQ(ends, 1u);
  EXPECT_NE(writes.back().find(" endOfPage=1 "), std::string::npos) << writes.back();
}

std::vector<std::string> Strip(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : lines) out.push_back(line.substr(prefix.size()));
  return out;
}

class DllJobLogs : public dll_test_support::DllJobRig {
 protected:
  int32_t BandWithExtra(void* job, const Pixels& pixels, const Pixels& extra, chromel::BandRect rect,
                        chromel::BandRect clip) {
    const chromel::BandBitmap bitmap = pixels.Bitmap();
    const chromel::BandBitmap extraBitmap = extra.Bitmap();
    const chromel::BandOffset offset{0, 0, 0};
    return chromel_.bandOut(job, &clip, &bitmap, &extraBitmap, &rect, &offset);
  }
};

// An RGB page with intent 11, the page's own parameter items and tone
// settings, two bands with a gap between them and a clip on the second.
TEST_F(DllJobLogs, RgbPageRecordsCallsAndLines) {
  const chromel::JobDesc desc = Job(1);
  void* job = nullptr;
  ASSERT_EQ(chromel_.initJob(&job, &desc, &env_), 0);
  // The ninth tone value is 0: no gap-fill, the gaps are skipped.
  const int32_t tone[10] = {1, 11, 12, 13, 14, 15, 16, 17, 18, 0};
  static const uint8_t text512[] = "text records";
  static const uint8_t rank513[] = "rank";
  static const uint8_t records514[] = "calibration records";
  chromel::PageDesc page = Page(11);
  const int32_t separation[6] = {-3, 7, 0, 300, 2, 9};
  std::copy(separation, separation + 6, page.separation);
  page.paramItem1 = 150;
  page.paramData512 = text512;
  page.paramData513 = rank513;
  page.paramData514 = records514;
  page.toneSettings = tone;
  ASSERT_EQ(chromel_.initPage(job, &page), 0);
  const std::string resourceModule = Address(::GetModuleHandleA(library_.path().c_str()));
  ASSERT_NE(resourceModule, "0x0");

  // RGB pixels (3 bytes) with an extra plane of one byte per pixel, which
  // two separations need.
  const Pixels band(64, 4, 3);
  const Pixels extra(64, 4, 1);
  EXPECT_EQ(BandWithExtra(job, band, extra, {0, 0, 64, 4}, {0, 0, 64, 4}), 0);
  EXPECT_EQ(BandWithExtra(job, band, extra, {0, 10, 64, 14}, {8, 1, 40, 3}), 0);
  EXPECT_EQ(chromel_.terminatePage(job), 0);

  // Intent 11 without the second-separation flag: two separations (dual
  // flag 1) of kinds 5 and 2, both separation values -1. The extension's
  // hook and handle are 0 (no extension); the resource module is the
  // fixture library's handle.
  // SepParams: the separation values are 0 and the page's six; subType 0
  // (11014 not given); mediaCode 100 (value 10000); sepMode is the page's
  // word at 44, which must be 0; the nine tone values follow the count 1.
  // Both separations carry the page's items in order: item 1 (the page's
  // value 150), then 512, 513 and 514 pointing at the page's own records;
  // no file, no density, and no item 1024 (values -1). The list ends with
  // id 0.
  const std::string sep = "sepValues=0,-3,7,0,300,2,9 subType=0 mediaCode=100 sepMode=0 kind=%d grayRule=0 "
                          "reserved48=00000000,00000000,00000000,00000000 paramList=set "
                          "toneParams=11,12,13,14,15,16,17,18,0";
  const std::string list = "count=4 items=1:=150,512:@" + Address(text512) + ",513:@" + Address(rank513) +
                           ",514:@" + Address(records514) + ",0";
  const std::vector<std::string> expectedInit = {
      "InitParams dualFlag=1 sep1=set sepFlag1=-1 sep2=set sepFlag2=-1 config=set reserved1=0x0 reserved2=0x0 "
      "resourceModule=" + resourceModule,
      ConfigLine(1, 1).substr(std::string("halftone-init call=1 ").size()),
      "SepParams1 " + Format(sep.c_str(), 5),
      "ParamList1 " + list,
      "SepParams2 " + Format(sep.c_str(), 2),
      "ParamList2 " + list,
  };
  EXPECT_EQ(Strip(log_.Lines("halftone-init call=1 "), "halftone-init call=1 "), expectedInit);
  EXPECT_TRUE(log_.Lines("halftone-init call=2 ").empty()) << "the first kinds were taken";

  // Band 1 (page lines 0..3): each line is halftoned once as two printed
  // lines at output lines 0, 2, 4, 6, over the whole line (128 dots from
  // 0); its first byte is the line's first pixel, byte 192 x r.
  // Band 2 starts at image line 10: the 6-line gap is 12 printed lines
  // skipped (8..19). Its clip keeps lines 1 and 2 (line 0 is skipped as
  // printed lines 20, 21, line 3 as 26, 27) and columns 8..40: 32 columns
  // are 64 dots from dot 16; bit position 2 x 16 = 32 is a whole byte, so
  // the bit offset is 0; the first pixel is column 8, byte 192 x r + 24.
  std::vector<std::string> expectedCalls;
  for (uint32_t r = 0; r < 4; ++r) expectedCalls.push_back(Call(2 * r, 128, 0, 0, Pixels::ByteAt(192 * r)));
  for (uint32_t r = 1; r < 3; ++r) {
    expectedCalls.push_back(Call(20 + 2 * r, 64, 16, 0, Pixels::ByteAt(192 * r + 24)));
  }
  EXPECT_EQ(log_.Lines("halftone-call "), expectedCalls);

  // Band 2 ends at printed line 28; the page end follows without a gap
  // fill.
  ExpectEveryLineOnce(log_.Lines("pass-line "), 28, {0, 1, 2, 3, 4, 5, 6, 7, 22, 23, 24, 25});
  ExpectPageEndLast(log_.Lines("pass FvWrite2 "));
  EXPECT_EQ(chromel_.destroyJob(job), 0);
}

// A grey page whose one-byte lines are widened, with intent 4, halftone
// mode 3, no parameter items and a border of 4 pixels on every band.
TEST_F(DllJobLogs, GreyPageWithBorderRecordsCallsAndLines) {
  chromel::JobDesc desc = Job(0);
  desc.flags2 |= 1u << 18;  // widen the one-byte lines for the library
  void* job = nullptr;
  ASSERT_EQ(chromel_.initJob(&job, &desc, &env_), 0);
  chromel::PageDesc page = Page(4);
  page.halftoneMode = 3;
  const int32_t separation[6] = {1, 2, 3, 4, 5, 6};
  std::copy(separation, separation + 6, page.separation);
  ASSERT_EQ(chromel_.initPage(job, &page), 0);
  const std::string resourceModule = Address(::GetModuleHandleA(library_.path().c_str()));

  constexpr int32_t kBorder = 4;
  // Band 1: the page's first band, 64 columns plus the border on each
  // side, 8 page lines below the 4 border lines.
  const Pixels first(72, 12, 1);
  EXPECT_EQ(Band(job, first, {0, 0, 72, 12}, {0, 0, 72, 12}, kBorder), 0);
  // Band 2 at band line 20 (page line 16), clipped to band columns 11..51.
  const Pixels second(72, 4, 1);
  EXPECT_EQ(Band(job, second, {0, 20, 72, 24}, {11, 0, 51, 4}, kBorder), 0);
  EXPECT_EQ(chromel_.terminatePage(job), 0);

  // Intent 4: one separation of kind 4 whose value is the first dotKind, 1
  // (flags1 bit 4 clear); no second one (-1). The page gives no items and
  // no tone settings: no list, no tone values.
  const std::vector<std::string> expectedInit = {
      "InitParams dualFlag=0 sep1=set sepFlag1=1 sep2=null sepFlag2=-1 config=set reserved1=0x0 reserved2=0x0 "
      "resourceModule=" + resourceModule,
      ConfigLine(1, 3).substr(std::string("halftone-init call=1 ").size()),
      "SepParams1 sepValues=0,1,2,3,4,5,6 subType=0 mediaCode=100 sepMode=0 kind=4 grayRule=0 "
      "reserved48=00000000,00000000,00000000,00000000 paramList=null toneParams=null",
      "ParamList1 null",
      "SepParams2 absent",
  };
  EXPECT_EQ(Strip(log_.Lines("halftone-init call=1 "), "halftone-init call=1 "), expectedInit);

  // Band 1: the border is cut: lines from bitmap line 4, columns from 4,
  // 64 columns (72 - 2 x 4) = 128 dots from 0. Its 8 lines go to output
  // lines 0, 2, ..., 14; widening copies each grey byte three times, so the
  // first byte the library sees is the pixel at (4 + r, 4): 72 x (4 + r) + 4.
  // Band 2: the stage reached band line 12 (band 1's bottom), so the gap is
  // 20 - 12 = 8 image lines, 16 printed lines skipped (16..31). The clip
  // 11..51 loses the border: 7..47 on the page, 40 columns = 80 dots from
  // dot 14; bit position 2 x 14 = 28 is byte 3 and 4 bits, a bit offset of
  // 4 / 2 = 2 dots; the first pixel is band column 7 + 4 = 11. Its 4 lines
  // go to output lines 32, 34, 36, 38.
  std::vector<std::string> expectedCalls;
  for (uint32_t r = 0; r < 8; ++r) {
    expectedCalls.push_back(Call(2 * r, 128, 0, 0, Pixels::ByteAt(72 * (4 + r) + kBorder)));
  }
  for (uint32_t r = 0; r < 4; ++r) expectedCalls.push_back(Call(32 + 2 * r, 80, 14, 2, Pixels::ByteAt(72 * r + 11)));
  EXPECT_EQ(log_.Lines("halftone-call "), expectedCalls);

  // Band 2 ends at printed line 40.
  std::set<int32_t> printed;
  for (int32_t y = 0; y < 16; ++y) printed.insert(y);
  for (int32_t y = 32; y < 40; ++y) printed.insert(y);
  ExpectEveryLineOnce(log_.Lines("pass-line "), 40, printed);
  ExpectPageEndLast(log_.Lines("pass FvWrite2 "));
  EXPECT_EQ(chromel_.destroyJob(job), 0);
}

// Retried kinds show in the records too: intent 3 is kind 0; refused, the
// set-up tries kind 5, then 0 again, and only the kind changes.
TEST_F(DllJobLogs, RetriesChangeOnlyTheKind) {
  chromel::testing_support::ScopedEnv script("STANDIN_HT_INIT", "512,512,0");
  const chromel::JobDesc desc = Job(1);
  void* job = nullptr;
  ASSERT_EQ(chromel_.initJob(&job, &desc, &env_), 0);
  const chromel::PageDesc page = Page(3);
  ASSERT_EQ(chromel_.initPage(job, &page), 0);
  EXPECT_EQ(chromel_.terminatePage(job), 0);
  EXPECT_EQ(chromel_.destroyJob(job), 0);
  const int kinds[3] = {0, 5, 0};
  const std::vector<std::string> first = Strip(log_.Lines("halftone-init call=1 "), "halftone-init call=1 ");
  ASSERT_EQ(first.size(), 5u);
  for (int call = 1; call <= 3; ++call) {
    SCOPED_TRACE(call);
    const std::string prefix = Format("halftone-init call=%d ", call);
    std::vector<std::string> expected = first;
    expected[2] = Format("SepParams1 sepValues=0,0,0,0,0,0,0 subType=0 mediaCode=100 sepMode=0 kind=%d grayRule=0 "
                         "reserved48=00000000,00000000,00000000,00000000 paramList=null toneParams=null",
                         kinds[call - 1]);
    EXPECT_EQ(Strip(log_.Lines(prefix), prefix), expected);
  }
}

// A job density puts a parameter list on every page; the density item
// (768) is in it only when the halftone library has no duty entry. The
// profile's 11023 = 1000 scales the job's 2048: 1000 x 2048 / 1024 = 2000.
TEST_F(DllJobLogs, DensityItemOnlyWithoutTheDutyEntry) {
  struct Row {
    const char* library;
    const char* list;
  } rows[] = {
      {"standin_halftone.dll", "ParamList1 count=0 items=0"},
      {"standin_halftone_noduty.dll", "ParamList1 count=1 items=768:=2000,0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.library);
    const size_t before = log_.Lines("halftone-init ").size();
    const std::string library = chromel::testing_support::StandInPath(row.library);
    env_.halftoneLibrary = library.c_str();
    chromel::JobOptDesc options{};
    options.version = 1;
    options.presence = 1;  // bit 0: the density
    options.density = 2048;
    chromel::JobDesc desc = Job(1);
    desc.optDesc = &options;
    void* job = nullptr;
    ASSERT_EQ(chromel_.initJob(&job, &desc, &env_), 0);
    const chromel::PageDesc page = Page(2);
    ASSERT_EQ(chromel_.initPage(job, &page), 0);
    EXPECT_EQ(chromel_.terminatePage(job), 0);
    EXPECT_EQ(chromel_.destroyJob(job), 0);
    const std::vector<std::string> inits = log_.Lines("halftone-init ");
    ASSERT_EQ(inits.size() - before, 5u);
    EXPECT_NE(inits[before + 2].find(" paramList=set "), std::string::npos) << inits[before + 2];
    EXPECT_EQ(inits[before + 3], std::string("halftone-init call=1 ") + row.list);
  }
}

}  // namespace
