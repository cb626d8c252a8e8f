// Included by every lane operations header (ops_*.h) as it
// names its namespace: the headers built once per lane operations (these
// and the first engine's stages, render/halftone/engine1/kernels/lanes)
// start a new build, so that one file may build them for two sets of lane
// operations, one after the other (lanes_avx512.cpp: eight lanes and
// sixteen). No include guard: each inclusion resets.
#undef DITHRA_LANE_STAGE_BUILT
#undef DITHRA_MODE0_LANES_BUILT
#undef DITHRA_MODE1_LANES_BUILT
#undef DITHRA_MASKS_AS_VALUES_BUILT
#undef DITHRA_MASK_REGISTERS_BUILT
