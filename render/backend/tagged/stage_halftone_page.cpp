/*
 * Presents the shared halftone stage as a page object for the tagged path and translates page
 * parameters into compressed-stage settings. The private Instance derives from the shared stage
 * and fills its line hooks with empty bodies; the outer class forwards page calls to it and passes
 * its handle to the table function.
 */
#include "render/backend/tagged/stage_halftone_page.h"

#include "render/backend/geometry/band_geometry.h"

namespace chromel {

// The shared part alone: the tagged path never turns bands into lines.
class StageHalftonePage::Instance : public HalftoneStage {
 public:
  explicit Instance(const HalftonePageParams& params) : HalftoneStage(params, false) {}

 protected:
  void Clip(const BandRect&, const BandRect&) override {}
  int32_t ProcessLines(const BandRect&) override { return 0; }
  int32_t LineCount(const BandRect&) const override { return 0; }
  int32_t FirstLine(const BandRect&) const override { return 0; }
  int32_t SkipToBand(const BandRect&) override { return 0; }
  void MirrorBand(BandRect&, const BandRect&) override {}
};

// If the halftone set-up throws, construction ends there and this class's destructor does not run.
StageHalftonePage::StageHalftonePage(const HalftonePageParams& params, TableEntry tables)
    : instance_(std::make_unique<Instance>(params)), tables_(std::move(tables)) {}

// Defined here because unique_ptr needs the complete Instance type to delete it.
StageHalftonePage::~StageHalftonePage() = default;

const void* StageHalftonePage::TableBlock(uint32_t* size) {
  *size = 0;
  // The size is already zero, so a null result for lack of a table function comes with a matching
  // size.
  if (!tables_) return nullptr;
  return tables_(instance_->handle(), size);
}

bool StageHalftonePage::AcceptPage(const parts::PageStageParams& params) { return instance_->AcceptPage(params); }

int32_t StageHalftonePage::FinishPage() { return instance_->FinishPage(); }

uint64_t StageHalftonePage::handle() const { return instance_->handle(); }

CompressedStageSettings CompressedSettingsFrom(const HalftonePageParams& params) {
  CompressedStageSettings s;
  s.colourType = params.colourType;
  s.colourMode = params.colourMode;
  s.pageWidth = params.imageWidth;
  s.pageHeight = params.imageLength;
  s.mirror = params.mirror != 0;
  s.flip = params.reverseLines != 0;
  // Without a geometry, lineWidth and evenFirstColumn keep the defaults of the settings struct.
  if (params.geometry) {
    s.lineWidth = params.geometry->width();
    s.evenFirstColumn = params.geometry->ratioCode() == -1;
  }
  s.gapFill = params.gapFill != 0;
  // 0xFFFF is turned into -1, while another value such as 300 passes through as it is.
  s.value12000 = params.value12000 == 0xFFFF ? -1 : params.value12000;
  s.value11030 = params.value11030;
  s.halftoneMode = params.page.halftoneMode;
  s.rotate = params.page.rotate;
  s.imageResX = params.imageResX;
  s.imageResY = params.imageResY;
  return s;
}

}  // namespace chromel
