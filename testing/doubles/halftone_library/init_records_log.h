// The halftone stand-in's log of what NvhtInit received: every field of the
// init record, the configuration, each separation and each parameter list,
// one line each, so that a test compares them exactly. Line formats (N is
// the NvhtInit call of this load; words in hex are the 32-bit little-endian
// words of a byte range; lists are comma-separated):
//
//   halftone-init call=N InitParams dualFlag=D sep1=set|null sepFlag1=I
//       sep2=set|null sepFlag2=I config=set|null reserved1=0xH reserved2=0xH
//       resourceModule=0xH
//   halftone-init call=N HtConfig mode=U modeOption=U colourType=U inkSet=U
//       resX=U resY=U outBits=U interleaveCode=I dualOutput=U maxWidth=U
//       words40=W,W,W,W extra56=U words60=W,W,W,W,W extraTable=U words84=W
//   halftone-init call=N SepParamsS sepValues=I,...(7) subType=I mediaCode=I
//       sepMode=I kind=I grayRule=I reserved48=W,W,W,W paramList=set|null
//       toneParams=I,...(9)|null
//   halftone-init call=N ParamListS count=C items=ITEM,...,ID   (or: null)
//   halftone-init call=N SepParams2 absent  (dualFlag is not 1: never read)
//
// sepFlag1/2 are printed as signed (the back end stores -1 for "none").
// ITEM is id:VALUE where VALUE depends on the id's data form:
//   null data            -> id:null
//   1, 768, 1024 (i32)   -> id:=V                the value pointed to
//   256, 544 (file)      -> id:size=Z,hash=H     common::FileItemData, the
//                                                bytes hashed (log_hash.h)
//   any other id         -> id:@0xH              the address (the data's
//                                                size is the reader's)
// The items are listed up to `count`, then the id of the item after them
// (0 ends a sound list).
#pragma once

#include "render/halftone/api/halftone_library_api.h"

namespace standin {

void LogInitRecords(int call, const dithra::InitParams& params);

}  // namespace standin
