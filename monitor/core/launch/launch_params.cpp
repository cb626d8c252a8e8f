/*
 * Turns the launch switches into the text of a parameter file and that text into bytes, and quotes
 * arguments for a command line. FormatLaunchParams sends the fields through a small line writer
 * that appends to the caller's string and remembers an overlong line, so the result is judged
 * once, at the end.
 */
#include "monitor/core/launch/launch_params.h"

namespace pellark {
namespace {

class Lines {
 public:
  explicit Lines(std::wstring& text) : text_(text) {}
  void Text(const wchar_t* switchName, const std::wstring& value) {
    if (!value.empty()) Add(std::wstring(switchName) + L" \"" + value + L"\"");
  }
  void Flag(const wchar_t* switchName, bool on) {
    if (on) Add(switchName);
  }
  bool ok() const { return ok_; }

 private:
  void Add(const std::wstring& line) {
    // The limit covers switch, blank and quotes: /P "" takes 5 characters, which leaves 270 for
    // the printer name. The mark stays set whatever lines follow.
    if (line.size() > kMaxLaunchLineChars) ok_ = false;
    text_ += line;
    text_ += L'\n';
  }
  std::wstring& text_;
  bool ok_ = true;
};

}  // namespace

bool FormatLaunchParams(const LaunchParams& p, std::wstring& text) {
  text.clear();
  Lines lines(text);
  lines.Text(L"/P", p.printer);
  lines.Text(L"/D", p.driver);
  lines.Text(L"/O", p.port);
  lines.Text(L"/M", p.model);
  lines.Text(L"/J", p.job);
  lines.Flag(L"/S", p.s != 0);
  lines.Flag(L"/R", p.r != 0);
  lines.Flag(L"/E", p.e != 0);
  lines.Flag(L"/U", p.u != 0);
  lines.Flag(L"/C", p.c != 0);
  lines.Text(L"/NVM", p.nvm);
  lines.Flag(L"/I", p.i != 0);
  lines.Text(L"/HWND", p.hwnd);
  lines.Flag(L"/SPL", p.spl != 0);
  // From here on flags need exactly 1: a `dp` of 2 writes nothing, while an `s` of 2 writes /S.
  lines.Flag(L"/DP", p.dp == 1);
  lines.Flag(L"/A", p.a == 1);
  lines.Text(L"/T", p.t);
  lines.Text(L"/L", p.l);
  lines.Text(L"/N", p.n);
  lines.Text(L"/IC", p.ic);
  lines.Text(L"/CN", p.cn);
  lines.Flag(L"/ASMRT", p.asmrt == 1);
  lines.Text(L"/TC", p.tc);
  lines.Flag(L"/PPOP", p.ppop == 1);
  lines.Text(L"/X", p.x);
  lines.Text(L"/PS", p.ps);
  lines.Flag(L"/BSR", p.bsr == 1);
  lines.Text(L"/RP", p.rp);
  lines.Flag(L"/TD", p.td == 1);
  if (!lines.ok()) text.clear();
  return lines.ok();
}

std::vector<uint8_t> LaunchFileBytes(const std::wstring& text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (wchar_t c : text) {
    // Keeps 16 bits even where wchar_t is wider; 'A' becomes the bytes 41 00.
    const uint32_t unit = static_cast<uint32_t>(c) & 0xFFFFu;
    bytes.push_back(static_cast<uint8_t>(unit));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

bool QuoteCommandArgument(const std::wstring& text, std::wstring& quoted) {
  quoted.clear();
  if (text.find(L'"') != std::wstring::npos) return false;
  quoted = L"\"" + text + L"\"";
  return true;
}

}  // namespace pellark
