#include "testing/harness/memory/process_memory.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace harness_memory {
namespace {

constexpr DWORD kMaxHeaps = 256;
constexpr size_t kMaxBlocks = size_t{1} << 22;

// Calls `visit` with every busy block of every heap of the process.
template <typename Visit>
void WalkBusyBlocks(Visit visit) {
  HANDLE heaps[kMaxHeaps];
  const DWORD count = std::min(::GetProcessHeaps(kMaxHeaps, heaps), kMaxHeaps);
  for (DWORD i = 0; i < count; ++i) {
    if (!::HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry = {};
    while (::HeapWalk(heaps[i], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) visit(entry.lpData, static_cast<size_t>(entry.cbData), heaps[i]);
    }
    ::HeapUnlock(heaps[i]);
  }
}

// The first bytes of a block as text: printable characters as they are
// (UTF-16 text shows as its characters), others as dots.
void PrintPeek(std::FILE* out, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  const size_t n = std::min<size_t>(size, 48);
  bool wide = n >= 4 && bytes[1] == 0 && bytes[3] == 0 && std::isprint(bytes[0]);
  std::fputc('"', out);
  for (size_t i = 0; i < n; i += wide ? 2 : 1) {
    const unsigned char c = bytes[i];
    std::fputc(std::isprint(c) ? c : '.', out);
  }
  std::fputs(wide ? "\" (UTF-16)" : "\"", out);
  // The same bytes in hex, a pointer-sized word at a time: pointers and
  // counts show there.
  std::fputs("\n                    ", out);
  for (size_t i = 0; i + sizeof(void*) <= n; i += sizeof(void*)) {
    uintptr_t word = 0;
    std::memcpy(&word, bytes + i, sizeof(word));
    std::fprintf(out, " %0*llx", static_cast<int>(2 * sizeof(void*)), static_cast<unsigned long long>(word));
  }
}

}  // namespace

MemoryFigures MeasureMemory() {
  MemoryFigures figures;
  WalkBusyBlocks([&](const void*, size_t size, HANDLE) {
    figures.heapBytes += size;
    ++figures.heapBlocks;
  });
  // The committed private pages, counted region by region (wine's process
  // counters leave the private bytes at 0).
  const char* address = nullptr;
  MEMORY_BASIC_INFORMATION region = {};
  while (::VirtualQuery(address, &region, sizeof(region)) == sizeof(region)) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) figures.privateBytes += region.RegionSize;
    const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    if (next <= address) break;
    address = next;
  }
  return figures;
}

HeapSnapshot::HeapSnapshot() {
  blocks_ = static_cast<Block*>(::VirtualAlloc(nullptr, kMaxBlocks * sizeof(Block), MEM_RESERVE | MEM_COMMIT,
                                               PAGE_READWRITE));
  capacity_ = blocks_ ? kMaxBlocks : 0;
}

HeapSnapshot::~HeapSnapshot() {
  if (blocks_) ::VirtualFree(blocks_, 0, MEM_RELEASE);
}

void HeapSnapshot::Take() {
  count_ = 0;
  WalkBusyBlocks([&](const void* address, size_t size, HANDLE heap) {
    if (count_ < capacity_) blocks_[count_++] = {address, size, heap};
  });
  std::sort(blocks_, blocks_ + count_, [](const Block& a, const Block& b) { return a.address < b.address; });
}

void HeapSnapshot::PrintKeptSince(const HeapSnapshot& later, std::FILE* out, size_t rows) const {
  // The blocks of `later` that this snapshot does not hold (same address and
  // size), gathered in a scratch area outside the heaps.
  HeapSnapshot fresh;
  const Block* mine = blocks_;
  const Block* mineEnd = blocks_ + count_;
  for (size_t i = 0; i < later.count_ && fresh.count_ < fresh.capacity_; ++i) {
    const Block& b = later.blocks_[i];
    while (mine != mineEnd && mine->address < b.address) ++mine;
    if (mine != mineEnd && mine->address == b.address && mine->size == b.size) continue;
    fresh.blocks_[fresh.count_++] = b;
  }
  std::sort(fresh.blocks_, fresh.blocks_ + fresh.count_,
            [](const Block& a, const Block& b) { return a.size < b.size; });
  // One row per size, the rows holding the most bytes first.
  struct Row {
    const void* address;  // one of the blocks, to look into
    HANDLE heap;          // its heap
    size_t size;
    size_t count;
  };
  Row* table = static_cast<Row*>(::VirtualAlloc(nullptr, (fresh.count_ + 1) * sizeof(Row),
                                                MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (!table) return;
  size_t groups = 0;
  for (size_t i = 0; i < fresh.count_;) {
    size_t j = i;
    while (j < fresh.count_ && fresh.blocks_[j].size == fresh.blocks_[i].size) ++j;
    table[groups++] = {fresh.blocks_[j - 1].address, fresh.blocks_[j - 1].heap, fresh.blocks_[i].size, j - i};
    i = j;
  }
  std::sort(table, table + groups, [](const Row& a, const Row& b) { return a.size * a.count > b.size * b.count; });
  std::fprintf(out,
               "kept blocks: %zu new blocks still held; by size (bytes x blocks), one block's heap and first bytes:\n",
               fresh.count_);
  const HANDLE processHeap = ::GetProcessHeap();
  for (size_t g = 0; g < groups && g < rows; ++g) {
    std::fprintf(out, "  %8zu x %6zu  ", table[g].size, table[g].count);
    if (table[g].heap == processHeap) {
      std::fputs("(the process heap) ", out);
    } else {
      std::fprintf(out, "(heap %p) ", table[g].heap);
    }
    PrintPeek(out, table[g].address, table[g].size);
    std::fputc('\n', out);
  }
  ::VirtualFree(table, 0, MEM_RELEASE);
}

}  // namespace harness_memory
