/*
 * Maps two job settings to byte pairs, one by a linear search of a constant table, the other by a
 * switch. The lookups are independent, and both return a pair for every input, listed or not.
 */
#include "render/backend/commands/paper_codes.h"

namespace chromel {
namespace {

struct PaperRow {
  int32_t paperSize;
  PaperCode code;
};

constexpr PaperRow kPaperCodes[] = {
    {1, {8, 0}},     {5, {10, 0}},    {7, {28, 0}},    {8, {1, 0}},     {9, {3, 0}},     {11, {5, 0}},
    {12, {2, 0}},    {13, {4, 0}},    {20, {35, 0}},   {27, {39, 0}},   {28, {42, 0}},   {31, {43, 0}},
    {258, {32, 0}},  {260, {12, 0}},  {262, {45, 0}},  {263, {6, 0}},   {264, {7, 0}},   {266, {9, 0}},
    {267, {47, 0}},  {268, {48, 0}},  {269, {51, 0}},  {270, {52, 0}},  {288, {3, 1}},   {292, {4, 1}},
    {293, {8, 1}},
};

}  // namespace

PaperCode PaperCodeOf(int32_t paperSize) {
  for (const PaperRow& row : kPaperCodes) {
    // No size is listed twice, so row order is free; 288 gives {3, 1}, the id of size 9 with
    // another variant.
    if (row.paperSize == paperSize) return row.code;
  }
  return {255, 255};
}

PaperCode MediaPairOf(int32_t mediaType) {
  switch (mediaType) {
    case 1: return {1, 1};
    case 2: return {1, 2};
    case 7:
    case 258:
    case 259: return {1, 255};
    case 8:
    case 256:
    case 257:
    case 260:
    case 261:
    case 262:
    case 263:
    case 267:
    case 268:
    case 512:
    case 513:
    case 514:
    case 515:
    case 516:
    case 517:
    case 518:
    case 530:
    case 531: return {3, 1};
    // Zero, negatives and unlisted types end here.
    default: return {2, 1};
  }
}

}  // namespace chromel
