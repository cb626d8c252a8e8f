/*
 * Forwards the interface's three steps to the free functions of the same names; the dithra::
 * prefix is needed, as an unqualified name would find the member itself.
 */
#include "render/halftone/icc/icc_profile_readers.h"

#include "render/halftone/icc/apply_icc_table.h"
#include "render/halftone/icc/icc_grid_nodes.h"
#include "render/halftone/icc/icc_profile_reader.h"

namespace dithra {

uint32_t IccProfileReaders::ReadIccProfile(LutSeparation& s, const uint8_t* profile, size_t size) {
  return dithra::ReadIccProfile(&s, profile, size);
}
uint32_t IccProfileReaders::ApplyIccTable(LutSeparation& s) { return dithra::ApplyIccTable(&s); }
uint32_t IccProfileReaders::UseIccGridNodes(LutSeparation& s) { return dithra::UseIccGridNodes(&s); }

}  // namespace dithra
