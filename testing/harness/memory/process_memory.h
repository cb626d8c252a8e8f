// What the process keeps in memory: the busy bytes and blocks of every heap
// of the process (walked), and its private bytes. A snapshot of the busy
// blocks lets a later walk list the blocks that appeared since and are
// still held, grouped by size with a look at their first bytes, which tells
// whose they are. Snapshots live outside every heap, so taking one changes
// nothing it measures.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace harness_memory {

struct MemoryFigures {
  uint64_t heapBytes = 0;     // busy bytes of all heaps
  uint64_t heapBlocks = 0;    // busy blocks of all heaps
  uint64_t privateBytes = 0;  // the process's private (committed) bytes
};

MemoryFigures MeasureMemory();

// The busy blocks of all heaps at one moment.
class HeapSnapshot {
 public:
  HeapSnapshot();
  ~HeapSnapshot();
  HeapSnapshot(const HeapSnapshot&) = delete;
  HeapSnapshot& operator=(const HeapSnapshot&) = delete;

  void Take();
  // Writes, per block size, how many blocks `later` holds that this one did
  // not, with the first bytes of one of them; the sizes with the most bytes
  // first, at most `rows` of them.
  void PrintKeptSince(const HeapSnapshot& later, std::FILE* out, size_t rows) const;

 private:
  struct Block {
    const void* address;
    size_t size;
    HANDLE heap;
  };
  Block* blocks_ = nullptr;  // sorted by address
  size_t count_ = 0;
  size_t capacity_ = 0;
};

}  // namespace harness_memory
