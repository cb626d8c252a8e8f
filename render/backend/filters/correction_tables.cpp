#include "render/backend/filters/correction_tables.h"

#include <cstddef>

namespace chromel {
namespace {

// A table is given by the entries where it does not rise by exactly one:
// T[0] = 0 and T[k] = T[k-1] + step(k).
struct Step {
  int k;
  int step;
};

template <size_t N>
constexpr CorrectionTable BuildTable(const std::array<Step, N>& steps) {
  CorrectionTable table{};
  int value = 0;
  for (int k = 1; k < 256; ++k) {
    int step = 1;
    for (const Step& s : steps) {
      if (s.k == k) step = s.step;
    }
    value += step;
    table[static_cast<size_t>(k)] = static_cast<uint8_t>(value);
  }
  return table;
}

constexpr bool RunsFromBlackToWhite(const CorrectionTable& t) {
  for (size_t k = 1; k < t.size(); ++k) {
    if (t[k] < t[k - 1]) return false;
  }
  return t[0] == 0 && t[255] == 255;
}

constexpr CorrectionTable kC0 = BuildTable(std::array<Step, 0>{});
constexpr CorrectionTable kA1 = BuildTable(std::array<Step, 12>{{
    {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {45, 0},
    {167, 2}, {192, 2}, {211, 2}, {227, 2}, {241, 2}, {255, 2}}});
constexpr CorrectionTable kA2 = BuildTable(std::array<Step, 15>{{
    {1, 9}, {22, 2}, {45, 2}, {74, 2},
    {144, 0}, {167, 0}, {181, 0}, {193, 0}, {202, 0}, {211, 0}, {219, 0}, {227, 0}, {234, 0}, {241, 0}, {248, 0}}});
constexpr CorrectionTable kB1 = BuildTable(std::array<Step, 6>{{
    {1, 0}, {2, 0}, {3, 0}, {192, 2}, {227, 2}, {255, 2}}});
constexpr CorrectionTable kB2 = BuildTable(std::array<Step, 7>{{
    {1, 5}, {45, 2}, {167, 0}, {193, 0}, {211, 0}, {227, 0}, {241, 0}}});

// A mistyped step would silently bend a curve: every table must still run
// monotonically from 0 to 255.
static_assert(RunsFromBlackToWhite(kC0));
static_assert(RunsFromBlackToWhite(kA1));
static_assert(RunsFromBlackToWhite(kA2));
static_assert(RunsFromBlackToWhite(kB1));
static_assert(RunsFromBlackToWhite(kB2));

}  // namespace

const CorrectionTable kCorrectionC0 = kC0;
const CorrectionTable kCorrectionA1 = kA1;
const CorrectionTable kCorrectionA2 = kA2;
const CorrectionTable kCorrectionB1 = kB1;
const CorrectionTable kCorrectionB2 = kB2;

}  // namespace chromel
