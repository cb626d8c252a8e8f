/*
 * Forwards the calls of the two pass interfaces to the one output stage it owns, and hands results
 * and failure codes back unchanged.
 */
#include "render/backend/raster/weave_stage_holder.h"

namespace chromel {

WeaveStageHolder::WeaveStageHolder(const WeaveStageParams& params)
    : stage_(std::make_unique<WeaveOutputStage>(params)) {}

// Destroying a stage that is still open ends its page and state, which can still produce output,
// so the output buffer must outlive the holder.
WeaveStageHolder::~WeaveStageHolder() = default;

int32_t WeaveStageHolder::WriteLines(int32_t count, int32_t firstLine) { return stage_->WriteLines(count, firstLine); }
int32_t WeaveStageHolder::SkipLines(int32_t count, int32_t firstLine) { return stage_->SkipLines(count, firstLine); }
int32_t WeaveStageHolder::Open() { return stage_->Open(); }
int16_t WeaveStageHolder::GetValue(int32_t type) { return stage_->GetValue(type); }
void WeaveStageHolder::ResetPage() { stage_->ResetPage(); }
int32_t WeaveStageHolder::FinishPage() { return stage_->FinishPage(); }
int32_t WeaveStageHolder::LinesWritten() const { return stage_->linesWritten(); }
int32_t WeaveStageHolder::Close() { return stage_->Close(); }

}  // namespace chromel
