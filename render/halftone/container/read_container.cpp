/*
 * Sorts a resource by its first eight bytes and either hands it on untouched or unpacks it into a
 * buffer owned by the context. The header is checked in full before memory is taken, then the
 * stream is decoded, and colour tables are re-laid out in that same buffer. The buffer is kept
 * between calls and only ever grows, so the next packed resource overwrites the bytes handed out
 * before. The caller's pointers are written on success only.
 */
#include "render/halftone/container/read_container.h"

#include <cstring>

#include "common/byte_reader.h"
#include "render/halftone/container/container_format.h"
#include "render/halftone/container/relayout_color_table.h"
#include "render/halftone/container/unpack_resource.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

enum class Kind { kNone, kData, kColorTable };

// The size test comes first because eight bytes are read: seven of signature, then the kind. An
// unknown kind behind a good signature counts as a plain resource.
Kind Recognise(const uint8_t* resource, size_t size) {
  if (size < 8 || std::memcmp(resource, kContainerSignature, sizeof(kContainerSignature)) != 0) return Kind::kNone;
  if (resource[7] == kKindPackedData) return Kind::kData;
  if (resource[7] == kKindPackedColorTable) return Kind::kColorTable;
  return Kind::kNone;
}

uint32_t EnsureOutputCapacity(UnpackContext* ctx, uint32_t needed) {
  if (needed <= ctx->outputCapacity) return kOk;
  // The old buffer is forgotten even when its release fails.
  uint32_t released = HtMemRelease(ctx->outputBlock);
  // Cleared before the result is looked at, so that a failure here or in the allocation leaves an
  // empty context and no stale pointer.
  ctx->outputBlock = nullptr;
  ctx->output = nullptr;
  ctx->outputCapacity = 0;
  if (released != kOk) return released;
  void* address = nullptr;
  uint32_t code = HtMemAllocLocked(needed, 0, &ctx->outputBlock, &address);
  if (code != kOk) return code;
  ctx->output = static_cast<uint8_t*>(address);
  ctx->outputCapacity = needed;
  return kOk;
}

}  // namespace

uint32_t ReadContainer(UnpackContext* ctx, const uint8_t* resource, size_t size, const uint8_t** data,
                       size_t* dataSize) {
  if (!ctx || !resource || !data || !dataSize) return kDamagedContainer;
  Kind kind = Recognise(resource, size);
  if (kind == Kind::kNone) {
    *data = resource;
    *dataSize = size;
    ctx->unpacked = 0;
    return kOk;
  }

  common::ByteReader header(resource, size);
  uint32_t packedLength = 0;
  uint32_t unpackedSize = 0;
  // This fails for fewer than 16 bytes, so the subtraction of the stream offset below cannot wrap.
  if (!header.Seek(kPackedLengthOffset) || !header.U32LE(packedLength) || !header.U32LE(unpackedSize)) {
    return kDamagedContainer;
  }
  // The header's length is checked against the real size: the stream is
  // never read past the resource.
  if (packedLength < 4 || packedLength > size - kStreamOffset) return kDamagedContainer;
  // Refuses sizes the stream could not produce before allocating: a packed length of 5 leaves one
  // byte of bits, at most 8 x 257 = 2056 bytes.
  if (unpackedSize == 0 || unpackedSize > kMaxUnpackedSize || unpackedSize > MaxEncodableSize(packedLength)) {
    return kDamagedContainer;
  }

  uint32_t code = EnsureOutputCapacity(ctx, unpackedSize);
  if (code != kOk) return code;
  uint32_t n = UnpackResource(resource + kStreamOffset, packedLength, ctx->output, unpackedSize, ctx);
  ctx->lastSize = n;
  if (n == 0 || n != unpackedSize) return kDamagedContainer;

  if (kind == Kind::kColorTable) {
    // The cast is in range, as n is at most 64 MiB.
    code = static_cast<uint32_t>(RelayoutColorTable(ctx->output, static_cast<int32_t>(n)));
    if (code != kOk) return code;
  }
  *data = ctx->output;
  *dataSize = n;
  ctx->unpacked = 1;
  return kOk;
}

}  // namespace dithra
