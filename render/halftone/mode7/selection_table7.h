// The halftone selection table as the kind-7 separation reads it: the
// version line, the header of column names, the three name lines behind
// the rows, and the first row that matches the job and names a parameter
// block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dithra {

constexpr int32_t kSelectionNameSlots = 12;
constexpr int32_t kSelectionMediaSlots = 256;
constexpr size_t kSelectionNameWidth = 33;  // 32 characters and the terminator
constexpr size_t kSelectionLineCapacity = 1024;

// Column index of each known name, -1 when absent (cmmId starts at 0).
struct SelectionColumns {
  int32_t outBit, inkSet, cmmId, inkId, smbId, ozarDither, halftone, media, hRes, vRes, docType, subType, micro;
};

struct SelectionRow7 {
  int32_t cmmId, inkId, smbId, ozarDither, subType, hRes, vRes, outBit;
  int32_t halftone, docType, media;
  char inkSet[16];
  char micro[16];
};

// The job's keys, as the separation took them at creation.
struct SelectionJob {
  int32_t halftone;  // HtConfig mode
  int32_t docType;   // the separation kind
  int32_t media;
  int32_t subType;
  int32_t hRes, vRes, outBits;
};

// What the selected row gives the separation.
struct SelectionChoice {
  int32_t cmmId, inkId, smbId, ozarDither;
  char inkSet[16];
  char micro[16];
};

struct SelectionTable7 {
  int32_t version;
  SelectionColumns columns;
  char halftoneNames[kSelectionNameSlots][kSelectionNameWidth];
  char docTypeNames[kSelectionNameSlots][kSelectionNameWidth];
  char mediaNames[kSelectionMediaSlots][kSelectionNameWidth];
  int32_t mediaBase;
  SelectionRow7 row;
};

class TextCursor;

// Reads lines up to the first that contains "//": the number behind it; -1
// when no line has one (or a line is too long).
int32_t ReadSelectionVersion(TextCursor& cursor);
// Reads the header line into the column indices: 0 or 768.
uint32_t ReadSelectionHeader(TextCursor& cursor, SelectionColumns* columns);
// From the cursor, finds the "//" that ends the rows and reads the three
// name lines behind it; the cursor itself does not move: 0 or 768.
uint32_t ReadSelectionNames(const TextCursor& cursor, SelectionTable7* table);
// Parses one logical row into table->row: 0 or 768.
uint32_t ParseSelectionRow(const char* line, size_t length, SelectionTable7* table);
// The row's CMM-ID when it matches the job (and *choice is filled), else -1.
int32_t MatchSelectionRow(const SelectionRow7& row, const SelectionJob& job, SelectionChoice* choice);

// The whole table: 0 with *choice the first matching row whose CMM-ID is 1
// or more, or 768. `table` keeps what was parsed.
uint32_t ParseSelectionTable7(const uint8_t* text, size_t size, const SelectionJob& job, SelectionTable7* table,
                              SelectionChoice* choice);

}  // namespace dithra
