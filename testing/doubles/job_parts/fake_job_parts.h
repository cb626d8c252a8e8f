// In-process stand-ins for the parts of a job: every call and every
// destruction goes into one log, in order, and any step can be scripted to
// throw a text, throw an integer, return a code or (for a factory method)
// return no part.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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

class FakeJobParts : public chromel::parts::JobParts {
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
  chromel::parts::JobContext lastContext;
  // A copy of the description that context pointed at.
  chromel::JobDesc lastDesc{};

  // Logs `event` (with `detail` appended) and applies its script: throws,
  // or returns the scripted code (0 when none).
  int32_t Hit(const std::string& event, const std::string& detail = "");
  bool WantsNull(const std::string& event);
  // The log entries that start with `prefix`.
  std::vector<std::string> Entries(const std::string& prefix) const;

  std::unique_ptr<chromel::parts::HalftoneBinding> BindHalftone(const chromel::parts::JobContext& job) override;
  std::unique_ptr<chromel::parts::ResourceModules> OpenResourceModules(const chromel::parts::JobContext& job) override;
  std::unique_ptr<chromel::parts::PrintModeSettings> BuildSettings(const chromel::parts::JobContext& job) override;
  std::unique_ptr<chromel::parts::BandGeometry> BuildBandGeometry(const chromel::parts::JobContext& job,
                                                                  bool allocateBuffer) override;
  std::unique_ptr<chromel::parts::PassBinding> BindPass(const chromel::parts::JobContext& job) override;
  std::unique_ptr<chromel::parts::CommandWriter> BuildRasterCommandWriter(
      const chromel::parts::JobContext& job) override;
  std::unique_ptr<chromel::parts::ExtModuleBinding> BindExtension(const chromel::parts::JobContext& job,
                                                                  const chromel::JobExtDesc& ext) override;
  std::unique_ptr<chromel::parts::WeaveStageHolder> BuildWeaveStageHolder(
      const chromel::parts::JobContext& job) override;
  std::unique_ptr<chromel::parts::ExtModuleStage> BuildExtModuleStage(const chromel::parts::JobContext& job) override;
  std::unique_ptr<chromel::parts::TaggedCommandSet> BuildTaggedCommandSet(
      const chromel::parts::JobContext& job) override;
  std::unique_ptr<chromel::parts::JpegBandWriter> BuildJpegBandWriter(const chromel::parts::JobContext& job) override;
  std::unique_ptr<chromel::parts::CommandWriter> BuildTaggedCommandWriter(const chromel::parts::JobContext& job,
                                                                          int32_t originX, int32_t originY) override;
  std::unique_ptr<chromel::parts::PageStageParams> BuildPageStageParams(const chromel::parts::JobContext& job,
                                                                        const chromel::PageDesc& page) override;
  std::unique_ptr<chromel::parts::PageStage> CreatePageStage(const chromel::parts::JobContext& job,
                                                             chromel::parts::PageStageKind kind,
                                                             const chromel::parts::PageStageParams& params) override;

 private:
  bool Enter(const std::string& event, const chromel::parts::JobContext& job, const std::string& detail = "");
};

}  // namespace fakes
