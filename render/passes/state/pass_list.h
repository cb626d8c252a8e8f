// The pass being planned: its first line, its nozzle rows (each bound to a
// page line, a dot mask and flags), and the layout of the plane being sent.
#pragma once

#include <cstdint>

namespace weftrun {

struct FvLineRecord;

constexpr uint32_t kRowSkipped = 1u << 0;    // the row does not print in this pass
constexpr uint32_t kRowCompletes = 1u << 1;  // the row's mask completes its line

struct PassRow {
  int32_t index = 0;
  int32_t line = 0;
  uint32_t flags = 0;
  uint16_t mask = 0;
  FvLineRecord* record = nullptr;
};

struct PassList {
  int32_t startLine = 0;
  int32_t rowCount = 0;
  int32_t startByte = 0;
  int32_t tailBytes = 0;
  PassRow* rows = nullptr;
  uint16_t passMask = 0xFFFF;
  int32_t widthBytes = 0;
  int32_t compression = 0;
};

// A zero-filled list of `count` rows (row i has index i); null for a count of
// 0 or less or when memory runs out. The caller sets rowCount.
PassList* NewPassList(int32_t count);
// Frees the list and its rows; null is accepted. Always 1.
int32_t FreePassList(PassList* list);

}  // namespace weftrun
