// How a whole file reaches the halftone library through its parameter list.
//
// The back end reads the user's tone-curve and calibration files (and the
// halftone parameter file) whole into memory. Their formats belong to the
// halftone library, whose readers must bound every read by the bytes that
// are really there, so a file never travels as a bare pointer: the item's
// data points at a FileItemData, which gives the bytes and their count.
//
//   ParamItem {id, pad, data} --data--> FileItemData {u64 size @0; bytes @8}
//                                                           |
//                                             the file's `size` bytes
//
// Items in this form: 256 (tone curve) and 544 (calibration), from the
// files named under the page's registry key, and 560 (the halftone
// parameter file, a curve table, named in the page description). Sender and receiver run in one
// process; the sender keeps the record and the bytes alive while the
// halftone instance may read them. A reader opens the bytes with
// common::ByteReader(item->bytes, item->size) and never looks past them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace common {

struct FileItemData {
  uint64_t size;         // bytes at `bytes`; 0 only together with a null pointer
  const uint8_t* bytes;  // the whole file
};
static_assert(offsetof(FileItemData, size) == 0, "the count comes first");
static_assert(offsetof(FileItemData, bytes) == 8, "the bytes' address follows at 8 on every build");

}  // namespace common
