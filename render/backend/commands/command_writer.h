// The printer commands around the image: the job-start block with its
// remote-mode settings, the page start, the job-end commands, and (in the
// writers of each path) the page-end commands. Every command is built by its template
// builder and appended to the job's OutputBuffer; the buffer's exceptions
// ("Spooler Exception" on a write failure) leave every operation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/backend/commands/command_buffer.h"
#include "render/backend/core/print_commands.h"
#include "render/backend/output/output_buffer.h"
#include "render/backend/records/job_records.h"
#include "render/backend/settings/job_options.h"
#include "render/backend/settings/print_mode_values.h"

namespace chromel {

class CommandWriter : public PrintCommands {
 public:
  CommandWriter(const CommandWriter&) = delete;
  CommandWriter& operator=(const CommandWriter&) = delete;
  ~CommandWriter() override = default;

  // Shared by both paths: the colour command when the printer takes it per
  // page, and the page-start mark.
  void BeginPage(int32_t pageStartBit) override;
  void SetPassValues(int16_t value0, int16_t value1) override;
  // The job-end block, the same on both paths.
  void FinishJob() override;

  // The remote-mode block of the job start; called by both writers' BeginJob,
  // while the job start's records are still the caller's.
  void JobStartCommands();

  // Output lines (or dots) of a length in image lines (dots).
  int32_t ScaleY(int64_t length) const { return static_cast<int32_t>(length * scaleY10_ / 10); }
  int32_t ScaleX(int64_t length) const { return static_cast<int32_t>(length * scaleX10_ / 10); }
  int32_t unit() const { return unit_; }
  int32_t scaleY10() const { return scaleY10_; }
  int32_t scaleX10() const { return scaleX10_; }

 protected:
  // Copies the description, the print-mode values and the caller's optional
  // values (the settings' copies). Throws "Illegal Parameter Exception" for a
  // resolution that is not above 0: every length the writers send is
  // divided by one.
  CommandWriter(const JobDesc& desc, const PrintModeValues& values, const JobOptions& options, OutputBuffer& output);

  bool Mode1(int bit) const { return (mode_.modeWord1 >> bit) & 1; }
  bool Mode2(int bit) const { return (mode_.modeWord2 >> bit) & 1; }
  bool Mode3(int bit) const { return (static_cast<uint32_t>(mode_.modeWord3) >> bit) & 1; }
  // The print mode gave no value: -1 (0xFFFF in its unsigned words).
  static bool Missing(int32_t value) { return value == -1; }
  bool Flags1(int bit) const { return (desc_.flags1 >> bit) & 1; }
  bool Flags2(int bit) const { return (desc_.flags2 >> bit) & 1; }
  bool continuous() const { return Flags2(0); }

  // Appends the command a builder wrote into the command buffer.
  template <typename Build>
  void Put(Build build) {
    uint16_t length = build(buffer_.data());
    output_.Append(buffer_.data(), length);
  }
  void PutZeros(size_t count);
  void PutLineFeeds();
  void PutCatchUpFeeds();
  void StorePageEnd(const PageEndState& state);

  JobDesc desc_;
  PrintModeValues mode_;
  JobOptions options_;
  // Copies of the sub-records the commands read; `has*` false when absent.
  bool hasArea_ = false;
  JobAreaDesc area_{};
  bool hasAdjust_ = false;
  JobAdjustDesc adjust_{};

  int32_t endOfDocument_ = 0;
  int32_t pageCounter_ = 0;
  int32_t passPageValue_ = 0;
  int32_t gapFill_ = 0;
  CommandBuffer buffer_{};
  int16_t passValue0_ = -1;
  int16_t passValue1_ = -1;
  OutputBuffer& output_;

 private:
  void PutKeyTexts(const JobKeyDesc* key);
  void PutSnBlocksAndSettings();
  void PutSnList();
  void PutAfCommand();
  void PutDrList();
  void PutParameterBlock(const uint8_t* block);

  int32_t unit_ = 0;
  int32_t scaleY10_ = 0;
  int32_t scaleX10_ = 0;
};

}  // namespace chromel
