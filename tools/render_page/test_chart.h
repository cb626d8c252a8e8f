// The built-in test chart, rendered when no image is given: colour bars, a
// grey ramp, and fine lines and small lettering that show whether thin
// strokes survive the halftone and the pass planner.
#pragma once

#include "tools/render_page/page_image.h"

namespace render_page {

constexpr int32_t kChartWidth = 480;
constexpr int32_t kChartHeight = 360;

// An RGB image of kChartWidth x kChartHeight:
//   lines   0..119  eight bars of 60 columns: white, yellow, cyan, green,
//                   magenta, red, blue, black;
//   lines 120..199  a grey ramp from black (left) to white (right);
//   lines 200..359  on white: 1-pixel horizontal lines every second line
//                   (columns 0..159), 1-pixel vertical lines every second
//                   column (160..319), and lines of capitals and digits in
//                   a 5 x 7 dot font, one pixel per dot (320..479).
PageImage TestChart();

}  // namespace render_page
