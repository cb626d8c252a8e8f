// The parameter file handed to started programs after "/FU": one switch per
// line in a fixed order, each only when its field is set, as UTF-16
// little-endian text without a byte-order mark and with bare line feeds.
// Formatting is platform-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pellark {

// Every line, terminator not counted, fits this many characters.
constexpr size_t kMaxLaunchLineChars = 275;

struct LaunchParams {
  std::wstring printer;     // /P
  std::wstring driver;      // /D
  std::wstring port;        // /O
  std::wstring model;       // /M
  std::wstring job;         // /J
  int32_t s = 0;            // /S when non-zero
  int32_t r = 0;            // /R
  int32_t e = 0;            // /E
  int32_t u = 0;            // /U
  int32_t c = 0;            // /C
  std::wstring nvm;         // /NVM
  int32_t i = 0;            // /I
  std::wstring hwnd;        // /HWND: the window handle as text (nothing here sets it)
  int32_t spl = 0;          // /SPL
  int32_t dp = 0;           // /DP when 1
  int32_t a = 0;            // /A when 1
  std::wstring t;           // /T
  std::wstring l;           // /L
  std::wstring n;           // /N
  std::wstring ic;          // /IC
  std::wstring cn;          // /CN
  int32_t asmrt = 0;        // /ASMRT when 1
  std::wstring tc;          // /TC
  int32_t ppop = 0;         // /PPOP when 1
  std::wstring x;           // /X
  std::wstring ps;          // /PS
  int32_t bsr = 0;          // /BSR when 1
  std::wstring rp;          // /RP
  int32_t td = 0;           // /TD when 1
};

// The text in double quotes, so that blanks inside it cannot split it; false
// (and nothing) for a text with a double quote inside, which could end the
// quotes early.
bool QuoteCommandArgument(const std::wstring& text, std::wstring& quoted);

// The file's text; false (and `text` empty) when a line is too long.
bool FormatLaunchParams(const LaunchParams& params, std::wstring& text);
// The text as the file holds it: UTF-16 units, low byte first.
std::vector<uint8_t> LaunchFileBytes(const std::wstring& text);

}  // namespace pellark
