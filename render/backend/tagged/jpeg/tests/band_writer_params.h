// The parameters the band writer passes for its colour images (3-byte and
// 4-byte pixels) and its grey ones, as the tests of the header and of the
// encoder use them.
#pragma once

#include "render/backend/tagged/jpeg/jpeg_params.h"

namespace chromel::jpeg_test {

inline const JpegParams kColour = BandWriterJpegParams(1, 0);
inline const JpegParams kColour4 = BandWriterJpegParams(0, 2);
inline const JpegParams kGrey = BandWriterJpegParams(2, 0);

}  // namespace chromel::jpeg_test
