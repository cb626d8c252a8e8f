/*
 * Writes the records passed to NvhtInit as log lines that a test can compare exactly.
 * LogInitRecords logs the top-level record, then follows its pointers to the configuration and the
 * separations, and each separation in turn logs its parameter list. Parts of variable length are
 * first built up as strings with Append, so that each record still ends up in a single StandinLog
 * call.
 */
#include "testing/doubles/halftone_library/init_records_log.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/file_item_data.h"
#include "testing/doubles/support/log_hash.h"
#include "testing/doubles/support/standin_log.h"

namespace standin {
namespace {

using dithra::HtConfig;
using dithra::InitParams;
using dithra::kToneParamCount;
using dithra::ParamItem;
using dithra::ParamList;
using dithra::ParamListItems;
using dithra::SepParams;

// A printf-style append; the log lines stay far below the buffer.
void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...) {
  char piece[128];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(piece, sizeof piece, format, args);
  va_end(args);
  // vsnprintf returns the length the full text would have had, so it is capped at what the buffer
  // holds: a 200-character piece contributes its first 127. A negative result, meaning a format
  // error, appends nothing.
  if (length > 0) out.append(piece, static_cast<size_t>(length) < sizeof piece ? length : sizeof piece - 1);
}

// The 32-bit little-endian words of `count` x 4 bytes, as hex.
std::string Words(const uint8_t* bytes, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    uint32_t word = 0;
    // Copying avoids any alignment demand on the byte range. On a little-endian machine the bytes
    // 01 02 00 00 print as 00000201.
    std::memcpy(&word, bytes + 4 * i, sizeof word);
    Append(out, "%s%08" PRIX32, i ? "," : "", word);
  }
  return out;
}

const char* SetOrNull(const void* p) { return p ? "set" : "null"; }

void LogConfig(int call, const HtConfig& c) {
  // The strings returned by Words are temporaries that live until the end of this whole statement,
  // so their c_str() pointers stay valid during the call.
  doubles::StandinLog(
      "halftone-init call=%d HtConfig mode=%" PRIu32 " modeOption=%" PRIu32 " colourType=%" PRIu32 " inkSet=%" PRIu32
      " resX=%" PRIu32 " resY=%" PRIu32 " outBits=%" PRIu32 " interleaveCode=%" PRId32 " dualOutput=%" PRIu32
      " maxWidth=%" PRIu32 " words40=%s extra56=%" PRIu32 " words60=%s extraTable=%" PRIu32 " words84=%s",
      call, c.mode, c.modeOption, c.colourType, c.inkSet, c.resX, c.resY, c.outBits, c.interleaveCode, c.dualOutput,
      c.maxWidth, Words(c.unread40, 4).c_str(), c.extra56, Words(c.unread60, 5).c_str(), c.extraTable,
      Words(c.unread84, 1).c_str());
}

// The id alone decides how the untyped data pointer is read, so an id must be added to a branch
// only if its data really has that form. An id of 768 pointing at the value 5 gives "768:=5".
std::string Item(const ParamItem& item) {
  std::string out;
  Append(out, "%" PRIu32 ":", item.id);
  if (!item.data) {
    out += "null";
  } else if (item.id == 1 || item.id == 768 || item.id == 1024) {
    int32_t value = 0;
    std::memcpy(&value, item.data, sizeof value);
    Append(out, "=%" PRId32, value);
  } else if (item.id == 256 || item.id == 544) {
    const auto* file = static_cast<const common::FileItemData*>(item.data);
    // A file item without bytes still logs its size, with a hash of 00000000, and nothing is read
    // through the null pointer.
    Append(out, "size=%" PRIu64 ",hash=%08" PRIX32, file->size,
           file->bytes ? doubles::LogHash(file->bytes, static_cast<size_t>(file->size)) : 0u);
  } else {
    Append(out, "@0x%" PRIXPTR, reinterpret_cast<uintptr_t>(item.data));
  }
  return out;
}

void LogList(int call, int index, const ParamList* list) {
  if (!list) {
    doubles::StandinLog("halftone-init call=%d ParamList%d null", call, index);
    return;
  }
  // A list holds the count's items and the one after them. No page gives
  // more than ten; a count outside 0..16 is only reported, not followed.
  std::string items = "unread";
  // The upper bound is inclusive, so a count of 16 reads 17 items. Outside the range the text
  // stays "unread" while the count itself is still logged.
  if (list->count >= 0 && list->count <= 16) {
    items.clear();
    const ParamItem* listed = ParamListItems(list);
    for (int32_t i = 0; i < list->count; ++i) items += Item(listed[i]) + ",";
    // Only the id of the closing item is read, not its data. With a count of 0 the list is that id
    // alone, without a comma.
    Append(items, "%" PRIu32, listed[list->count].id);
  }
  doubles::StandinLog("halftone-init call=%d ParamList%d count=%" PRId32 " items=%s", call, index, list->count,
                      items.c_str());
}

void LogSeparation(int call, int index, const SepParams& s) {
  std::string values, tone = "null";
  for (int i = 0; i < 7; ++i) Append(values, "%s%" PRId32, i ? "," : "", s.sepValues[i]);
  // With no tone parameters the text keeps its initial "null"; otherwise it is cleared first so
  // that the values do not follow that word.
  if (s.toneParams) {
    tone.clear();
    for (int i = 0; i < kToneParamCount; ++i) Append(tone, "%s%" PRId32, i ? "," : "", s.toneParams[i]);
  }
  doubles::StandinLog("halftone-init call=%d SepParams%d sepValues=%s subType=%" PRId32 " mediaCode=%" PRId32
                      " sepMode=%" PRId32 " kind=%" PRId32 " grayRule=%" PRId32 " reserved48=%s paramList=%s"
                      " toneParams=%s",
                      call, index, values.c_str(), s.subType, s.mediaCode, s.sepMode, s.kind, s.grayRule,
                      Words(s.reserved48, 4).c_str(), SetOrNull(s.paramList), tone.c_str());
  // Called for a null list too, since LogList then writes its own "null" line and the number of
  // lines per separation stays the same.
  LogList(call, index, s.paramList);
}

}  // namespace

void LogInitRecords(int call, const InitParams& p) {
  doubles::StandinLog("halftone-init call=%d InitParams dualFlag=%" PRIu32 " sep1=%s sepFlag1=%" PRId32
                      " sep2=%s sepFlag2=%" PRId32 " config=%s reserved1=0x%" PRIX64 " reserved2=0x%" PRIX64
                      " resourceModule=0x%" PRIXPTR,
                      call, p.dualFlag, SetOrNull(p.sep1), static_cast<int32_t>(p.sepFlag1), SetOrNull(p.sep2),
                      static_cast<int32_t>(p.sepFlag2), SetOrNull(p.config), p.reserved1, p.reserved2,
                      reinterpret_cast<uintptr_t>(p.resourceModule));
  // NvhtInit turns away a null config or sep1 before it calls this function, so these checks
  // matter only to a caller that does not.
  if (p.config) LogConfig(call, *p.config);
  if (p.sep1) LogSeparation(call, 1, *p.sep1);
  // A sep2 pointer can be set while dualFlag is not 1; the first line then shows it as "set", but
  // it is not followed, and the "absent" line takes the place of its records.
  if (p.dualFlag == 1 && p.sep2) {
    LogSeparation(call, 2, *p.sep2);
  } else {
    doubles::StandinLog("halftone-init call=%d SepParams2 absent", call);
  }
}

}  // namespace standin
