#include "render/halftone/separation/pending_readers.h"

#include "render/halftone/support/result_codes.h"

namespace dithra {

uint32_t PendingIccProfile::ReadIccProfile(LutSeparation&, const uint8_t*, size_t) { return kBadData; }
uint32_t PendingIccProfile::ApplyIccTable(LutSeparation&) { return kBadData; }
uint32_t PendingIccProfile::UseIccGridNodes(LutSeparation&) { return kBadData; }

}  // namespace dithra
