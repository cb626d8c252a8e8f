// The tokenizer of the tray agent's command line and command files: a token
// is a "/" outside double quotes, a switch name, an optional decimal value
// length and an optional value in double quotes. A value of announced
// length is taken whole, quotes and slashes included; a value without one
// runs to the next double quote. Platform-free.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace quillon {

// Names and values live in buffers of 260 UTF-16 units with the terminator.
constexpr size_t kTokenBufferChars = 260;
// An announced length is counted no further than this: any length past the
// longest text the agent reads walks off its end all the same.
constexpr size_t kAnnouncedLengthCap = 1u << 20;

class CCommandLineParser {
 public:
  CCommandLineParser() = default;
  explicit CCommandLineParser(std::wstring text) : text_(std::move(text)) {}

  void SetText(std::wstring text) { text_ = std::move(text); }
  const std::wstring& Text() const { return text_; }

  // Token number `index` (from 0): its name and value, and the value length
  // in characters (0 without a value); -1 when there is no such token or its
  // name or value does not fit the buffers (both outputs are then empty).
  int GetToken(int index, std::wstring& name, std::wstring& value) const;

  // Calls `visit` for every token in order with the same three results
  // GetToken gives for it; one walk over the text. Stops when `visit` gives
  // false.
  void ForEachToken(const std::function<bool(int result, const std::wstring& name, const std::wstring& value)>& visit)
      const;

 private:
  std::wstring text_;
};

}  // namespace quillon
