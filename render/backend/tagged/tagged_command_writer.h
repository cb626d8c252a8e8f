// The command writer of the tagged path: the job start (reset, the
// remote-mode block, the quality fields of "qlty"), the page end ("endp", or
// "term" and the remote-mode end of a document) and the job end.
//
// Continuous-page mode is read from the writer's own copy of the job
// description: the job clears its own continuous flag before the page end
// that closes the last continuous page, and that page end must still know
// it is ending a continuous page.
#pragma once

#include "render/backend/commands/command_writer.h"
#include "render/backend/tagged/jpeg_band_writer.h"
#include "render/backend/tagged/tagged_command_set.h"

namespace chromel {

class TaggedCommandWriter : public CommandWriter {
 public:
  // Neither the set nor the band writer is owned.
  TaggedCommandWriter(const JobDesc& desc, const PrintModeValues& values, const JobOptions& options, OutputBuffer& output,
                      TaggedCommandSet& set, JpegBandWriter& bands);

  void BeginJob() override;
  // Throws "Spooler Exception" when the held-back rows or the white end of a
  // continuous page cannot be written.
  void FinishPage(const PageEndState& state) override;

 private:
  void PutTagged(TaggedCommandId id);
  void FinishNormalPage();
  void FinishDocument();

  TaggedCommandSet& set_;
  JpegBandWriter& bands_;
};

}  // namespace chromel
