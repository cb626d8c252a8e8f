// In-process stand-ins for the parts of a job: every call and every
// destruction goes into one log, in order, and any step can be scripted to
// throw a text, throw an integer, return a code or (for a factory method)
// return no part.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/backend/core/pass_stage.h"
#include "render/backend/core/jpeg_page_offset.h"
#include "render/backend/job/job_parts.h"

namespace fakes {

struct Action {
  enum class Kind { kNone, kThrowText, kThrowCode, kReturnCode, kReturnNull };
  Kind kind = Kind::kNone;
  int32_t code = 0;          // kThrowCode, kReturnCode
  const char* text = nullptr;  // kThrowText
  int times = -1;            // how many hits it applies to; -1 every hit

  static Action ThrowText(const char* text) { return {Kind::kThrowText, 0, text}; }
  static Action ThrowCode(int32_t code) { return {Kind::kThrowCode, code}; }
  static Action Return(int32_t code) { return {Kind::kReturnCode, code}; }
  static Action ReturnNull() { return {Kind::kReturnNull}; }
  Action Once() const {
    Action once = *this;
    once.times = 1;
    return once;
  }
};

class FakeJobParts;

// Counts itself alive in the fake and logs its destruction.
class Tracked {
 public:
  Tracked(FakeJobParts& fake, std::string name);
  ~Tracked();
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;

 protected:
  int32_t Hit(const std::string& operation, const std::string& detail = "");
  FakeJobParts& fake_;

 private:
  std::string name_;
};

// A part the job only keeps: it has nothing to do but be released.
class KeptPart : public Tracked {
 public:
  using Tracked::Tracked;
};

struct FakeKinds {
  using Halftone = KeptPart;
  using Modules = KeptPart;
  using Settings = KeptPart;
  using Geometry = KeptPart;
  using Pass = KeptPart;
  using Extension = KeptPart;
  using TaggedSet = KeptPart;
  using PassStage = chromel::PassStage;
  using JpegWriter = chromel::JpegPageOffset;
};

class FakeJobParts : public chromel::JobParts<FakeKinds> {
 public:
  // Event names: the factory method's name ("BindHalftone", ...) or
  // "<Part>.<Operation>" ("CommandWriter.BeginJob", "PageStage.WriteBand").
  std::map<std::string, Action> script;
  std::vector<std::string> log;
  int live = 0;  // fake parts alive now

  bool acceptPage = true;
  bool gapFill = false;
  int16_t passValue0 = 70;
  int16_t passValue1 = 71;
  int32_t linesWritten = 123;
  // The command writers write a small group inside each marker pair, as
  // the real ones do, so framing and write failures can be seen.
  bool writersEmit = true;

  // What the last job context seen by a factory method held.
  Context lastContext;
  // A copy of the description that context pointed at.
  chromel::JobDesc lastDesc{};

  // Logs `event` (with `detail` appended) and applies its script: throws,
  // or returns the scripted code (0 when none).
  int32_t Hit(const std::string& event, const std::string& detail = "");
  bool WantsNull(const std::string& event);
  // The log entries that start with `prefix`.
  std::vector<std::string> Entries(const std::string& prefix) const;

  std::unique_ptr<KeptPart> BindHalftone(const Context& job) override;
  std::unique_ptr<KeptPart> OpenResourceModules(const Context& job) override;
  std::unique_ptr<KeptPart> BuildSettings(const Context& job) override;
  std::unique_ptr<KeptPart> BuildBandGeometry(const Context& job, bool allocateBuffer) override;
  std::unique_ptr<chromel::PageStageParams> BuildPageStageParams(const Context& job,
                                                                 const chromel::PageDesc& page) override;
  std::unique_ptr<chromel::PageStage> CreatePageStage(const Context& job, chromel::PageStageKind kind,
                                                      const chromel::PageStageParams& params) override;

  std::unique_ptr<KeptPart> BindPass(const Context& job) override;
  std::unique_ptr<chromel::PrintCommands> BuildRasterCommandWriter(const Context& job) override;
  std::unique_ptr<KeptPart> BindExtension(const Context& job, const chromel::JobExtDesc& ext) override;
  // Logged as "BuildWeaveStageHolder"; the stage as "WeaveStageHolder".
  std::unique_ptr<chromel::PassStage> BuildPassStage(const Context& job) override;
  // Logged as "BuildExtModuleStage"; the stage as "ExtModuleStage".
  std::unique_ptr<chromel::ExtensionStage> BuildExtensionStage(const Context& job) override;

  std::unique_ptr<KeptPart> BuildTaggedCommandSet(const Context& job) override;
  std::unique_ptr<chromel::JpegPageOffset> BuildJpegBandWriter(const Context& job) override;
  // Logged with the image origin it is built with: "BuildTaggedCommandWriter(x,y)".
  std::unique_ptr<chromel::PrintCommands> BuildTaggedCommandWriter(const Context& job) override;

 private:
  bool Enter(const std::string& event, const Context& job, const std::string& detail = "");
};

}  // namespace fakes
