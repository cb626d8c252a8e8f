/*
 * Turns a failing result code into words by searching a constant table of code ranges, with a
 * fallback for codes outside it. The message builder puts the call's name and the raw number after
 * that text, so a code without a meaning of its own can still be identified.
 */
#include "tools/render_page/job_failure.h"

namespace render_page {
namespace {

// Both ends are inclusive, and low is the more negative one: -207 to -200, not the reverse.
struct CodeRange {
  int32_t low;
  int32_t high;
  const char* meaning;
};

// chromel's result codes by the step that gives them; the halftone
// library's own codes arrive as -3001 to -3004 (256, 512, 768, any other).
constexpr CodeRange kMeanings[] = {
    {-1, -1, "a job or page description the job refuses"},
    {-2, -2, "a job or page step out of order"},
    {-4, -4, "no memory for the job"},
    {-5, -5, "no job to work on"},
    {-10, -10,
     "the job's parts could not be built (memory, a library or resource that did not load, or the stream could not "
     "be written)"},
    {-15, -15, "the printer stream could not be written"},
    {-41, -40, "a library or file name too long or unreadable"},
    {-103, -100, "an extension module failed"},
    {-205, -205, "no memory for the band's lines"},
    {-206, -206, "the halftone library lacks entry points the job needs"},
    {-207, -200, "the halftone stage refused the page or a band"},
    {-302, -300, "the pass table or the pass library does not fit the job"},
    {-3001, -3001, "the halftone library failed"},
    {-3002, -3002, "the halftone library refused the page's settings or a band"},
    {-3003, -3003, "the halftone library refused its data or found it inconsistent"},
    {-3004, -3004, "the halftone library failed with a code of its own"},
    {-4001, -4001, "the pass library could not start the page"},
    {-4002, -4002, "the pass library could not write a band"},
    {-4003, -4003, "the pass library could not end the page"},
};

}  // namespace

std::string ResultMeaning(int32_t code) {
  // The first range that holds the code wins, so a narrow entry must stand before a wider one that
  // overlaps it: -205 stops at its own entry, while -203 falls through to -207 to -200.
  for (const CodeRange& range : kMeanings) {
    if (code >= range.low && code <= range.high) return range.meaning;
  }
  // This range has no lower end, so it is tested outside the table.
  if (code <= -5000) return "an extension module failed";
  return "a failure the job does not name";
}

std::string DescribeFailure(const std::string& call, int32_t code) {
  return ResultMeaning(code) + " (" + call + " returned " + std::to_string(code) + ")";
}

}  // namespace render_page
