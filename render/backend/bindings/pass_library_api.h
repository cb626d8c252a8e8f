// The pass library as the back end sees it: its records, entry-point types
// and ordinals are the library's own interface header, named here in the
// back end's namespace.
#pragma once

#include "render/backend/records/callback_convention.h"
#include "render/passes/api/pass_library_api.h"

namespace chromel {

using weftrun::FvBand;
using weftrun::FvEndFn;
using weftrun::FvEnv;
using weftrun::FvExtra;
using weftrun::FvGetValueFn;
using weftrun::FvInit2Fn;
using weftrun::FvInitFn;
using weftrun::FvLines;
using weftrun::FvMemInfo;
using weftrun::FvMemSizeFn;
using weftrun::FvOutputProc;
using weftrun::FvSetOptionFn;
using weftrun::FvState;
using weftrun::FvUniKoltFn;
using weftrun::FvWrite2Fn;
using weftrun::FvWriteFn;
using weftrun::kPassOrdinalEnd;
using weftrun::kPassOrdinalGetValue;
using weftrun::kPassOrdinalInit;
using weftrun::kPassOrdinalInit2;
using weftrun::kPassOrdinalMemSize;
using weftrun::kPassOrdinalSetOption;
using weftrun::kPassOrdinalUniKolt;
using weftrun::kPassOrdinalWrite;
using weftrun::kPassOrdinalWrite2;

}  // namespace chromel
