/*
 * Writes the start of a tagged job and the end of its pages, taking the tagged commands from the
 * shared command set. BeginJob sends the resets and job start commands, but only patches "qlty"
 * and "make", whose bytes are not sent here. FinishPage then ends a page with "endp" or the
 * document with "term". Patched values stay in the set, so each page end sets its 'E' field again
 * before sending.
 */
#include "render/backend/tagged/tagged_command_writer.h"

#include "render/backend/commands/escape_commands.h"
#include "render/backend/commands/remote_commands.h"
#include "render/backend/core/job_error.h"

namespace chromel {
namespace {

constexpr int kLeadInBytes = 16384;
constexpr uint8_t kLeadInByte = 0x11;
constexpr uint8_t kDocumentEndAc = 0x41;

}  // namespace

TaggedCommandWriter::TaggedCommandWriter(const JobDesc& desc, const PrintModeValues& values, const JobOptions& options, OutputBuffer& output,
                                         TaggedCommandSet& set, JpegBandWriter& bands)
    : CommandWriter(desc, values, options, output), set_(set), bands_(bands) {}

void TaggedCommandWriter::PutTagged(TaggedCommandId id) {
  output_.Append(set_.Bytes(id), TaggedCommandSet::Length(id));
}

void TaggedCommandWriter::BeginJob() {
  if (!Mode1(7)) output_.FlushWithMarker(OutputMarker::kJobStartBegin);
  if (Mode1(15) && Mode3(1) && !Flags2(23)) {
    for (int i = 0; i < kLeadInBytes; ++i) output_.Append(&kLeadInByte, 1);
  }
  if (Mode2(2)) Put([](uint8_t* o) { return BuildExitPacketModeSequence(o); });
  Put([](uint8_t* o) { return BuildEscAt(o); });
  Put([](uint8_t* o) { return BuildEscAt(o); });
  if (!Mode1(10)) JobStartCommands();

  // Colour mode 0 gives 'B' the value 1 whatever flag 7 says; in other modes the flag chooses
  // between 2 and 0.
  set_.SetQltyB(desc_.colourMode == 0 ? 1 : Flags1(7) ? 2 : 0);
  set_.SetQltyD(Flags1(2) ? 0 : 1);
  set_.SetQltyW(static_cast<uint8_t>(mode_.escParenISecond));
  set_.SetQltyZ(static_cast<uint8_t>(mode_.value11000));
  // Replaces the paper and image lengths the set was built with, so this must come after its
  // construction and before "make" is sent.
  if (continuous()) {
    // The roll has no page length.
    set_.SetMakeN(kAllOnes);
    set_.SetMakeH(kAllOnes);
  }
  Put([](uint8_t* o) { return BuildEscAt(o); });
  Put([](uint8_t* o) { return BuildP3Command(o); });
  if (!Mode1(7)) output_.FlushWithMarker(OutputMarker::kJobStartEnd);
}

void TaggedCommandWriter::FinishPage(const PageEndState& state) {
  StorePageEnd(state);
  if (endOfDocument_) {
    FinishDocument();
  } else {
    FinishNormalPage();
  }
}

// Held-back rows go out first, ahead of the page-end marker and "endp", so they still belong to
// this page. In a continuous job 'E' is 0 in each case; otherwise it is 1 unless flag 11 is set.
void TaggedCommandWriter::FinishNormalPage() {
  // Image bytes that never reach the printer are a failed page, not a
  // finished one.
  if (!bands_.FlushPending()) ThrowText(kSpoolerException);
  output_.FlushWithMarker(OutputMarker::kPageEndBegin);
  if (continuous()) {
    // Only the job end closes a continuous page.
    if (!Flags2(11) && !gapFill_ && !bands_.PadPageEnd()) ThrowText(kSpoolerException);
    set_.SetEndpE(0);
  } else {
    set_.SetEndpE(Flags2(11) ? 0 : 1);
  }
  PutTagged(TaggedCommandId::kEndp);
  output_.FlushWithMarker(OutputMarker::kPageEndEnd);
}

// The document ends here: no "endp", and rows still held back stay unsent.
void TaggedCommandWriter::FinishDocument() {
  output_.FlushWithMarker(OutputMarker::kPageEndBegin);
  // The template starts 'E' at 1, so the 0 has to be patched in before the command is sent.
  set_.SetTermE(0);
  PutTagged(TaggedCommandId::kTerm);
  Put([](uint8_t* o) { return BuildEscAt(o); });
  Put([](uint8_t* o) { return BuildEnterRemoteMode(o); });
  // Must stay between entering and leaving remote mode, as it is a remote-mode command.
  Put([](uint8_t* o) { return BuildRemoteAc(o, kDocumentEndAc); });
  Put([](uint8_t* o) { return BuildExitRemoteMode(o); });
  Put([](uint8_t* o) { return BuildFormFeed(o); });
  output_.FlushWithMarker(OutputMarker::kPageEndEnd);
}

}  // namespace chromel
