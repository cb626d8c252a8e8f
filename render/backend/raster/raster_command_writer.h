// The command writer of the raster path: the job-start block with the unit,
// page format and print-mode commands, the page end with its feeds and
// copies, and the job end.
#pragma once

#include "render/backend/commands/command_writer.h"

namespace chromel {

class RasterCommandWriter : public CommandWriter {
 public:
  // Copies the description and the print-mode values; throws "Illegal
  // Parameter Exception" for a resolution that is not above 0 and, with the
  // long forms (mode word 1 bit 11), for a unit base above 65535.
  RasterCommandWriter(const JobDesc& desc, const PrintModeValues& values, const JobOptions& options,
                      OutputBuffer& output);

  void BeginJob() override;
  void FinishPage(const PageEndState& state) override;

 private:
  void PutUnit();
  void PutPageFormat();
  void PutPageLength(int64_t length);
  void PutPageFormatPair(int64_t top, int64_t bottom, bool longForm);
  void PutColourCommand();
  void PutCopies();
  int32_t LeadOf(const int32_t (&leads)[5]) const;

  // The horizontal base of the long unit command (long forms only).
  uint16_t horizontalBase_ = 0;
};

}  // namespace chromel
