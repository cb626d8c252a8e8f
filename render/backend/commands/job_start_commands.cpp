// The remote-mode block of the job start, shared by both command writers.
#include <algorithm>

#include "render/backend/commands/command_writer.h"
#include "render/backend/commands/data_commands.h"
#include "render/backend/commands/escape_commands.h"
#include "render/backend/commands/paper_codes.h"
#include "render/backend/commands/remote_commands.h"
#include "render/backend/commands/text_command.h"
#include "common/platform/clock.h"

namespace chromel {
namespace {

// Keeps the low eight bits, so 256 becomes 0 and -1 becomes 255. Values that must not wrap are
// limited before they get here.
constexpr uint8_t Low(int32_t v) { return static_cast<uint8_t>(v); }

// A text of the JobKeyDesc: present when its length is 0 or more (-2 is the
// documented "absent"; other negative lengths say nothing usable either) and
// its bytes are there to read.
bool Usable(const uint8_t* text, int32_t length) { return length >= 0 && (text || length == 0); }

// The HD identification fields have fixed widths.
constexpr size_t kIdent1Width = 40;
constexpr size_t kIdent2Width = 10;
constexpr size_t kIdent3Width = 10;

// Stricter than Usable: an empty text fails too. A text longer than the field is left out
// altogether, not cut to the width.
bool FitsField(const uint8_t* text, int32_t length, size_t width) {
  return text && length > 0 && static_cast<size_t>(length) <= width;
}

}  // namespace

// Sends everything between entering and leaving remote mode. Bits of the mode words mostly decide
// which commands go out, while the job's flags and the caller's options mostly supply their
// values. It is meant to run once per job: the record pointers are cleared at the end, so a second
// run would find no key texts and no raw commands.
void CommandWriter::JobStartCommands() {
  const JobKeyDesc* key = desc_.keyDesc;
  Put([](uint8_t* o) { return BuildEnterRemoteMode(o); });

  // Flag 23 holds back these texts here and the JE command in FinishJob, so the two ends of the
  // job agree.
  if (Mode3(2) && !Flags2(23)) PutKeyTexts(key);
  // The version is tested before ident3 is touched, so the field is not read from a record older
  // than version 4. Flag 23 does not suppress this field, unlike the two in PutKeyTexts.
  if (Mode3(18) && key && key->version >= 4 && FitsField(key->ident3, key->ident3Length, kIdent3Width)) {
    AppendTextCommand(output_, buffer_, TextCommand::kHd,
                      {4, 0, 0, key->ident3, static_cast<size_t>(key->ident3Length), kIdent3Width});
  }
  // With bit 11 or 12 set, MI is left to PutSnBlocksAndSettings, which sends the same two values
  // after the short SN.
  if (Mode3(15) && !Mode3(11) && !Mode3(12)) {
    Put([&](uint8_t* o) { return BuildRemoteMi(o, Low(mode_.value10002), Low(mode_.value20000)); });
  }
  if (!Mode1(15)) Put([](uint8_t* o) { return BuildRemotePm(o); });
  // The clock is read once, so all the fields of TI belong to the same moment.
  if (Mode1(2)) {
    common::LocalTime now = common::SystemClock().Now();
    LocalTimeFields time{now.year,        static_cast<uint8_t>(now.month),  static_cast<uint8_t>(now.day),
                         static_cast<uint8_t>(now.hour), static_cast<uint8_t>(now.minute),
                         static_cast<uint8_t>(now.second)};
    Put([&](uint8_t* o) { return BuildRemoteTi(o, time); });
  }
  if (Mode2(10)) {
    // The first match wins: flag 12 gives 1 even when flag 22 is set as well, and -1 means no DP
    // at all. After a 1 or 2, FinishJob sends DP 0 when flag 15 is set or the document has ended.
    int dp = Flags2(12) ? 1 : Flags2(22) ? 2 : (Mode3(11) || Mode3(12)) ? 0 : -1;
    if (dp >= 0) Put([&](uint8_t* o) { return BuildRemoteDp(o, Low(dp)); });
  }
  if (Mode2(15)) Put([&](uint8_t* o) { return BuildRemoteDn(o, static_cast<uint16_t>(desc_.copies), 0); });
  if (Mode2(6)) Put([](uint8_t* o) { return BuildRemotePn(o, 1); });
  if (Mode1(3)) Put([](uint8_t* o) { return BuildRemoteCb(o, 0); });
  // FinishJob answers under the same mode bit: a 1 here is followed by 0 at the job end, a 3 by 2.
  if (Mode2(3)) Put([&](uint8_t* o) { return BuildRemoteIr(o, continuous() ? 1 : 3); });
  if (Mode1(0)) PutSnBlocksAndSettings();

  // A list ends at type -1 or at its full size. The index is tested first, because a full list has
  // no end entry to stop at.
  for (int i = 0; i < kListEntries && mode_.us[i].type != -1; ++i) {
    const ListEntry entry = mode_.us[i];
    Put([&](uint8_t* o) { return BuildRemoteUs(o, Low(entry.type), Low(entry.value)); });
  }
  if (Mode1(4)) Put([&](uint8_t* o) { return BuildRemoteNs(o, desc_.mediaCode == 2 ? 1 : 0); });
  // Bit 14 of the first mode word only counts together with bit 5; alone it sends nothing. Bit 12
  // of the second word is enough for FP, but not for EX.
  if (Mode1(5) || Mode2(12)) {
    if (Mode1(5)) Put([&](uint8_t* o) { return BuildRemoteEx5(o, continuous() ? 1 : Flags2(26) ? 2 : 0); });
    if (Mode1(14) || Mode2(12)) {
      uint8_t a = 0, b = 0;
      // One word holds both FP bytes, the first in its high half: 0x1234 gives a = 0x12 and b =
      // 0x34. Without that word the pair is 176, 255 under flag 10 or 16, and otherwise 0, 0.
      if (!Missing(mode_.value12210and12211)) {
        a = Low(mode_.value12210and12211 >> 8);
        b = Low(mode_.value12210and12211);
      } else if (Flags2(10) || Flags2(16)) {
        a = 176;
        b = 255;
      }
      Put([&](uint8_t* o) { return BuildRemoteFp(o, a, b); });
    }
  }
  // The count limits how much of optionBytes is read. One outside the array drops the command
  // instead of shortening it.
  if (mode_.optionByteCount >= 1 && mode_.optionByteCount <= static_cast<int32_t>(sizeof mode_.optionBytes)) {
    Put([&](uint8_t* o) { return BuildRemoteEx26(o, mode_.optionBytes, Low(mode_.optionByteCount)); });
  }
  if (Mode2(8)) PutDrList();
  if (Mode1(15)) {
    // The fallback is the mode bit itself, sent as 0 or 1.
    uint8_t ik = mode_.value12102 != 0xFFFF ? Low(mode_.value12102) : Mode2(9);
    Put([&](uint8_t* o) { return BuildRemoteIk(o, ik); });
    if (Mode1(5)) {
      bool ex20 = Flags2(6) && !Flags2(10) && !Flags2(16);
      Put([&](uint8_t* o) { return BuildRemoteEx20(o, ex20 ? 1 : 0); });
      // AC is sent twice, first with 0, 1 or 2 and then with 64 or 65. Flag 5 takes precedence
      // over flag 6 in the first.
      Put([&](uint8_t* o) { return BuildRemoteAc(o, Flags2(5) ? 1 : Flags2(6) ? 2 : 0); });
      Put([&](uint8_t* o) { return BuildRemoteAc(o, Flags2(0) && Flags2(11) ? 65 : 64); });
    }
    const OptionalValue value3 = options_.Value3();
    // The caller's value wins over the table's, and 1 stands in when neither is given. The cap
    // keeps a large value from wrapping in the byte: 300 is sent as 255, not 44.
    int32_t ph = value3.present ? std::min(value3.value, 255) : Missing(mode_.value10003) ? 1 : mode_.value10003;
    Put([&](uint8_t* o) { return BuildRemotePh(o, Low(ph)); });
  }
  // Flag 3 acts differently in the two branches: here it suppresses PC, while in the branch below
  // PC is sent either way and carries the flag as 0 or 1.
  if (Mode1(8)) {
    if (!Flags2(3)) Put([](uint8_t* o) { return BuildRemotePc(o, 0); });
    Put([&](uint8_t* o) { return BuildRemoteMt(o, Low(Missing(mode_.value10004) ? 0 : mode_.value10004)); });
  } else if (Mode3(5)) {
    Put([&](uint8_t* o) { return BuildRemotePc(o, Flags2(3)); });
  }
  if (Mode1(8) || Mode1(15) || Mode3(5) || Mode3(9)) {
    // The print mode's own pair has priority; the job's media type is looked up only when the mode
    // names none.
    PaperCode pp = !Missing(mode_.mediaPairId) ? PaperCode{Low(mode_.mediaPairId), Low(mode_.mediaPairVariant)}
                                              : MediaPairOf(desc_.mediaType);
    Put([&](uint8_t* o) { return BuildRemotePp(o, pp.id, pp.variant); });
  }
  if (Mode3(4)) {
    int32_t ex23 = (desc_.option160 == 1 || desc_.option160 == 2) ? desc_.option160 : 0;
    Put([&](uint8_t* o) { return BuildRemoteEx23(o, Low(ex23)); });
  }
  if (Mode1(8) || Mode1(9)) {
    PaperCode paper = PaperCodeOf(desc_.paperSize);
    // The paper size is taken as the command's 16-bit words first and then
    // doubled or halved in them: a halved size never brings the bits above
    // 16 down into the word.
    uint16_t w = static_cast<uint16_t>(desc_.paperWidth), l = static_cast<uint16_t>(desc_.paperLength);
    // Brings dot counts at 180 and 720 dpi to 360 per inch; other resolutions pass unchanged.
    // Eight inches are 1440 dots at 180 dpi or 5760 at 720, and both become 2880. A width of 70000
    // at 720 dpi is first cut to 4464 and then halved to 2232.
    if (desc_.imageResX == 180) {
      w = static_cast<uint16_t>(w * 2);
      l = static_cast<uint16_t>(l * 2);
    } else if (desc_.imageResX == 720) {
      w = static_cast<uint16_t>(w / 2);
      l = static_cast<uint16_t>(l / 2);
    }
    Put([&](uint8_t* o) { return BuildRemoteMs(o, paper.id, paper.variant, w, l); });
  }
  if (Flags2(2) && desc_.copies > 1) Put([](uint8_t* o) { return BuildRemoteCs(o); });
  // For continuous jobs without mode bit 15. PutSnList reads the same adjustment record for its
  // type 0x84.
  if (!Mode1(15) && Flags2(0) && Flags2(5) && hasAdjust_ && adjust_.version == 1) {
    // A unit outside these four sends no CO. That includes 540 dpi, whose unit is 5760.
    int g = unit() == 360 ? 0 : unit() == 720 ? 1 : unit() == 1440 ? 2 : unit() == 2880 ? 3 : -1;
    int f = -1, e = -1;
    switch (adjust_.mode) {
      case 1: f = 1, e = 0; break;
      case 2: f = 0, e = 0; break;
      case 3: f = 1, e = 2; break;
      default: break;
    }
    // `e` needs no test, as the switch sets it together with `f`. The distances go out in output
    // lines: with a 360 dpi image and a unit of 720, a `first` of 100 is sent as 200.
    if (g >= 0 && f >= 0) {
      Put([&](uint8_t* o) { return BuildRemoteCo(o, 0, Low(f), Low(g), ScaleY(adjust_.first)); });
      Put([&](uint8_t* o) { return BuildRemoteCo(o, 0, Low(e), Low(g), ScaleY(adjust_.second)); });
    }
  }
  // The caller's raw commands go out as they are; a negative length has
  // nothing to send.
  const RawCommandBlock* raw = desc_.rawCommands;
  // Appended directly, not through Put, so the block's size is not bound by the command buffer. It
  // has to precede the exit command to be read in remote mode.
  if (raw && raw->bytes && raw->length > 0) output_.Append(raw->bytes, static_cast<uint32_t>(raw->length));
  Put([](uint8_t* o) { return BuildExitRemoteMode(o); });

  // The caller's records are not read after the job start.
  desc_.keyDesc = nullptr;
  desc_.rawCommands = nullptr;
}

// With no record at all, empty JS and JU commands are still sent. With a record, a text marked
// absent sends nothing, while one of length 0 sends an empty command.
void CommandWriter::PutKeyTexts(const JobKeyDesc* key) {
  if (!key) {
    AppendTextCommand(output_, buffer_, TextCommand::kJs, {0, 0, 2, nullptr, 0, 0});
    if (Mode1(15)) AppendTextCommand(output_, buffer_, TextCommand::kJu, {0, 0, 2, nullptr, 0, 0});
    return;
  }
  if (Usable(key->text2, key->text2Length)) {
    AppendTextCommand(output_, buffer_, TextCommand::kJs,
                      {0, 0, 2, key->text2, static_cast<size_t>(key->text2Length), 0});
  }
  // Unlike the other two texts, this one must not be empty, and a negative first parameter also
  // leaves it out.
  if (Mode3(13) && key->text3 && key->text3Length > 0 && key->text3Param1 >= 0) {
    AppendTextCommand(output_, buffer_, TextCommand::kJh,
                      {Low(key->text3Param1), static_cast<uint32_t>(key->text3Param2), 0, key->text3,
                       static_cast<size_t>(key->text3Length), 0});
  }
  if (Mode1(15) && Usable(key->text1, key->text1Length)) {
    AppendTextCommand(output_, buffer_, TextCommand::kJu,
                      {0, 0, 2, key->text1, static_cast<size_t>(key->text1Length), 0});
  }
  // These fields go out as HD 1 and 2. The third is HD 4, which JobStartCommands sends after this
  // method returns.
  if (Mode3(18)) {
    if (FitsField(key->ident1, key->ident1Length, kIdent1Width)) {
      AppendTextCommand(output_, buffer_, TextCommand::kHd,
                        {1, 0, 0, key->ident1, static_cast<size_t>(key->ident1Length), kIdent1Width});
    }
    if (FitsField(key->ident2, key->ident2Length, kIdent2Width)) {
      AppendTextCommand(output_, buffer_, TextCommand::kHd,
                        {2, 0, 0, key->ident2, static_cast<size_t>(key->ident2Length), kIdent2Width});
    }
  }
}

// The command takes six bytes more than the block and is built in the command buffer, so
// kParameterBlockBytes plus 6 must not exceed kCommandBufferSize.
void CommandWriter::PutParameterBlock(const uint8_t* block) {
  // The settings refuse a block length outside the block; bound it anyway.
  size_t length = std::min<size_t>(mode_.blockLength, kParameterBlockBytes);
  Put([&](uint8_t* o) { return BuildRemoteSnData(o, Low(mode_.blockMode), block, length); });
}

void CommandWriter::PutAfCommand() {
  if (Mode3(3)) {
    // The sums wrap at 256: 200 and 100 are sent as 44. Bit 3 takes precedence over bit 6, and
    // with neither set no AF is sent.
    uint8_t s = static_cast<uint8_t>(mode_.value24000 + mode_.value24003);
    Put([&](uint8_t* o) { return BuildRemoteAf6(o, s, mode_.value24001, mode_.value24002); });
  } else if (Mode3(6)) {
    uint8_t s = static_cast<uint8_t>(mode_.value24100 + mode_.value24104);
    uint8_t t = static_cast<uint8_t>(mode_.value24101 + mode_.value24105);
    Put([&](uint8_t* o) { return BuildRemoteAf7(o, s, t, mode_.value24102, mode_.value24103); });
  }
}

// There are three exclusive forms: parameter blocks under Mode2(14), the short SN with its
// settings under Mode3(11) or Mode3(12), and otherwise single settings. The SN list goes out in
// all three, after the first two but before the single settings.
void CommandWriter::PutSnBlocksAndSettings() {
  // US (0, x): the page layout of the job.
  const uint8_t layout = Flags2(16) ? 2 : Flags2(4) ? 1 : 0;
  if (Mode2(14)) {
    // A count of -1 selects the main block. Any other count sends that many alternate blocks, at
    // most two, and 0 sends none; AF is tried in each case.
    if (mode_.blockCount == -1) {
      PutParameterBlock(mode_.mainBlock);
    } else {
      for (int i = 0; i < mode_.blockCount && i < 2; ++i) PutParameterBlock(mode_.alternateBlocks[i]);
    }
    PutAfCommand();
  } else if (Mode3(11) || Mode3(12)) {
    if (Mode3(12) && Mode3(16) && !Missing(mode_.mediaPairId)) {
      Put([&](uint8_t* o) { return BuildRemotePp(o, Low(mode_.mediaPairId), Low(mode_.mediaPairVariant)); });
    }
    Put([](uint8_t* o) { return BuildRemoteSnShort(o); });
    // Bit 12 adds the block and AF; with bit 11 alone the settings follow the short SN directly.
    if (Mode3(12)) {
      PutParameterBlock(mode_.mainBlock);
      PutAfCommand();
    }
    Put([&](uint8_t* o) { return BuildRemoteMi(o, Low(mode_.value10002), Low(mode_.value20000)); });
    Put([&](uint8_t* o) { return BuildRemoteUs(o, 0, layout); });
    const OptionalValue value7 = options_.Value7();
    uint8_t us1 = value7.present ? Low(value7.value) : 0;
    Put([&](uint8_t* o) { return BuildRemoteUs(o, 1, us1); });
    // Mode bit 7 forces 1, then bit 8 forces 0; only when both are clear does flag 25 decide.
    bool us2 = Mode3(7) || (!Mode3(8) && Flags2(25));
    Put([&](uint8_t* o) { return BuildRemoteUs(o, 2, us2 ? 1 : 0); });
  }

  PutSnList();

  if (!Mode2(14) && !Mode3(11) && !Mode3(12)) {
    if (Mode2(11)) Put([&](uint8_t* o) { return BuildRemoteSn(o, 6, desc_.outputResX > 720 ? 1 : 0); });
    if (Mode2(10)) {
      // Flag 13 matters only together with flag 12; alone it gives 0.
      uint8_t v = Flags2(12) && Flags2(13) ? 2 : Flags2(12) ? 1 : 0;
      Put([&](uint8_t* o) { return BuildRemoteSn(o, 7, v); });
    }
    if (Mode2(12)) {
      // US can carry all three layouts, whereas SN 9 only tells whether flag 16 is set, so flag 4
      // has no effect there.
      if (Mode1(15)) {
        Put([&](uint8_t* o) { return BuildRemoteUs(o, 0, layout); });
      } else {
        Put([&](uint8_t* o) { return BuildRemoteSn(o, 9, Flags2(16)); });
      }
    }
  }
}

// Sends the table's SN entries in order, letting the caller's options replace or shift the values
// of certain types. An option that is absent or above its type's limit leaves the table value
// alone.
void CommandWriter::PutSnList() {
  const OptionalValue value1 = options_.Value1();
  const OptionalValue value4 = options_.Value4();
  const OptionalValue value7 = options_.Value7();
  const OptionalValue value8 = options_.Value8();
  const OptionalValue value10 = options_.Value10();
  for (int i = 0; i < kListEntries && mode_.sn[i].type != -1; ++i) {
    // The command carries a type byte and a value byte; the adjustments work
    // on the value byte, so a value above 255 in the table is its low byte.
    const uint8_t t = Low(mode_.sn[i].type);
    int32_t v = Low(mode_.sn[i].value);
    switch (t) {
      case 0x01:
        if (value7.present && value7.value <= 4) v = value7.value;
        break;
      case 0x05:
        if (value4.present) {
          // Scales the table value's distance from 1 by u percent. A value of 51 stays 51 at u =
          // 100, becomes 26 at 50 and 1 at 0. The inner limit of 100 keeps the result at 51 or
          // less.
          int32_t u = std::min(value4.value, 100);
          v = (std::min((v - 1) * u / 50, 100) + 2) / 2;
        }
        break;
      case 0x82:
        // With a table value of 0, an option of 0 gives 71, the middle of the range 1 to 141; an
        // option of -80 gives -9, which is raised to 1.
        if (value1.present) v = std::clamp(v + value1.value + 71, 1, 141);
        break;
      case 0x84:
        // The table value is never used for this type; adjustment mode 3 gives 0, as does a
        // missing record.
        v = 0;
        if (Flags2(5) && hasAdjust_ && adjust_.version == 1) v = adjust_.mode == 1 ? 1 : adjust_.mode == 2 ? 2 : 0;
        break;
      case 0x85:
        if (value8.present && value8.value <= 3) v = value8.value;
        break;
      case 0x89:
        if (value10.present && value10.value < 4) v = value10.value;
        break;
      default:
        break;
    }
    Put([&](uint8_t* o) { return BuildRemoteSn(o, t, Low(v)); });
  }
}

void CommandWriter::PutDrList() {
  const OptionalValue value2 = options_.Value2();
  const OptionalValue value6 = options_.Value6();
  const OptionalValue value9 = options_.Value9();
  for (int i = 0; i < kListEntries && mode_.dr[i].type != -1; ++i) {
    const uint8_t f = Low(mode_.dr[i].type);
    int32_t x = mode_.dr[i].value;
    // The option counts in hundreds on top of the table value: 3 with a table value of 5 gives
    // 305. Mode bit 15 decides whether type 0 or type 64 receives it.
    if (((f == 0 && !Mode1(15)) || (f == 64 && Mode1(15))) && value2.present) x = value2.value * 100 + x;
    if (f == 1 && value6.present) x += value6.value;
    if (f == 66 && value9.present) x += value9.value;
    // The sum is cut to 16 bits, so a negative one goes out as two's complement: -5 is sent as
    // 0xFFFB.
    Put([&](uint8_t* o) { return BuildRemoteDr(o, f, static_cast<uint16_t>(x)); });
  }
}

}  // namespace chromel
