// What a result code of chromel.dll's exports means, in words, for the main
// job's message when a job ends on one: "the halftone library refused the
// page's settings or a band (BandOut returned -3002)".
#pragma once

#include <cstdint>
#include <string>

namespace render_page {

// The meaning of `code` (a failure, so negative) as chromel reports it.
std::string ResultMeaning(int32_t code);

// The message: the meaning, then the call and its code.
std::string DescribeFailure(const std::string& call, int32_t code);

}  // namespace render_page
