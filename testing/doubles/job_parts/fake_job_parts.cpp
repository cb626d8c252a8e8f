/*
 * Stands in for the parts of a job, so a test can see each step and steer it. The factory methods
 * go through Enter, which keeps the job context, notes whether a null part is scripted and then
 * calls Hit. Operations on the built parts reach the same Hit through Tracked, so one log and one
 * script serve both. Each part keeps a reference to the FakeJobParts that made it and writes to
 * its log when destroyed, so that object must outlive its parts.
 */
#include "testing/doubles/job_parts/fake_job_parts.h"

#include <cstring>

#include "render/backend/core/job_error.h"
#include "render/backend/output/output_buffer.h"

namespace fakes {
namespace {

using chromel::PageEndState;
using chromel::PageStageKind;
using chromel::PageStageParams;

class FakeWriter : public chromel::PrintCommands, public Tracked {
 public:
  // The raster and the tagged writer are both this class and both log as "CommandWriter"; only the
  // factory entry before them tells which one was built.
  FakeWriter(FakeJobParts& fake, chromel::OutputBuffer* output) : Tracked(fake, "CommandWriter"), output_(output) {}
  void BeginJob() override {
    // Hit comes before Emit, so a scripted throw leaves nothing of this group in the output. The
    // method is void, so a scripted return code has no effect.
    Hit("BeginJob");
    Emit(chromel::OutputMarker::kJobStartBegin, "job start", chromel::OutputMarker::kJobStartEnd);
  }
  void BeginPage(int32_t pageStartBit) override {
    Hit("BeginPage", std::to_string(pageStartBit));
    Emit(chromel::OutputMarker::kPageStartBegin, "page start", chromel::OutputMarker::kPageStartEnd);
  }
  void FinishPage(const PageEndState& state) override {
    // With values 70, 2, 0 and 1 the entry reads "CommandWriter.FinishPage(70,2,0,1)".
    Hit("FinishPage", std::to_string(state.passPageValue) + "," + std::to_string(state.pageCounter) + "," +
                          std::to_string(state.gapFill) + "," + std::to_string(state.endOfDocument));
    Emit(chromel::OutputMarker::kPageEndBegin, "page end", chromel::OutputMarker::kPageEndEnd);
  }
  void FinishJob() override {
    Hit("FinishJob");
    Emit(chromel::OutputMarker::kJobEndBegin, "job end", chromel::OutputMarker::kJobEndEnd);
    // This goes to the buffer directly, so it repeats the test Emit makes: output_ may be null,
    // and writersEmit can silence the writer.
    if (output_ && fake_.writersEmit) output_->Flush();
  }
  void SetPassValues(int16_t value0, int16_t value1) override {
    Hit("SetPassValues", std::to_string(value0) + "," + std::to_string(value1));
  }

