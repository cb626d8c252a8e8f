// The commands of one plane of a pass: colour selection, the raster header
// in its two forms, and the raster rows. Each returns 1 when sent; failures
// set pageState 7 unless said otherwise.
#pragma once

#include <cstdint>

namespace weftrun {

struct FvState;

// ESC ( r with the plane's pair when extendedColour is set, else ESC r with
// its code (colour format 2 takes the code of the next plane). Fails while
// the extended raster form is in use and for planes the tables do not name.
int32_t EmitColourSelect(FvState& state, int32_t planeIndex);

// ESC . : 0 with the page state unchanged above 255 rows.
int32_t EmitRasterHeaderDot(FvState& state, int32_t rowBytes, int32_t verticalStep, int32_t rowCount,
                            int32_t compression);
// ESC i with the colour code of the plane and the current group's row count.
int32_t EmitRasterHeaderI(FvState& state, int32_t rowBytes, int32_t planeIndex, int32_t compression);
// ESC i in the extended raster form, else ESC .
int32_t EmitRasterHeader(FvState& state, int32_t rowBytes, int32_t verticalStep, int32_t rowCount,
                         int32_t planeIndex, int32_t compression);
// One row as it stands (lent, not copied); rows above 65535 bytes fail.
int32_t EmitRasterData(FvState& state, const uint8_t* data, int32_t length);

}  // namespace weftrun
