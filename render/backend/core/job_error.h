// How the parts of a job fail: they throw either one of the fixed texts
// below or an integer result code. The job's handlers turn a text into the
// code of the step that failed (-10 while building parts, -15 inside a
// command writer's operation) and an integer into its own value; nothing
// leaves an export as an exception.
#pragma once

#include <cstdint>
#include <exception>

namespace chromel {

inline constexpr const char kMemoryAllocationException[] = "Memory Allocation Exception";
inline constexpr const char kIllegalParameterException[] = "Illegal Parameter Exception";
inline constexpr const char kLoadLibraryException[] = "LoadLibrary Exception";
inline constexpr const char kSpoolerException[] = "Spooler Exception";
inline constexpr const char kLoadResourceException[] = "Load Resource Exception";
inline constexpr const char kHtException[] = "HT Exception";

// A failure described by one of the texts above (any static text works).
class TextException : public std::exception {
 public:
  explicit TextException(const char* text) : text_(text) {}
  const char* what() const noexcept override { return text_; }
  const char* text() const noexcept { return text_; }

 private:
  const char* text_;
};

// A failure that already knows the result code the caller must see.
class CodeException : public std::exception {
 public:
  explicit CodeException(int32_t code) : code_(code) {}
  const char* what() const noexcept override { return "result code"; }
  int32_t code() const noexcept { return code_; }

 private:
  int32_t code_;
};

[[noreturn]] inline void ThrowText(const char* text) { throw TextException(text); }
[[noreturn]] inline void ThrowCode(int32_t code) { throw CodeException(code); }

// A part built earlier in the job start must be there: "Illegal Parameter
// Exception" when it is not.
template <typename T>
T& Need(T* part) {
  if (!part) ThrowText(kIllegalParameterException);
  return *part;
}

}  // namespace chromel