 private:
  void Emit(chromel::OutputMarker begin, const char* text, chromel::OutputMarker end) {
    // The call is already logged by now, so a writer without output still shows up in the log.
    if (!output_ || !fake_.writersEmit) return;
    output_->FlushWithMarker(begin);
    // The length leaves out the terminator: "job start" appends 9 bytes.
    output_->Append(text, static_cast<uint32_t>(std::strlen(text)));
    output_->FlushWithMarker(end);
  }
  // Taken from the job context and not owned, so the buffer must outlive the writer.
  chromel::OutputBuffer* output_;
};

class FakeWeave : public chromel::PassStage, public Tracked {
 public:
  explicit FakeWeave(FakeJobParts& fake) : Tracked(fake, "WeaveStageHolder") {}
  int32_t Open() override { return Hit("Open"); }
  int16_t GetValue(int32_t type) override {
    Hit("GetValue", std::to_string(type));
    // The answer comes from the fake's fields, not from a scripted code. Type 0 gives passValue0
    // and any other type passValue1, so by default type 5 gives 71.
    return type == 0 ? fake_.passValue0 : fake_.passValue1;
  }
  void ResetPage() override { Hit("ResetPage"); }
  int32_t FinishPage() override { return Hit("FinishPage"); }
  int32_t LinesWritten() const override {
    // Hit changes the log and the script and is not const. The cast is valid because
    // BuildPassStage creates the object as non-const.
    const_cast<FakeWeave*>(this)->Hit("LinesWritten");
    return fake_.linesWritten;
  }
  int32_t Close() override { return Hit("Close"); }
};

const char* KindName(PageStageKind kind) {
  switch (kind) {
    case PageStageKind::kBandHalftone:
      return "BandHalftone";
    case PageStageKind::kDoubleBufferHalftone:
      return "DoubleBufferHalftone";
    case PageStageKind::kCompressedImage:
      return "CompressedImage";
  }
  return "?";
}

class FakeStage : public chromel::PageStage, public Tracked {
 public:
  explicit FakeStage(FakeJobParts& fake) : Tracked(fake, "PageStage") {}
  // Use acceptPage to refuse a page: a scripted return code is dropped here, though a scripted
  // throw still gets out.
  bool AcceptPage(const PageStageParams&) override {
    Hit("AcceptPage");
    return fake_.acceptPage;
  }
  int32_t BeginPage() override { return Hit("BeginPage"); }
  int32_t WriteBand(const chromel::BandRect& clip, const chromel::BandBitmap&, const chromel::BandBitmap* extra,
                    const chromel::BandRect&, const chromel::BandOffset& offset) override {
    // A clip from 0 to 100 with an extra bitmap and border 2 logs
    // "PageStage.WriteBand(0,100,extra,b2)"; without the extra bitmap it is "(0,100,b2)".
    return Hit("WriteBand", std::to_string(clip.left) + "," + std::to_string(clip.right) + (extra ? ",extra" : "") +
                                ",b" + std::to_string(offset.border));
  }
  int32_t FlushBand(int32_t flag) override { return Hit("FlushBand", std::to_string(flag)); }
  int32_t FlushLines(int32_t flag) override { return Hit("FlushLines", std::to_string(flag)); }
  int32_t FinishPage() override { return Hit("FinishPage"); }
};

class FakeExtStage : public chromel::ExtensionStage, public Tracked {
 public:
  explicit FakeExtStage(FakeJobParts& fake) : Tracked(fake, "ExtModuleStage") {}
  int32_t Start() override { return Hit("Start"); }
  void End() override { Hit("End"); }
};

class FakeJpeg : public chromel::JpegPageOffset, public Tracked {
 public:
  explicit FakeJpeg(FakeJobParts& fake) : Tracked(fake, "JpegBandWriter") {}
  void AdvancePage() override { Hit("AdvancePage"); }
  void RetreatPage() override { Hit("RetreatPage"); }
};

}  // namespace

Tracked::Tracked(FakeJobParts& fake, std::string name) : fake_(fake), name_(std::move(name)) { ++fake_.live; }

// Writes to the log directly instead of through Hit, so no script can make a destructor throw. The
// entry has no operation, for example "~PageStage".
Tracked::~Tracked() {
  --fake_.live;
  fake_.log.push_back("~" + name_);
}

// The script key is built here: part "PageStage" and operation "FlushBand" look up
// "PageStage.FlushBand", whatever the detail is.
int32_t Tracked::Hit(const std::string& operation, const std::string& detail) {
  return fake_.Hit(name_ + "." + operation, detail);
}

int32_t FakeJobParts::Hit(const std::string& event, const std::string& detail) {
  // Logged before the script is applied, so a step that throws still leaves its entry.
  log.push_back(detail.empty() ? event : event + "(" + detail + ")");
  auto it = script.find(event);
  if (it == script.end() || it->second.times == 0) return 0;
  Action action = it->second;
  // A negative count is never lowered and so applies to every hit. Once() sets 1, which drops to 0
  // here, and later hits then return at the test above.
  if (it->second.times > 0) --it->second.times;
  switch (action.kind) {
    case Action::Kind::kThrowText:
      throw chromel::TextException(action.text);
    case Action::Kind::kThrowCode:
      throw chromel::CodeException(action.code);
    case Action::Kind::kReturnCode:
      return action.code;
    case Action::Kind::kNone:
    // The null itself is decided in Enter; here the action only uses up one of its counts.
    case Action::Kind::kReturnNull:
      break;
  }
  return 0;
}

// Only looks: the count is lowered by the Hit that follows.
bool FakeJobParts::WantsNull(const std::string& event) {
  auto it = script.find(event);
  return it != script.end() && it->second.kind == Action::Kind::kReturnNull && it->second.times != 0;
}

bool FakeJobParts::Enter(const std::string& event, const Context& job, const std::string& detail) {
  // Stored before Hit, so a test can inspect the context even when the step throws.
  lastContext = job;
  // Copies what the pointer in the context refers to. With a null pointer lastDesc keeps the
  // description from an earlier call.
  if (job.desc) lastDesc = *job.desc;
  // Must be read before Hit: a ReturnNull with one use left goes from 1 to 0 there and would no
  // longer be seen.
  const bool wantsNull = WantsNull(event);
  // The returned code is dropped, so for factory methods only throws and ReturnNull have an
  // effect.
  Hit(event, detail);
  return !wantsNull;
}

// Keeps log order. "PageStage." finds the calls on the stage but not "~PageStage", and an empty
// prefix returns the whole log.
std::vector<std::string> FakeJobParts::Entries(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& entry : log) {
    if (entry.compare(0, prefix.size(), prefix) == 0) found.push_back(entry);
  }
  return found;
}

