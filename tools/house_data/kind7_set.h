// The third house set: an eight-ink model that prints through the second
// engine (separation kind 7). It is a resource library of its own: the
// kind-7 readers and the lookup-table separation's readers take the same
// resource ids with grammars that exclude each other.
#pragma once

#include <cstdint>
#include <vector>

#include "testing/fixtures/resource_library/resource_library_builder.h"

namespace house_data {

// Code ids of the set (resource id = code id + 100, type 2000).
constexpr int32_t kKind7SelectionId = 0;
constexpr int32_t kKind7ParamBlockId = 1;
constexpr int32_t kKind7IcDataId = 990;  // the fixed code id of the ink-configuration text

// The job keys the set's rows answer: halftone modes 1 (ED) and 3 (DB),
// document type 7, media 0..2 (PLAIN, MATTE, GLOSS), sub-type 0.
constexpr int32_t kKind7MediaCount = 3;
constexpr int32_t kKind7DocType = 7;

// The total-ink limit of the model, in 255ths of the full scale.
constexpr int32_t kKind7TotalInkLimit = 420;

std::vector<uint8_t> Kind7SelectionTable();
std::vector<uint8_t> Kind7ParamBlock();
std::vector<uint8_t> Kind7IcData();

void AddKind7HouseData(fixtures::ResourceLibraryBuilder& library);

}  // namespace house_data