std::unique_ptr<KeptPart> FakeJobParts::BindHalftone(const Context& job) {
  // A scripted null returns before a part exists, so live does not rise and no "~" entry follows.
  // The other factory methods work the same way.
  if (!Enter("BindHalftone", job)) return nullptr;
  return std::make_unique<KeptPart>(*this, "HalftoneBinding");
}

std::unique_ptr<KeptPart> FakeJobParts::OpenResourceModules(const Context& job) {
  if (!Enter("OpenResourceModules", job)) return nullptr;
  return std::make_unique<KeptPart>(*this, "ResourceModules");
}

std::unique_ptr<KeptPart> FakeJobParts::BuildSettings(const Context& job) {
  if (!Enter("BuildSettings", job)) return nullptr;
  return std::make_unique<KeptPart>(*this, "PrintModeSettings");
}

std::unique_ptr<KeptPart> FakeJobParts::BuildBandGeometry(const Context& job, bool allocateBuffer) {
  if (!Enter("BuildBandGeometry", job, allocateBuffer ? "buffer" : "no buffer")) return nullptr;
  return std::make_unique<KeptPart>(*this, "BandGeometry");
}

std::unique_ptr<KeptPart> FakeJobParts::BindPass(const Context& job) {
  if (!Enter("BindPass", job)) return nullptr;
  return std::make_unique<KeptPart>(*this, "PassBinding");
}

std::unique_ptr<chromel::PrintCommands> FakeJobParts::BuildRasterCommandWriter(const Context& job) {
  if (!Enter("BuildRasterCommandWriter", job)) return nullptr;
  return std::make_unique<FakeWriter>(*this, job.output);
}

std::unique_ptr<KeptPart> FakeJobParts::BindExtension(const Context& job, const chromel::JobExtDesc& ext) {
  // A null module name becomes an empty detail, which Hit logs without parentheses.
  if (!Enter("BindExtension", job, ext.moduleName ? ext.moduleName : "")) return nullptr;
  return std::make_unique<KeptPart>(*this, "ExtModuleBinding");
}

std::unique_ptr<chromel::PassStage> FakeJobParts::BuildPassStage(const Context& job) {
  if (!Enter("BuildWeaveStageHolder", job)) return nullptr;
  return std::make_unique<FakeWeave>(*this);
}

std::unique_ptr<chromel::ExtensionStage> FakeJobParts::BuildExtensionStage(const Context& job) {
  if (!Enter("BuildExtModuleStage", job)) return nullptr;
  return std::make_unique<FakeExtStage>(*this);
}

std::unique_ptr<KeptPart> FakeJobParts::BuildTaggedCommandSet(const Context& job) {
  if (!Enter("BuildTaggedCommandSet", job)) return nullptr;
  return std::make_unique<KeptPart>(*this, "TaggedCommandSet");
}

std::unique_ptr<chromel::JpegPageOffset> FakeJobParts::BuildJpegBandWriter(const Context& job) {
  if (!Enter("BuildJpegBandWriter", job)) return nullptr;
  return std::make_unique<FakeJpeg>(*this);
}

std::unique_ptr<chromel::PrintCommands> FakeJobParts::BuildTaggedCommandWriter(const Context& job) {
  if (!Enter("BuildTaggedCommandWriter", job,
             std::to_string(job.imageOriginX) + "," + std::to_string(job.imageOriginY))) {
    return nullptr;
  }
  return std::make_unique<FakeWriter>(*this, job.output);
}

std::unique_ptr<PageStageParams> FakeJobParts::BuildPageStageParams(const Context& job,
                                                                    const chromel::PageDesc& page) {
  if (!Enter("BuildPageStageParams", job, "intent " + std::to_string(page.intent))) return nullptr;
  // make_unique value-initialises the struct, so only gapFill is set on top of its defaults.
  auto params = std::make_unique<PageStageParams>();
  params->gapFill = gapFill ? 1 : 0;
  return params;
}

std::unique_ptr<chromel::PageStage> FakeJobParts::CreatePageStage(const Context& job, PageStageKind kind,
                                                         const PageStageParams&) {
  // The kind shows only in the log, as in "CreatePageStage(BandHalftone)"; each kind gets the same
  // FakeStage.
  if (!Enter("CreatePageStage", job, KindName(kind))) return nullptr;
  return std::make_unique<FakeStage>(*this);
}

}  // namespace fakes
